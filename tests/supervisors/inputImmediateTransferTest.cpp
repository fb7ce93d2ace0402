// The software-timed input transfer over fakes of the timing controller and its FIFO: short reads
// and the restart, finite transfers, reads of nothing, cancel of a sleeping wait, and what commit
// refuses.
#include "source/qxkavr/kdx3/input/tInputImmediateTransferPrimitive.h"

#include "qxquarl/status/statusCodes.h"

#include "support/awaitBlockedWaiters.h"
#include "support/fakeInputFIFO.h"
#include "support/fakeInputTimingController.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include <qx/bench/clock.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tInputImmediateTransferPrimitive;
namespace nCode = nQXQuarl000::nStatusCode;

constexpr const char* kFile = "qxkavr/kdx3/input/tInputImmediateTransferPrimitive";

// A FIFO holding a number of 16-bit samples, counting up from 1.
class tCountingFIFO : public tFakeInputFIFO {
public:
    std::uint32_t isEmpty(tStatus2& status) override {
        tFakeInputFIFO::isEmpty(status);
        return available.load() == 0 ? 1 : 0;
    }
    std::uint16_t readData16(tStatus2& status) override {
        tFakeInputFIFO::readData16(status);
        --available;
        return ++next;
    }
    std::atomic<std::uint32_t> available{0};
    std::uint16_t next = 0;
};

class tInputImmediateTransfer : public tLeakCheckedTest {
protected:
    static nQXVEXOR100::tInputImmediateTransferConfig configFor(std::int32_t mode, std::uint32_t width = 2,
                                                                std::uint32_t finite = 0, std::uint64_t scans = 0,
                                                                std::uint32_t samplesPerScan = 2) {
        nQXVEXOR100::tInputImmediateTransferConfig config;
        config.waitStrategy = mode;
        config.samplesPerScan = samplesPerScan;
        config.sampleWidth = width;
        config.finite = finite;
        config.scanCount = scans;
        config.hardwareTimed = 1;
        return config;
    }
    // The settings on a transfer, the fixture's FIFO and notifier behind its timing controller.
    void configure(tInputImmediateTransferPrimitive& transfer,
                   const nQXVEXOR100::tInputImmediateTransferConfig& config, tStatus2& status) {
        transfer.setSettings(config, status);
        controller_.fifo = &fifo_;
        controller_.notifier = &notifier_;
        transfer.setTimingController(&controller_, status);
    }
    void configure(std::int32_t mode, std::uint32_t width = 2, std::uint32_t finite = 0, std::uint64_t scans = 0) {
        tStatus2 status;
        configure(transfer_, configFor(mode, width, finite, scans), status);
        ASSERT_EQ(status.getCode(), 0);
    }
    void commitAndStart() {
        tStatus2 status;
        transfer_.attachToTimingController(status);
        transfer_.resetTimeStamps(status);
        ASSERT_EQ(status.getCode(), 0);
    }

    tCountingFIFO fifo_;
    tFakeHardwareEventNotifier notifier_;
    tFakeInputTimingController controller_;
    tInputImmediateTransferPrimitive transfer_;
    std::uint16_t buffer_[64] = {};
};

TEST_F(tInputImmediateTransfer, AShortReadReturnsTheCompleteScansAndRestartsTheController) {
    configure(1);
    commitAndStart();
    fifo_.available = 7;  // three scans and half of the fourth
    tStatus2 status;
    EXPECT_EQ(transfer_.read(5, 5, buffer_, nullptr, nullptr, status), 3u);
    expectReport(status, nCode::kWaitTimedOut, kFile, 241);
    EXPECT_EQ(buffer_[0], 1);
    EXPECT_EQ(buffer_[6], 7);
    EXPECT_EQ(transfer_.getScanCounter(), 3u);
    EXPECT_EQ(fifo_.calls.back(), "clear");
    EXPECT_GE(controller_.stops.load(), 1u);
}

TEST_F(tInputImmediateTransfer, AFiniteTransferEndsAfterItsScansUntilStart) {
    configure(1, 2, 1, 10);
    commitAndStart();
    fifo_.available = 40;
    for (std::uint32_t expected : {4u, 4u, 2u}) {
        tStatus2 status;
        EXPECT_EQ(transfer_.read(4, 1000, buffer_, nullptr, nullptr, status), expected);
        EXPECT_EQ(status.getCode(), 0);
    }
    tStatus2 after;
    EXPECT_EQ(transfer_.read(4, 1000, buffer_, nullptr, nullptr, after), 0u);
    EXPECT_EQ(after.getCode(), nCode::kSamplesNoLongerAvailable);
    tStatus2 restarted;
    transfer_.resetTimeStamps(restarted);
    EXPECT_EQ(transfer_.read(1, 1000, buffer_, nullptr, nullptr, restarted), 1u);
    EXPECT_EQ(restarted.getCode(), 0);
}

