// The software-timed input transfer on a bound virtual Zenk board: it takes the scans of three
// channels out of the analog-input FIFO that the engine fills on the hand clock, ends a short read
// with the restart of the controller, ends a finite transfer after its scans, and wakes a sleeping
// wait at a cancel.
#include "source/qxkavr/kdx3/input/tInputImmediateTransferPrimitive.h"

#include "support/awaitBlockedWaiters.h"
#include "support/catalogRecords.h"
#include "support/frontEndChannels.h"
#include "support/tKDX3BusTest.h"
#include "support/tLoadedModuleTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "qxquarl/status/statusCodes.h"
#include "source/qxkavp/kdx3/ai/tKDX3AISubsystem.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tInputImmediateTransferPrimitive;
using qxhw::tInputTimer;
namespace nCode = nQXQuarl000::nStatusCode;

constexpr const char* kFile = "qxkavr/kdx3/input/tInputImmediateTransferPrimitive";
constexpr std::uint32_t kChannels = 3;
constexpr std::uint32_t kInterval = 100;  // timebase ticks per sample clock
constexpr std::uint64_t kTimer = qxhw::tVirtualKDX3Board::kAIBlock + 0x40;
constexpr std::int32_t kPolling = 1;
constexpr std::int32_t kYielding = 2;
constexpr std::int32_t kInterrupting = 0;

class tInputTransferOnBoardTest : public tWiredKDX3BusTestOn<tLoadedModuleTest> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTestOn::SetUp());
        tStatus2 status;
        subsystem_ = new (status)
            nQXVEXOP100::tKDX3AISubsystem(&catalog::zenkRow(), bus_, 512, 256, &wired_.ai(), &pll_, status);
        ASSERT_EQ(reportOf(status), kClean);
        transfer_.emplace();
    }
    void TearDown() override {
        transfer_.reset();
        delete subsystem_;
        tWiredKDX3BusTestOn::TearDown();
    }

    // The transfer committed (before the controller, so that its stop handler is in place), then the
    // front end and the controller for a hardware-timed scan of the given kind, armed and started.
    void run(std::int32_t waitMode, std::int32_t scanMode, std::uint32_t scans, std::uint32_t finite,
             std::uint64_t finiteScans, tStatus2& status, std::uint32_t interval = kInterval) {
        nQXVEXOR100::tInputImmediateTransferConfig config;
        config.waitStrategy = waitMode;
        config.samplesPerScan = kChannels;
        config.sampleWidth = 4;
        config.finite = finite;
        config.scanCount = finiteScans;
        config.hardwareTimed = 1;
        transfer_->setSettings(config, status);
        auto& timing = *subsystem_->timingController;
        auto& frontEnd = *subsystem_->frontEnd;
        transfer_->setTimingController(&timing, status);
        transfer_->attachToTimingController(status);
        transfer_->resetTimeStamps(status);
        frontEnd.setConfiguration(listOf({{1, 257}, {4, 257}, {6, 257}}), status);
        frontEnd.commit(status, 1);
        nQXVEXOR100::tInputTimingControllerConfig scan;
        scan.alternateStartMode = 0;
        scan.scanMode = scanMode;
        scan.scanCount = scans;
        scan.siFirstCount = interval;
        scan.siReloadCount = interval;
        timing.setSettings(scan, status);
        timing.commit(status);
        frontEnd.arm(status);
        timing.arm(status);
        timing.start(status);
    }
    void end(tStatus2& status) {
        auto& timing = *subsystem_->timingController;
        auto& frontEnd = *subsystem_->frontEnd;
        timing.stop(status);
        timing.disarm(status);
        frontEnd.disarm(status);
        transfer_->detachFromTimingController(status);
        timing.uncommit(status);
        frontEnd.uncommit(status);
    }
    // The entry words of the committed channel list, in order.
    std::vector<std::uint32_t> entries() {
        std::vector<std::uint32_t> words;
        for (const auto& write : board_.aiConfigFifo().program())
            if (write.kind != qxhw::tAIConfigFifo::tWrite::kBypassWord) words.push_back(write.value);
        return words;
    }
    void expectScans(const std::uint32_t* buffer, std::uint64_t first, std::uint64_t count) {
        const std::vector<std::uint32_t> list = entries();
        ASSERT_EQ(list.size(), kChannels);
        for (std::uint64_t n = 0; n < count; ++n)
            for (std::uint32_t j = 0; j < kChannels; ++j)
                EXPECT_EQ(buffer[n * kChannels + j], tInputTimer::defaultSample(list[j], first + n))
                    << "scan " << first + n << ", channel " << j;
    }

    nQXKDX3R100::tPLLPrimitive pll_;
    nQXVEXOP100::tKDX3AISubsystem* subsystem_ = nullptr;
    std::optional<tInputImmediateTransferPrimitive> transfer_;
    std::uint32_t buffer_[64] = {};
};

