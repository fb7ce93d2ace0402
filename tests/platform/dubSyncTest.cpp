/*
 * Tests the lock and the two kinds of event that syncOpen makes from a parameter record, from
 * opening through use to syncClose. Time-outs run on the bench's hand clock, while the tests of
 * contention and wake-up use real threads. Wrong use does not come back through the status: the
 * bench records it as a platform failure, which the tests take and match by a part of its text.
 * Live allocation counts show that refused or failed opens leave nothing behind.
 */
#include "dubFixture.h"

#include "support/awaitBlockedWaiters.h"

#include <qx/bench/executionLevel.h>
#include <qx/dub/sync.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using tSync = qxtest::tDubTest;

constexpr std::uint64_t kMs = 1000000;
// The version comes first, then the kind: 0 is a lock, 2 an event whose signal one wait consumes,
// 3 an event that stays signalled until it is reset. Event records carry 12 in the next field,
// lock records 0.
const iSync::tParam kLockParam{1, 0, 0, 0, 0};
const iSync::tParam kEventParam{1, 2, 12, 0, 0, 0};
const iSync::tParam kManualEventParam{1, 3, 12, 0, 0, 0};

TEST_F(tSync, LockRecordGivesALockThatOneHolderTakesAtATime) {
    std::int32_t status = 0;
    iSync* lock = syncOpen(kLockParam, &status);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->lock(kSyncWaitForever, &status), 1);
    std::int32_t other = -1;
    // The second attempt needs its own thread, because a holder that locks again is recorded as
    // misuse. Joining at once makes it fine to read the result here.
    std::thread([&] { other = lock->lock(5, nullptr); }).join();
    EXPECT_EQ(other, 0);  // held here, so the other thread's time-out ran out
    lock->unlock(&status);
    std::thread([&] {
        other = lock->lock(5, nullptr);
        // Unlocked on the thread that took it, as an unlock by a thread that does not hold the
        // lock is a failure.
        lock->unlock(nullptr);
    }).join();
    EXPECT_EQ(other, 1);
    EXPECT_EQ(status, 0);
    syncClose(lock, &status);
}