// A read of no samples, or on an error status, reads nothing and says so.
TEST_F(tInputImmediateTransfer, NoSamplesAskedOrAnIncomingErrorReadNothing) {
    configure(1);
    commitAndStart();
    fifo_.available = 4;
    tStatus2 status;
    EXPECT_EQ(transfer_.read(0, 1000, buffer_, nullptr, nullptr, status), 0u);
    EXPECT_EQ(status.getCode(), 0);
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "earlier", 1);
    EXPECT_EQ(transfer_.read(2, 1000, buffer_, nullptr, nullptr, failed), 0u);
    EXPECT_EQ(failed.getCode(), -7);
    EXPECT_EQ(fifo_.available.load(), 4u);
    EXPECT_EQ(transfer_.getScanCounter(), 0u);
}

TEST_F(tInputImmediateTransfer, ACancelWakesASleepingWait) {
    configure(0);
    commitAndStart();
    fifo_.available = 2;  // one scan, then the wait sleeps
    tStatus2 status;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        EXPECT_EQ(transfer_.read(3, 0xFFFFFFFF, buffer_, nullptr, nullptr, status), 1u);
        done = true;
    });
    while (fifo_.available.load() != 0) std::this_thread::yield();
    EXPECT_TRUE(awaitBlockedSyncEventWaiters(1)) << "the read never slept on its event";
    tStatus2 cancel;
    transfer_.markStopRequested(cancel);
    reader.join();
    EXPECT_TRUE(done.load());
    expectReport(status, nCode::kReadCancelled, kFile, 229);
}

// Only the first wait after a prepare sleeps; a prepare entered with an error does not start a new
// scan, and a stop request entered with an error wakes no wait.
TEST_F(tInputImmediateTransfer, TheSleepingWaitSleepsOncePerScanAndAnErrorWakesNothing) {
    tInputImmediateTransferPrimitive::tInterruptingWaitStrategy wait;
    tStatus2 status;
    wait.prepare(status);
    wait.signal(status);
    wait.wait(0, status);
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 9);
    wait.prepare(failed);
    wait.wait(0, status);
    EXPECT_EQ(reportOf(status), kClean) << "the later waits of the scan return at once";
    tStatus2 fresh;
    wait.prepare(fresh);
    wait.wait(0, fresh);
    expectReport(fresh, nCode::kWaitTimedOut, kFile, 354);

    configure(0);
    commitAndStart();
    transfer_.markStopRequested(failed);
    tStatus2 asleep;
    transfer_.getWaitStrategy()->wait(0, asleep);
    expectReport(asleep, nCode::kWaitTimedOut, kFile, 354);
    expectReport(failed, -7, "test", 9);
}

// A sleeping wait whose event could not be made has nothing to sleep on: -50004 at the wait's line.
TEST_F(tInputImmediateTransfer, TheSleepingWaitWithoutItsEventIsAMissingObject) {
    qxbench::failNthAllocation(1);
    tInputImmediateTransferPrimitive::tInterruptingWaitStrategy wait;
    qxbench::clearAllocationFaults();
    ASSERT_EQ(wait.getEvent(), nullptr);
    tStatus2 status;
    wait.prepare(status);
    EXPECT_EQ(reportOf(status), kClean);
    wait.wait(0, status);
    expectReport(status, nCode::kMissingObject, kFile, 354);
}

TEST_F(tInputImmediateTransfer, CommitRefusesAnUnknownWaitModeAndSampleWidth) {
    struct tCase {
        std::int32_t mode;
        std::uint32_t width;
        std::uint32_t line;
    };
    for (const tCase& c : {tCase{3, 2, 77}, tCase{1, 3, 78}}) {
        configure(c.mode, c.width);
        tStatus2 status;
        transfer_.attachToTimingController(status);
        expectReport(status, nCode::kOutOfRange, kFile, c.line);
        EXPECT_EQ(transfer_.getWaitStrategy(), nullptr);
        EXPECT_FALSE(transfer_.isAttached());
    }
}