// A finite run of 3 scans and a read of 5: the three scans, then the FIFO stays empty until the
// time-out, and the controller is restarted (stopped, disarmed, armed again) before -200474.
TEST_F(tInputTransferOnBoardTest, AShortReadReturnsTheThreeScansAndRestartsTheController) {
    tStatus2 status;
    run(kYielding, 2, 3, 0, 0, status);
    ASSERT_EQ(reportOf(status), kClean);
    qxbench::startAccessLog();
    tStatus2 read;
    EXPECT_EQ(transfer_->read(5, 5, buffer_, nullptr, nullptr, read), 3u);
    const tAccessLog log = accessesIn(qxbench::stopAccessLog(), board_.kdx3(kTimer), 0x40);
    expectReport(read, nCode::kWaitTimedOut, kFile, 241);
    expectScans(buffer_, 0, 3);
    // The restart's commands, after the engine had stopped on its own: a stop with its disarm
    // (0x2000), then an arm (0x100).
    std::vector<std::uint64_t> commands;
    for (const tRegisterAccess& a : log)
        if (a.kind == qxbench::tAccess::kWrite && a.offset == tInputTimer::kCommand) commands.push_back(a.value);
    const auto stop =
        std::find_if(commands.begin(), commands.end(), [](std::uint64_t v) { return (v & 0x2000) != 0; });
    ASSERT_NE(stop, commands.end());
    EXPECT_NE(std::find_if(stop, commands.end(), [](std::uint64_t v) { return (v & 0x100) != 0; }), commands.end());
    EXPECT_TRUE(board_.aiTimer().armed());
    EXPECT_TRUE(board_.aiDataFifo().empty());
    end(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// A finite transfer of 10 scans read in blocks of 4 on a continuous run: 4, 4, 2, then -200278
// until the next start of the time stamps.
TEST_F(tInputTransferOnBoardTest, AFiniteTransferEndsAfterItsScansUntilStart) {
    tStatus2 status;
    run(kPolling, 1, 1000, 1, 10, status);
    ASSERT_EQ(reportOf(status), kClean);
    std::uint64_t first = 0;
    for (const std::uint32_t expected : {4u, 4u, 2u}) {
        SCOPED_TRACE(expected);
        // The polling read waits for nothing: the scans are there before it looks.
        for (std::uint32_t n = 0; n < expected; ++n)
            qxbench::advanceClock(kInterval * tInputTimer::kDefaultTickNanoseconds);
        qxbench::deliverPendingInterrupts();
        tStatus2 read;
        EXPECT_EQ(transfer_->read(4, 1000, buffer_, nullptr, nullptr, read), expected);
        EXPECT_EQ(reportOf(read), kClean);
        expectScans(buffer_, first, expected);
        first += expected;
    }
    for (int again = 0; again < 2; ++again) {
        tStatus2 after;
        EXPECT_EQ(transfer_->read(4, 1000, buffer_, nullptr, nullptr, after), 0u);
        EXPECT_EQ(after.getCode(), nCode::kSamplesNoLongerAvailable);
    }
    tStatus2 restarted;
    transfer_->resetTimeStamps(restarted);
    qxbench::advanceClock(kInterval * tInputTimer::kDefaultTickNanoseconds);
    EXPECT_EQ(transfer_->read(1, 1000, buffer_, nullptr, nullptr, restarted), 1u);
    EXPECT_EQ(reportOf(restarted), kClean);
    end(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// An interrupting read on a running engine whose scans come far apart beside the read's loop: the
// FIFO is empty when the read looks, so it sleeps (the hand clock stands still) until a scan's
// end-of-scan interrupt reaches the controller's stop handler, wakes three times and returns three
// consecutive scans.
TEST_F(tInputTransferOnBoardTest, AnInterruptingReadWakesAtEachScansInterrupt) {
    tStatus2 status;
    run(kInterrupting, 1, 1000, 0, 0, status, 1000 * kInterval);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_TRUE(board_.aiDataFifo().empty());
    // Another thread moves the clock, as the device's time passes, while the read sleeps on its
    // event; after a scan's interrupt it waits until the read has taken that scan, and it stops once
    // the read has its scans.
    std::atomic<bool> done{false};
    std::thread clock([&] {
        while (!done) {
            if (qxbench::blockedSyncEventWaiters() != 1) {
                std::this_thread::yield();
                continue;
            }
            qxbench::advanceClock(100 * kInterval * tInputTimer::kDefaultTickNanoseconds);
            if (qxbench::deliverPendingInterrupts() != 0) {
                EXPECT_TRUE(eventually([&] { return done || board_.aiDataFifo().empty(); }));
            }
        }
    });
    tStatus2 read;
    EXPECT_EQ(transfer_->read(3, 0xFFFFFFFF, buffer_, nullptr, nullptr, read), 3u);
    done = true;
    clock.join();
    EXPECT_EQ(reportOf(read), kClean);
    const std::uint64_t first = buffer_[0] >> 4;
    expectScans(buffer_, first, 3);
    end(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// An interrupting read sleeps on the controller's stop interrupt once the FIFO is empty (a run of one
// scan: no more come); a cancel from another thread wakes it, and it reports -88709 with that scan.
TEST_F(tInputTransferOnBoardTest, ACancelWakesAnInterruptingWait) {
    tStatus2 status;
    run(kInterrupting, 2, 1, 0, 0, status);
    ASSERT_EQ(reportOf(status), kClean);
    qxbench::advanceClock(kInterval * tInputTimer::kDefaultTickNanoseconds);
    qxbench::deliverPendingInterrupts();
    tStatus2 read;
    std::atomic<std::uint32_t> got{0xFFFFFFFF};
    std::thread reader([&] { got = transfer_->read(3, 0xFFFFFFFF, buffer_, nullptr, nullptr, read); });
    EXPECT_TRUE(awaitBlockedSyncEventWaiters(1)) << "the read never slept on its event";
    EXPECT_EQ(got.load(), 0xFFFFFFFFu);
    tStatus2 cancel;
    transfer_->markStopRequested(cancel);
    reader.join();
    EXPECT_EQ(got.load(), 1u);
    expectReport(read, nCode::kReadCancelled, kFile, 229);
    expectScans(buffer_, 0, 1);
    end(status);
    EXPECT_EQ(reportOf(status), kClean);
}

}  // namespace
}  // namespace qxtest
