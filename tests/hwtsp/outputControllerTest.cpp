// The output single-point controller on the virtual board: the analog-output block's timer, armed
// through its helper, makes one update per period of the hand clock, and each update pushes the
// controller's status-push group, whose trailer sequence the controller waits on.
#include "support/tHWTSPBoard.h"

#include "support/awaitBlockedWaiters.h"
#include "support/tAllocationFaultWalk.h"

#include "qxkdx3/tDrevokOutputHWTSPController.h"
#include "qxkdx3/tKDX3AOHelper.h"

#include <qx/hw/outputTimer.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tDrevokOutputHWTSPController;

constexpr const char* kController = "qxkdx3/tDrevokOutputHWTSPController";
constexpr std::uint64_t kMillisecond = 1000000;
constexpr std::uint64_t kAOBase = tHWTSPBoard::kKdx3Base + 0x400;
constexpr std::uint32_t kDataWord = 0xD00D;

class tOutputHWTSP : public tHWTSPBoard {
protected:
    void SetUp() override {
        tHWTSPBoard::SetUp();
        std::int32_t code = 0;
        updateWaiter_ = syncOpen(iSync::tParam{1, iSync::kEvent, 12, 0, 0, 0}, &code);
        ao_ = std::make_unique<nQXKDX3100::tAO>(&aoAccessor_, nullptr);
        aoHelper_ = std::make_unique<nQXKDX3100::tKDX3AOHelper>(ao_.get());
        bar_.poke32(kKdx3Base, kDataWord);  // the register the group's entry names
        // The owner's update interrupt handler signals the waiter.
        timer_.onUpdate([this] {
            endpoint_.pushGroup(group_);
            if (signalOnUpdate_) updateWaiter_->signal(nullptr);
        });
    }
    void TearDown() override {
        controller_.reset();
        aoHelper_.reset();
        ao_.reset();
        syncClose(updateWaiter_, nullptr);
        tHWTSPBoard::TearDown();
    }

    // Each controller takes a group of its own, so no case meets the records an earlier case left.
    tDrevokOutputHWTSPController& running(std::uint32_t mode, std::int32_t timeout = 5,
                                          std::uint64_t period = kMillisecond) {
        if (controller_) {
            tStatus2 stop;
            controller_->stop(stop);
        }
        ++group_;
        controller_ = std::make_unique<tDrevokOutputHWTSPController>(statusPush_.get(), group_, updateWaiter_);
        auto& c = *controller_;
        c.waitMode = mode;
        tStatus2 status;
        c.setTimeout(timeout, status);
        c.configure(status);
        c.start(status);
        timer_.setUpdatePeriod(period);
        aoHelper_->outTimer.arm(status);
        EXPECT_EQ(status.getCode(), 0);
        return c;
    }
    void update() {
        endpoint_.pushGroup(group_);
        lastUpdates_++;
    }

    nQXKDX3100::tDrevokKDX3BusAccessor aoAccessor_{at(kAOBase), 0xAC, 0x58, nullptr};
    qxhw::tOutputTimer timer_{bar_, kAOBase + 0x70};
    std::unique_ptr<nQXKDX3100::tAO> ao_;
    std::unique_ptr<nQXKDX3100::tKDX3AOHelper> aoHelper_;
    std::unique_ptr<tDrevokOutputHWTSPController> controller_;
    iSync* updateWaiter_ = nullptr;
    bool signalOnUpdate_ = true;
    std::uint32_t group_ = 0;
    std::uint32_t lastUpdates_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Memory, tOutputHWTSP, testing::Values(tDeviceMemory::kDirect, tDeviceMemory::kBounced),
                         deviceMemoryName);

// Each wait returns the data word of the next update; updates that come in time are not late.
TEST_P(tOutputHWTSP, EachWaitReturnsTheNextUpdate) {
    for (std::uint32_t mode : {0u, 1u, 2u}) {
        SCOPED_TRACE(mode);
        auto& c = running(mode);
        c.lateThreshold = 0;
        tStatus2 status;
        for (std::uint32_t i = 1; i <= 5; ++i) {
            EXPECT_EQ(c.waitForUpdate(status), kDataWord);
            EXPECT_EQ(c.readPushedValue(status), kDataWord);
            EXPECT_EQ(c.lastSequence, static_cast<std::uint8_t>(i));
        }
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(endpoint_.pushCount(group_), 5u);
        c.stop(status);
        EXPECT_FALSE(endpoint_.groupActive(group_));
        timer_.setUpdatePeriod(0);
    }
}