// Attached for the sleeping wait, the transfer is the controller's stop handler until it detaches;
// going without a detach it takes that back, so that the next stop interrupt calls nothing freed.
TEST_F(tInputImmediateTransfer, GoingAttachedItTakesBackTheControllersStopHandler) {
    for (const bool detach : {true, false}) {
        SCOPED_TRACE(detach ? "detached, then destroyed" : "destroyed attached");
        std::optional<tInputImmediateTransferPrimitive> transfer(std::in_place);  // a broker object
        nQXVEXOR100::tInputImmediateTransferConfig config;
        config.waitStrategy = 0;
        config.samplesPerScan = 2;
        config.sampleWidth = 2;
        tStatus2 status;
        transfer->setSettings(config, status);
        controller_.fifo = &fifo_;
        controller_.notifier = &notifier_;
        transfer->setTimingController(&controller_, status);
        transfer->attachToTimingController(status);
        ASSERT_EQ(status.getCode(), 0);
        EXPECT_EQ(controller_.stopHandler.load(), &transfer->getInterruptingStrategy());
        if (detach) transfer->detachFromTimingController(status);
        transfer.reset();
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(controller_.stopHandler.load(), nullptr);
        EXPECT_EQ(notifier_.observer, nullptr);
    }
}

// A controller that answers "within the time-out" a set number of times and keeps what each pacing
// time-out was started with.
class tPacedController : public tFakeInputTimingController {
public:
    bool isWithinTimeout(tStatus2& status) override {
        tFakeInputTimingController::isWithinTimeout(status);
        ++polls;
        if (within == 0) return false;
        --within;
        return true;
    }
    void startTimeout(std::uint64_t interval, tTimerTimeUnit unit, tStatus2& status) override {
        tFakeInputTimingController::startTimeout(interval, unit, status);
        timeouts.push_back({interval, unit});
    }
    std::uint32_t within = 0;
    std::uint32_t polls = 0;
    std::vector<std::pair<std::uint64_t, std::int32_t>> timeouts;
};

// Software-timed, each scan starts the controller; paced, each scan first waits out the time-out
// of the scan before and then starts the next one, in microseconds.
TEST_F(tInputImmediateTransfer, ASoftwareTimedReadStartsEachScanAndPacesItWhenAsked) {
    struct tCase {
        std::int32_t mode;
        std::uint32_t pacing;
        std::uint32_t polls;
        std::vector<std::pair<std::uint64_t, std::int32_t>> timeouts;
    };
    const std::vector<std::pair<std::uint64_t, std::int32_t>> paced = {{7, 2}, {7, 2}, {7, 2}};
    // Each scan polls once more than it waits: the three waits are all the first scan's.
    const tCase cases[] = {{1, 0, 0, {}}, {1, 1, 3 + 3, paced}, {2, 1, 3 + 3, paced}};
    std::vector<std::uint64_t> elapsed;
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " pacing " << c.pacing);
        tPacedController controller;
        controller.within = 3;  // the first scan waits three polls, the others none
        tInputImmediateTransferPrimitive transfer;
        nQXVEXOR100::tInputImmediateTransferConfig config;
        config.waitStrategy = c.mode;
        config.samplesPerScan = 2;
        config.sampleWidth = 2;
        config.hardwareTimed = 0;
        config.pacing = c.pacing;
        config.pacingInterval = 7;
        tStatus2 status;
        transfer.setSettings(config, status);
        controller.fifo = &fifo_;
        controller.notifier = &notifier_;
        transfer.setTimingController(&controller, status);
        transfer.attachToTimingController(status);
        transfer.resetTimeStamps(status);
        ASSERT_EQ(status.getCode(), 0);
        fifo_.available = 6;
        fifo_.next = 0;
        const std::uint64_t before = qxbench::clockNanoseconds();
        EXPECT_EQ(transfer.read(3, 1000, buffer_, nullptr, nullptr, status), 3u);
        elapsed.push_back(qxbench::clockNanoseconds() - before);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(buffer_[5], 6);
        EXPECT_EQ(controller.steps(), (std::vector<std::string>{"start", "start", "start"}));
        EXPECT_EQ(controller.polls, c.pacing != 0 ? c.polls : 0u);
        EXPECT_EQ(controller.timeouts, c.timeouts);
        transfer.detachFromTimingController(status);
    }
    // Only the yielding wait gives the processor away, once per poll that waits.
    EXPECT_EQ(elapsed[2] - elapsed[1], 3 * qxbench::wasteStep());
}