// Threads that find the lock held and wait without limit are woken by its release, one holder at a
// time: no release is lost (the test would hang) and no two holders overlap (the count would fall
// short, and the thread sanitizer would see the race).
TEST_F(tSync, WaitersWithoutLimitTakeTheLockInTurn) {
    std::int32_t status = 0;
    iSync* lock = syncOpen(kLockParam, &status);
    ASSERT_NE(lock, nullptr);
    constexpr int kThreads = 4, kRounds = 2000;
    // A plain int guarded by the lock alone: 4 threads of 2000 rounds must add up to 8000.
    int count = 0;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // Each thread holds back until all four have started, so that they compete from the
            // first round and do not simply run one after another.
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();
            for (int i = 0; i < kRounds; ++i) {
                lock->lock(kSyncWaitForever, nullptr);
                ++count;
                std::this_thread::yield();  // the others find it held
                lock->unlock(nullptr);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(count, kThreads * kRounds);
    syncClose(lock, &status);
}

TEST_F(tSync, EventRecordsDifferInWhetherAWaitConsumesTheSignal) {
    struct tCase {
        const char* name;
        iSync::tParam param;
        std::int32_t secondWait;  // a second wait(0) after one signal and one wait
    };
    const tCase cases[] = {{"event", kEventParam, 0}, {"manual-reset event", kManualEventParam, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t status = 0;
        iSync* event = syncOpen(c.param, &status);
        ASSERT_NE(event, nullptr);
        // A wait of 0 polls: it returns 0 at once when there is no signal, and the status stays
        // clear.
        EXPECT_EQ(event->wait(0, &status), 0);
        event->signal(&status);
        EXPECT_EQ(event->wait(0, &status), 1);
        EXPECT_EQ(event->wait(0, &status), c.secondWait);
        event->signal(&status);
        // Drops the signal just given. Without it the next wait would return 1 for either kind of
        // event.
        event->reset(&status);
        EXPECT_EQ(event->wait(0, &status), 0);
        EXPECT_EQ(status, 0);
        syncClose(event, nullptr);
    }
}

TEST_F(tSync, UnsignalledWaitEndsAtItsDeadlineOnTheHandClock) {
    qxbench::setWasteStep(300000);  // not a divisor of the time-out: the last step stops at the deadline
    iSync* event = syncOpen(kEventParam, nullptr);
    ASSERT_NE(event, nullptr);
    std::int32_t status = 0;
    EXPECT_EQ(event->wait(12, &status), 0);
    // No other thread moves the clock, so the wait itself has to carry it through the 12 ms, and
    // must not pass the deadline.
    EXPECT_EQ(qxbench::clockNanoseconds(), 12 * kMs);
    EXPECT_EQ(status, 0);  // a time-out is the result, not an error
    // Polling costs no time on the hand clock, so it still stands at 12 ms afterwards.
    EXPECT_EQ(event->wait(0, &status), 0);
    EXPECT_EQ(qxbench::clockNanoseconds(), 12 * kMs);
    syncClose(event, nullptr);
}

TEST_F(tSync, ASignalFromAnotherThreadEndsAWaitWithoutLimit) {
    iSync* event = syncOpen(kEventParam, nullptr);
    ASSERT_NE(event, nullptr);
    // The signal may come before or after the wait begins. Both orders give 1, because the event
    // keeps a signal until a wait takes it.
    std::thread signaller([&] { event->signal(nullptr); });
    EXPECT_EQ(event->wait(kSyncWaitForever, nullptr), 1);
    signaller.join();
    syncClose(event, nullptr);
}

// A wait without limit counts as blocked while it sleeps, and no longer once the signal ended it;
// one that finds the event signalled never counts.
TEST_F(tSync, AWaitWithoutLimitCountsAsBlockedWhileItSleeps) {
    iSync* event = syncOpen(kEventParam, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(qxbench::blockedSyncWaiters(), 0u);
    std::thread waiter([&] { event->wait(kSyncWaitForever, nullptr); });
    // Signalling earlier could let the waiter find the event already signalled, and then it would
    // never have been blocked.
    EXPECT_TRUE(qxtest::awaitBlockedSyncWaiters(1));
    event->signal(nullptr);
    waiter.join();
    EXPECT_EQ(qxbench::blockedSyncWaiters(), 0u);
    event->signal(nullptr);
    EXPECT_EQ(event->wait(kSyncWaitForever, nullptr), 1);
    EXPECT_EQ(qxbench::blockedSyncWaiters(), 0u);
    syncClose(event, nullptr);
}

TEST_F(tSync, UnknownRecordsAreRefusedWithoutAllocating) {
    // In turn an unknown version, the unknown kinds 1 and 4, and another unknown version; the
    // remaining fields are those of a valid record.
    const iSync::tParam refused[] = {{2, 0, 0, 0, 0}, {1, 1, 12, 0, 0, 0}, {1, 4, 12, 0, 0, 0}, {0, 2, 12, 0, 0, 0}};
    const auto live = qxbench::liveAllocations();
    for (const auto& param : refused) {
        std::int32_t status = 0;
        EXPECT_EQ(syncOpen(param, &status), nullptr);
        EXPECT_EQ(status, -50150);
    }
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

TEST_F(tSync, FailedAllocationLeavesNothingLiveAndReplacesAWarning) {
    const auto live = qxbench::liveAllocations();
    for (const auto& param : {kLockParam, kEventParam}) {
        // A positive status is a warning and does not stop the call, so the allocation is tried
        // and its error takes the warning's place.
        std::int32_t status = 50202;
        qxbench::failNthAllocation(1);
        EXPECT_EQ(syncOpen(param, &status), nullptr);
        EXPECT_EQ(status, -50352);
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    std::int32_t failed = -50003;
    EXPECT_EQ(syncOpen(kLockParam, &failed), nullptr);  // an error on entry: nothing is tried
    EXPECT_EQ(failed, -50003);
    // failNthAllocation starts the count anew, so this 1 is the failed attempt of the loop's
    // second round; the call with the error on entry added none.
    EXPECT_EQ(qxbench::allocationAttempts(), 1u);
}

TEST_F(tSync, OpenObjectsAreLiveAllocationsUntilClosed) {
    const auto live = qxbench::liveAllocations();
    iSync* lock = syncOpen(kLockParam, nullptr);
    iSync* event = syncOpen(kEventParam, nullptr);
    // Each open object is exactly one allocation, whichever kind it is.
    EXPECT_EQ(qxbench::liveAllocations(), live + 2);
    syncClose(lock, nullptr);
    syncClose(event, nullptr);
    // Closing null is allowed and leaves the count alone.
    syncClose(nullptr, nullptr);
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

TEST_F(tSync, LockAndUnlockActWhateverTheStatusHolds) {
    iSync* lock = syncOpen(kLockParam, nullptr);
    ASSERT_NE(lock, nullptr);
    std::int32_t status = -50003;
    EXPECT_EQ(lock->lock(kSyncWaitForever, &status), 1);
    // An unlock that gave up on the error would leave the lock held, and the lock(0) below would
    // then return 0.
    lock->unlock(&status);
    EXPECT_EQ(status, -50003);
    EXPECT_EQ(lock->lock(0, nullptr), 1);  // released above
    lock->unlock(nullptr);
    syncClose(lock, nullptr);
}

TEST_F(tSync, MisuseIsRecordedAsAPlatformFailure) {
    struct tCase {
        const char* name;
        iSync::tParam param;
        // Runs on a freshly opened object and has to cause exactly one failure, counting the close
        // that follows.
        std::function<void(iSync*)> misuse;
        const char* failure;
    };
    const tCase cases[] = {
        {"unlock unheld", kLockParam, [](iSync* s) { s->unlock(nullptr); }, "does not hold"},
        {"lock twice", kLockParam,
         [](iSync* s) {
             s->lock(kSyncWaitForever, nullptr);
             // The second lock returns 0 instead of blocking the thread on itself. It adds no
             // nested hold, so the single unlock below releases the lock.
             EXPECT_EQ(s->lock(kSyncWaitForever, nullptr), 0);
             s->unlock(nullptr);
         },
         "taken twice"},
        {"close held", kLockParam, [](iSync* s) { s->lock(0, nullptr); }, "closed while held"},
        {"wait on lock", kLockParam, [](iSync* s) { s->wait(0, nullptr); }, "wait on a sync lock"},
        {"lock event", kEventParam, [](iSync* s) { s->lock(0, nullptr); }, "lock of a sync event"},
        {"wait at deferred level", kEventParam,
         [](iSync* s) {
             // The scope ends with the lambda, so the object is closed at thread level again.
             qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
             s->signal(nullptr);  // signalling from deferred level is what resolvers do
             // The event is signalled, yet the wait returns 0: the level alone rules it out, even
             // where it would not have to block.
             EXPECT_EQ(s->wait(kSyncWaitForever, nullptr), 0);
         },
         "above thread level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        iSync* object = syncOpen(c.param, nullptr);
        ASSERT_NE(object, nullptr);
        c.misuse(object);
        syncClose(object, nullptr);
        const auto failures = qxbench::takeFailures();
        // For the lock that is left held, the one failure comes from syncClose; in the other cases
        // the close adds nothing to the misuse.
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find(c.failure), std::string::npos) << failures[0];
    }
}

// A record of a known version and kind opens whatever the rest holds, but a rest filled otherwise
// than locks {0, 0, 0} and events {12, 0, 0, 0} is recorded as the caller's fault.
TEST_F(tSync, ARecordFilledOtherwisePastItsKindOpensButIsRecordedAsAPlatformFailure) {
    // Each faulty row differs from a valid record in one field. The first is a lock with the 12 of
    // an event, the second an event without it.
    const struct {
        iSync::tParam param;
        bool faulty;
    } cases[] = {
        {kLockParam, false},      {kEventParam, false},        {kManualEventParam, false},
        {{1, 0, 12, 0, 0}, true}, {{1, 2, 0, 0, 0, 0}, true},  {{1, 2, 13, 0, 0, 0}, true},
        {{1, 0, 0, 1, 0}, true},  {{1, 3, 12, 0, 1, 0}, true}, {{1, 2, 12, 0, 0, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.param.kind << " " << c.param.attributes << " " << c.param.reserved0
                                          << " " << c.param.reserved1 << " " << c.param.reserved2);
        std::int32_t status = 0;
        iSync* object = syncOpen(c.param, &status);
        // The fault does not reach the caller: the object is usable and the status stays 0, so
        // only the recorded failure tells.
        EXPECT_NE(object, nullptr);
        EXPECT_EQ(status, 0);
        syncClose(object, nullptr);
        const auto failures = qxbench::takeFailures();
        ASSERT_EQ(failures.size(), c.faulty ? 1u : 0u);
        if (c.faulty) {
            EXPECT_NE(failures[0].find("sync record"), std::string::npos) << failures[0];
        }
    }
}

}  // namespace