// An update that happened before the wait began is late once more than lateThreshold reads were
// made; the warning only on a clean status, the error over a warning.
TEST_P(tOutputHWTSP, LateUpdates) {
    struct tCase {
        bool movedBefore;
        std::uint32_t reads;
        std::uint32_t warning;
        std::int32_t initial;
        std::int32_t expected;
        std::uint32_t line;
    };
    const tCase cases[] = {
        {false, 3, 0, 0, 0, 0},      {true, 2, 0, 0, 0, 0}, {true, 3, 0, 0, -209802, 64},
        {true, 3, 1, 0, 209802, 60}, {true, 3, 1, 5, 5, 0}, {true, 3, 0, 5, -209802, 64},
        {true, 3, 1, -5, -5, 0},     {true, 2, 1, 0, 0, 0},
    };
    for (const tCase& t : cases) {
        SCOPED_TRACE(testing::Message() << t.movedBefore << " reads " << t.reads << " warning " << t.warning
                                        << " initial " << t.initial);
        auto& c = running(0);
        c.lateThreshold = 2;
        c.lateIsWarning = t.warning;
        tStatus2 status;
        for (std::uint32_t i = 0; i < t.reads; ++i) c.readPushedValue(status);
        if (t.movedBefore) update();  // between the start and the wait
        if (t.initial != 0) status.setCode(t.initial, "test", "test", 1);
        const std::uint32_t word = c.waitForUpdate(status);
        EXPECT_EQ(status.getCode(), t.expected);
        if (t.line != 0) {
            EXPECT_STREQ(status.description->getFileName(), kController);
            EXPECT_EQ(status.description->getLineNumber(), t.line);
        }
        if (t.initial >= 0) {
            EXPECT_EQ(word, kDataWord);
        }
        tStatus2 stop;
        c.stop(stop);
    }
}

// The event routine expects the starting sequence plus one next, even after several updates in
// one wait: the next wait then finds the sequence further on and reports it late.
TEST_P(tOutputHWTSP, TheEventRoutineExpectsTheStartPlusOne) {
    auto& c = running(2, 5, 0);
    c.lateThreshold = 0;
    tStatus2 status;
    c.readPushedValue(status);
    {
        const std::uint64_t start = qxbench::clockNanoseconds();
        tClockHook twice([start] { return qxbench::clockNanoseconds() > start + kMillisecond; },
                         [this] {
                             update();
                             update();
                             updateWaiter_->signal(nullptr);
                         });
        EXPECT_EQ(c.waitForUpdate(status), kDataWord);
    }
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(c.lastSequence, 1u);
    update();  // the sequence is at 3 when the next wait begins
    const std::uint64_t start = qxbench::clockNanoseconds();
    tClockHook wake([start] { return qxbench::clockNanoseconds() > start + kMillisecond; },
                    [this] { updateWaiter_->signal(nullptr); });
    EXPECT_EQ(c.waitForUpdate(status), kDataWord);
    expectReport(status, -209802, kController, 64);
    EXPECT_EQ(c.lastSequence, 4u);
}

// A wait that runs out reports the time-out from its own line and returns 0.
TEST_P(tOutputHWTSP, TimeOutsByMode) {
    struct tCase {
        std::uint32_t mode;
        std::uint32_t line;
    };
    for (const tCase t : {tCase{0, 277}, tCase{1, 328}, tCase{2, 384}}) {
        SCOPED_TRACE(t.mode);
        auto& c = running(t.mode, 5, 0);
        tStatus2 status;
        EXPECT_EQ(c.waitForUpdate(status), 0u);
        expectReport(status, -200474, kController, t.line);
        EXPECT_EQ(c.lastSequence, 0u);
    }
}