// Refusals of a read: before the transfer is attached nothing is read; a hardware event that
// stopped the transfer is reported with its own code; a sleeping wait that runs out reports at
// the wait.
TEST_F(tInputImmediateTransfer, ReadsRefusedUnattachedStoppedByAnEventOrOutOfTime) {
    {
        SCOPED_TRACE("not attached");
        configure(1);
        fifo_.available = 4;
        tStatus2 status;
        EXPECT_EQ(transfer_.read(2, 1000, buffer_, nullptr, nullptr, status), 0u);
        expectReport(status, nCode::kMissingObject, kFile, 150);
        EXPECT_EQ(fifo_.available.load(), 4u);
    }
    {
        SCOPED_TRACE("hardware event");
        commitAndStart();
        ASSERT_NE(notifier_.observer, nullptr);
        tStatus2 event;
        event.code = -200279;
        notifier_.handleError(event);
        tStatus2 status;
        EXPECT_EQ(transfer_.read(2, 1000, buffer_, nullptr, nullptr, status), 0u);
        expectReport(status, -200279, kFile, 225);
        EXPECT_EQ(fifo_.available.load(), 4u);
        transfer_.detachFromTimingController(status);
    }
    {
        SCOPED_TRACE("the wait runs out");
        tInputImmediateTransferPrimitive transfer;
        nQXVEXOR100::tInputImmediateTransferConfig config;
        config.waitStrategy = 0;
        config.samplesPerScan = 2;
        config.sampleWidth = 2;
        config.hardwareTimed = 1;
        tStatus2 status;
        transfer.setSettings(config, status);
        transfer.setTimingController(&controller_, status);
        transfer.attachToTimingController(status);
        ASSERT_EQ(status.getCode(), 0);
        // The claim of the stop interrupt hands its work to the deferred level.
        ASSERT_EQ(controller_.stopHandler.load(), &transfer.getInterruptingStrategy());
        EXPECT_EQ(controller_.stopHandler.load()->handlePrimary(), 2u);
        fifo_.available = 0;
        EXPECT_EQ(transfer.read(1, 5, buffer_, nullptr, nullptr, status), 0u);
        expectReport(status, nCode::kWaitTimedOut, kFile, 354);
        transfer.detachFromTimingController(status);
    }
}

// The sleeping wait under the longest time-out short of none: the read sleeps all of it (the most an
// event wait takes before it means no limit at all).
TEST_F(tInputImmediateTransfer, TheLongestFiniteTimeOutIsSleptInFull) {
    configure(0);  // the FIFO is empty: every sample is waited for
    tStatus2 status;
    transfer_.attachToTimingController(status);
    ASSERT_EQ(reportOf(status), kClean);

    // Without a waste step the clock stands still but for the wait, which runs to its end at once.
    qxbench::setWasteStep(0);
    constexpr std::uint32_t kTimeout = kSyncWaitForever - 1;
    const std::uint64_t start = qxbench::clockNanoseconds();
    std::uint16_t buffer[2] = {};
    EXPECT_EQ(transfer_.read(1, kTimeout, buffer, nullptr, nullptr, status), 0u);
    expectReport(status, nCode::kWaitTimedOut, kFile, tInputImmediateTransferPrimitive::kWaitTimedOutLine);
    EXPECT_EQ(qxbench::clockNanoseconds() - start, std::uint64_t{kTimeout} * 1000000);

    tStatus2 detached;
    transfer_.detachFromTimingController(detached);
    EXPECT_EQ(reportOf(detached), kClean);
}

// A read that is not ready to run reads nothing: no buffer to fill, or a controller without a FIFO.
TEST_F(tInputImmediateTransfer, AReadWithoutABufferOrAFIFOReadsNothing) {
    for (const bool withFIFO : {true, false}) {
        SCOPED_TRACE(withFIFO ? "no buffer" : "no FIFO");
        tInputImmediateTransferPrimitive transfer;
        tStatus2 status;
        transfer.setSettings(configFor(1), status);
        controller_.fifo = withFIFO ? &fifo_ : nullptr;
        controller_.notifier = &notifier_;
        transfer.setTimingController(&controller_, status);
        transfer.attachToTimingController(status);
        ASSERT_EQ(reportOf(status), kClean);
        fifo_.available = 4;
        EXPECT_EQ(transfer.read(2, 1000, withFIFO ? nullptr : buffer_, nullptr, nullptr, status), 0u);
        expectReport(status, nCode::kMissingObject, kFile, 150);
        EXPECT_EQ(fifo_.available.load(), 4u);
        EXPECT_EQ(transfer.getScanCounter(), 0u);
        tStatus2 detached;
        transfer.detachFromTimingController(detached);
    }
}

