// The software-timed input transfer's sleeping wait under the longest time-out short of none: the
// read sleeps all of it (the most an event wait takes before it means no limit at all).
#include "source/qxkavr/kdx3/input/tInputImmediateTransferPrimitive.h"

#include "qxquarl/status/statusCodes.h"

#include "support/fakeInputFIFO.h"
#include "support/fakeInputTimingController.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include <qx/bench/clock.h>
#include <qx/dub/sync.h>

#include <cstdint>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tInputImmediateTransferPrimitive;

using tInputImmediateTransferLongWaitTest = tLeakCheckedTest;

TEST_F(tInputImmediateTransferLongWaitTest, TheLongestFiniteTimeOutIsSleptInFull) {
    tFakeInputFIFO fifo;  // empty: every sample is waited for
    tFakeHardwareEventNotifier notifier;
    tFakeInputTimingController controller;
    controller.fifo = &fifo;
    controller.notifier = &notifier;
    tInputImmediateTransferPrimitive transfer;
    nQXVEXOR100::tInputImmediateTransferConfig config;
    config.waitStrategy = 0;
    config.samplesPerScan = 2;
    config.sampleWidth = 2;
    config.hardwareTimed = 1;
    tStatus2 status;
    transfer.setSettings(config, status);
    transfer.setTimingController(&controller, status);
    transfer.attachToTimingController(status);
    ASSERT_EQ(reportOf(status), kClean);

    // Without a waste step the clock stands still but for the wait, which runs to its end at once.
    qxbench::setWasteStep(0);
    constexpr std::uint32_t kTimeout = kSyncWaitForever - 1;
    const std::uint64_t start = qxbench::clockNanoseconds();
    std::uint16_t buffer[2] = {};
    EXPECT_EQ(transfer.read(1, kTimeout, buffer, nullptr, nullptr, status), 0u);
    expectReport(status, nQXQuarl000::nStatusCode::kWaitTimedOut,
                 "qxkavr/kdx3/input/tInputImmediateTransferPrimitive",
                 tInputImmediateTransferPrimitive::kWaitTimedOutLine);
    EXPECT_EQ(qxbench::clockNanoseconds() - start, std::uint64_t{kTimeout} * 1000000);

    tStatus2 detached;
    transfer.detachFromTimingController(detached);
    EXPECT_EQ(reportOf(detached), kClean);
}

}  // namespace
}  // namespace qxtest