// An update seen in the pass in which the time ran out is returned, and the sequence moves on, so
// the next wait is not a late one.
TEST_P(tOutputHWTSP, AnUpdateInTheLastPassIsReturned) {
    for (std::uint32_t mode : {0u, 1u, 2u}) {
        SCOPED_TRACE(mode);
        auto& c = running(mode, 5, 0);
        c.lateThreshold = 0;
        tStatus2 status;
        c.readPushedValue(status);
        {
            // The polling forms look at their timer; the event form waits out its time-out.
            const std::uint64_t deadline = qxbench::clockNanoseconds() + 5 * kMillisecond;
            tClockHook atTheEnd(
                [&c, mode, deadline] {
                    if (mode == 2) return qxbench::clockNanoseconds() >= deadline;
                    return c.activeTimer != nullptr &&
                           c.timer.getRemainingTime(kTimerTimeUnitMilliseconds, nullptr) == 0;
                },
                [this] { update(); });
            // The event form is not woken: the owner's interrupt came too late.
            EXPECT_EQ(c.waitForUpdate(status), kDataWord);
            EXPECT_TRUE(atTheEnd.done());
        }
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(c.lastSequence, 1u);
        {
            const std::uint64_t start = qxbench::clockNanoseconds();
            tClockHook next([start] { return qxbench::clockNanoseconds() > start + kMillisecond; },
                            [this] {
                                update();
                                updateWaiter_->signal(nullptr);
                            });
            EXPECT_EQ(c.waitForUpdate(status), kDataWord);
        }
        EXPECT_EQ(status.getCode(), 0) << "no late update";
    }
}

// Without a time-out the polling forms wait without limit and the event form passes the endless wait.
TEST_P(tOutputHWTSP, WithoutATimeOutTheWaitEndsByAnUpdateOrAnAbort) {
    qxbench::setWasteStep(100000);  // three seconds of the hand clock in fewer yields
    auto& c = running(2, -1, 0);
    EXPECT_EQ(c.activeTimer, nullptr);
    tStatus2 status;
    const std::uint64_t before = qxbench::clockNanoseconds();
    std::thread other([&c] {
        EXPECT_TRUE(awaitBlockedSyncEventWaiters(1)) << "the wait never slept on its event";
        c.abort();
    });
    EXPECT_EQ(c.waitForUpdate(status), 0u) << "woken by the abort's signal: the data word as the start filled it";
    other.join();
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(c.lastSequence, 1u);
    EXPECT_LT(qxbench::clockNanoseconds() - before, kMillisecond) << "an endless wait does not run the clock";
    c.waitForUpdate(status);
    EXPECT_EQ(c.lastSequence, 1u) << "an abort found before the wait returns at once";

    // The yield form waits past any time-out it could have had, until the update comes.
    auto& yield = running(1, -1, 0);
    const std::uint64_t start = qxbench::clockNanoseconds();
    tClockHook late([start] { return qxbench::clockNanoseconds() > start + 3000 * kMillisecond; },
                    [this] { update(); });
    EXPECT_EQ(yield.waitForUpdate(status), kDataWord);
    EXPECT_TRUE(late.done());
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(yield.lastSequence, 1u);
}