// A FIFO whose last sample comes just as the read's time runs out.
class tLateFIFO : public tCountingFIFO {
public:
    std::uint16_t readData16(tStatus2& status) override {
        const std::uint16_t sample = tCountingFIFO::readData16(status);
        if (available.load() == 0) qxbench::advanceClock(latency);
        return sample;
    }
    std::uint64_t latency = 0;
};

// Every scan asked for was read, though the time ran out with the last sample: the read is complete,
// so nothing is reported and the controller is not restarted.
TEST_F(tInputImmediateTransfer, AReadCompletedAsItsTimeRunsOutIsNoTimeOut) {
    tLateFIFO late;
    late.latency = 10'000'000;  // 10 ms, twice the read's time-out
    late.available = 4;
    configure(1);
    controller_.fifo = &late;
    tStatus2 status;
    transfer_.setTimingController(&controller_, status);
    commitAndStart();
    EXPECT_EQ(transfer_.read(2, 5, buffer_, nullptr, nullptr, status), 2u);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(buffer_[3], 4);
    EXPECT_EQ(controller_.stops.load(), 0u);
    EXPECT_EQ(std::count(late.calls.begin(), late.calls.end(), "clear"), 0);
}

// A transfer whose event could not be made still runs with a polling wait, and a stop request
// reaches it without the event.
TEST_F(tInputImmediateTransfer, APollingTransferWithoutItsEventIsStillStopped) {
    qxbench::failNthAllocation(1);
    tInputImmediateTransferPrimitive transfer;
    qxbench::clearAllocationFaults();
    ASSERT_EQ(transfer.getInterruptingStrategy().getEvent(), nullptr);
    tStatus2 status;
    configure(transfer, configFor(1), status);
    transfer.attachToTimingController(status);
    ASSERT_EQ(reportOf(status), kClean);
    transfer.markStopRequested(status);
    EXPECT_EQ(reportOf(status), kClean);
    fifo_.available = 4;
    EXPECT_EQ(transfer.read(2, 1000, buffer_, nullptr, nullptr, status), 0u);
    expectReport(status, nCode::kReadCancelled, kFile, 229);
    tStatus2 detached;
    transfer.detachFromTimingController(detached);
    EXPECT_EQ(reportOf(detached), kClean);
}

// Settings of no samples per scan read nothing and count no scan as read; the FIFO is left alone.
TEST_F(tInputImmediateTransfer, ScansOfNoSamplesReadNothing) {
    tStatus2 status;
    configure(transfer_, configFor(1, 2, 0, 0, 0), status);
    commitAndStart();
    fifo_.available = 4;
    EXPECT_EQ(transfer_.read(3, 1000, buffer_, nullptr, nullptr, status), 0u);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(fifo_.available.load(), 4u);
    transfer_.detachFromTimingController(status);
}

// A controller that refuses to give its stop handler back, with -1001 at "test" line 1.
class tClingingController : public tFakeInputTimingController {
public:
    void clearStopHandler(tStatus2& status) override {
        if (status.isFatal()) return;
        ++clears;
        status.setCode(-1001, "qxvexork", "test", 1);
    }
    std::uint32_t clears = 0;
};

// A detach whose clearing of the stop handler the controller refuses hands that refusal to the
// caller, still forgets the strategy and leaves the notifier, and the destructor does not try again.
TEST_F(tInputImmediateTransfer, ARefusedClearingOfTheStopHandlerReachesTheDetachingCaller) {
    tClingingController controller;
    controller.fifo = &fifo_;
    controller.notifier = &notifier_;
    std::optional<tInputImmediateTransferPrimitive> transfer(std::in_place);
    tStatus2 status;
    transfer->setSettings(configFor(0), status);
    transfer->setTimingController(&controller, status);
    transfer->attachToTimingController(status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_EQ(controller.stopHandler.load(), &transfer->getInterruptingStrategy());
    tStatus2 detached;
    transfer->detachFromTimingController(detached);
    EXPECT_EQ(reportOf(detached), (tReport{-1001, "test", 1}));
    EXPECT_EQ(transfer->getWaitStrategy(), nullptr);
    EXPECT_EQ(notifier_.observer, nullptr);
    transfer.reset();
    EXPECT_EQ(controller.clears, 1u);
}

}  // namespace
}  // namespace qxtest