// A wait on one thread meets a stop from another: it ends as an aborted wait (no code, the data word
// as the start filled it) instead of running on to its time-out, and the stop goes ahead once it has
// ended. The stop comes once the waiting thread has moved the hand clock a little way into its wait.
TEST_P(tOutputHWTSP, AWaitAcrossAStopEndsAsAborted) {
    constexpr std::int32_t kTimeout = 5000;  // milliseconds, far beyond the moment of the stop
    for (std::uint32_t mode : {0u, 1u, 2u}) {
        SCOPED_TRACE(mode);
        auto& c = running(mode, kTimeout, 0);
        const std::uint64_t start = qxbench::clockNanoseconds();
        std::uint32_t word = 9;
        tStatus2 waited;
        std::thread waiter([&] { word = c.waitForUpdate(waited); });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (qxbench::clockNanoseconds() < start + 5 * kMillisecond && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        tStatus2 status;
        c.stop(status);
        waiter.join();
        EXPECT_EQ(word, 0u);
        EXPECT_EQ(reportOf(waited), kClean);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_FALSE(endpoint_.groupActive(group_));
        EXPECT_LT(qxbench::clockNanoseconds() - start, kTimeout * kMillisecond) << "the wait ran to its time-out";
    }
}

// The owner's thread starts and stops the controller while another thread waits for updates and
// reads the pushed value, in each wait mode. Whatever a wait meets ends in an update, a time-out or
// an aborted wait; the ThreadSanitizer build sees any access of either thread that is neither atomic
// nor ordered.
TEST_P(tOutputHWTSP, StartAndStopRaceNoWaitOnAnotherThread) {
    constexpr int kRounds = 40;
    for (std::uint32_t mode : {0u, 1u, 2u}) {
        SCOPED_TRACE(mode);
        auto& c = running(mode, 2, kMillisecond);
        c.lateThreshold = 0xFFFFFFFF;  // updates missed while stopped are no late ones here
        std::atomic<bool> done{false};
        std::vector<tReport> unexpected;
        std::uint32_t updates = 0;
        std::thread waiter([&] {
            while (!done.load()) {
                tStatus2 status;
                if (c.waitForUpdate(status) == kDataWord) ++updates;
                c.readPushedValue(status);
                const tReport report = reportOf(status);
                if (report != kClean && report.code != -200474) unexpected.push_back(report);
            }
        });
        for (int round = 0; round < kRounds; ++round) {
            // The waiter's waits move the hand clock: a few updates of each run are its own.
            const std::uint64_t runStart = qxbench::clockNanoseconds();
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (qxbench::clockNanoseconds() < runStart + 3 * kMillisecond &&
                   std::chrono::steady_clock::now() < limit)
                std::this_thread::yield();
            tStatus2 status;
            c.stop(status);
            c.start(status);
            ASSERT_EQ(status.getCode(), 0) << round;
        }
        done.store(true);
        waiter.join();
        EXPECT_EQ(unexpected, std::vector<tReport>{});
        EXPECT_GT(updates, 0u);
        timer_.setUpdatePeriod(0);
    }
}

TEST_P(tOutputHWTSP, ConfigureAndTheReadsBeforeIt) {
    tDrevokOutputHWTSPController c(statusPush_.get(), kGroup, updateWaiter_);
    EXPECT_EQ(c.lateThreshold, 100u);
    tStatus2 status;
    EXPECT_EQ(c.readPushedValue(status), 0u);
    expectReport(status, -50150, kController, 150);
    tStatus2 wait;
    EXPECT_EQ(c.waitForUpdate(wait), 0u);
    expectReport(wait, -50150, kController, 150);

    c.waitMode = 3;
    tStatus2 mode;
    c.configure(mode);
    expectReport(mode, -50003, kController, 144);
    EXPECT_EQ(c.dataWord, nullptr);

    c.waitMode = 1;
    tStatus2 good;
    c.configure(good);
    EXPECT_EQ(c.dataWord, statusPush_->getGroupData(kGroup, good));
    EXPECT_EQ(c.trailerWord, statusPush_->getGroupTrailer(kGroup, good));
    c.lateThreshold = 2;
    for (std::uint32_t i = 0; i < 5; ++i) c.readPushedValue(good);
    EXPECT_EQ(c.readCount, 3u) << "counting stops at the threshold plus one";
    std::uint32_t offset = 0;
    EXPECT_EQ(c.getStatusPushMemory(&offset, good), table_.get());
    EXPECT_EQ(offset, kGroup * 64u);
    c.doNothing();
    EXPECT_EQ(good.getCode(), 0);
}

// Neither configure nor start allocates: nothing can fail there for want of memory.
TEST_P(tOutputHWTSP, ConfigureAndStartAllocateNothing) {
    tAllocationFaultWalk walk;
    while (walk.next()) {
        tDrevokOutputHWTSPController c(statusPush_.get(), kGroup, updateWaiter_);
        tStatus2 status;
        c.configure(status);
        c.start(status);
        const bool struck = walk.struck();
        c.stop(status);
        EXPECT_EQ(status.getCode(), 0);
        if (!struck) break;
    }
    EXPECT_EQ(walk.failures(), 0u);
}

}  // namespace
}  // namespace qxtest
