// The abstraction layer's semaphore (units, waiting in arrival order, time-outs and interruptions)
// and the recursive mutex with its scope guard.
#include "support/awaitBlockedWaiters.h"
#include "support/tBenchTest.h"

#include "qxadub/protons/status/tStatus.h"
#include "qxadub/protons/synchronization/tAutoLock.h"
#include "qxadub/protons/synchronization/tSemaphore.h"
#include "qxkdx3/tADUBMutex.h"

#include <qx/bench/executionLevel.h>
#include <qx/wep/wepSync.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using tALStatus = nQXVEXOR100::nQXADUBS100::tStatus;
using nQXKDX3100::tADUBMutex;
using nQXVEXOR100::nQXADUB000::tAutoLock;
using nQXVEXOR100::nQXADUB000::tSemaphore;

constexpr std::uint32_t kForever = tSemaphore::kWaitForever;
constexpr const char* kSynchronization = "qxadub/quarks/synchronization";
// The bench clock is read in nanoseconds while time-outs are given in milliseconds. The 64-bit
// type makes the product of the two 64-bit as well: 5 * 1000000 gives 5000000.
constexpr std::uint64_t kMillisecond = 1000000;

class tSemaphoreTest : public qxtest::tBenchTest {
protected:
    // Units that acquire without waiting hands out before it reports -52007.
    static std::uint32_t unitsAvailable(tSemaphore& semaphore) {
        // Counting is destructive: a unit that is found is taken and not put back, so a second
        // call answers 0 unless something was released in between.
        std::uint32_t units = 0;
        for (;;) {
            // A new record is made for each round, since acquire refuses a status that already
            // holds an error. It is extended because a code-only record would lose the file and
            // line checked below.
            tALStatus status(tALStatus::kExtended);
            if (!semaphore.acquire(0, false, status)) {
                EXPECT_EQ(status.code, -52007);
                EXPECT_STREQ(status.getFileName(), kSynchronization);
                EXPECT_EQ(status.getLineNumber(), 2314u);
                return units;
            }
            EXPECT_EQ(status.code, 0);
            ++units;
        }
    }
};

TEST_F(tSemaphoreTest, CountsUnitsGivenAndReleased) {
    struct tCase {
        std::uint32_t initial;
        std::uint32_t releases;
        std::uint32_t units;
    };
    // The units to expect are the sum of the first two columns: {1, 2, 3} starts with 1, gains 2
    // by releases and hands out 3.
    const tCase cases[] = {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {3, 0, 3}, {1, 2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "initial " << c.initial << ", releases " << c.releases);
        tALStatus status;
        tSemaphore semaphore(c.initial, status);
        ASSERT_EQ(status.code, 0);
        for (std::uint32_t i = 0; i < c.releases; ++i) semaphore.release();
        EXPECT_EQ(unitsAvailable(semaphore), c.units);
        // Emptied, it counts again from 0.
        semaphore.release();
        EXPECT_EQ(unitsAvailable(semaphore), 1u);
    }
}

// An error on entry has to win over a unit that is there for the taking: the call returns false,
// the code stays as it was and the unit stays in the semaphore.
TEST_F(tSemaphoreTest, AcquireOnAnErrorTakesNothing) {
    tALStatus status;
    tSemaphore semaphore(1, status);
    // The error is set only after construction, because the constructor takes the same status and
    // has to succeed first.
    status.code = -50150;
    EXPECT_FALSE(semaphore.acquire(kForever, false, status));
    EXPECT_EQ(status.code, -50150);
    // The count uses statuses of its own, so the error left in the local one does not hide the
    // remaining unit.
    EXPECT_EQ(unitsAvailable(semaphore), 1u);
}

TEST_F(tSemaphoreTest, WaitersAreServedInArrivalOrderOneUnitPerRelease) {
    tALStatus status;
    tSemaphore semaphore(0, status);
    // Guards the list of served waiters, which both waiting threads append to and the test thread
    // reads while the second one may still be running.
    std::mutex orderLock;
    std::vector<char> order;
    auto served = [&](char who) {
        std::lock_guard<std::mutex> guard(orderLock);
        order.push_back(who);
    };
    auto servedCount = [&] {
        std::lock_guard<std::mutex> guard(orderLock);
        return order.size();
    };

    // The first waits on the plain form, the second on a long timed interruptible wait.
    std::thread first([&] {
        semaphore.acquire();
        served('A');
    });
    // The second thread may start only when the first is known to be blocked. Without this step B
    // could queue before A and the expected order would depend on the scheduler.
    ASSERT_TRUE(qxtest::awaitBlockedWaiters(1));
    tALStatus secondStatus;
    bool secondResult = false;
    std::thread second([&] {
        secondResult = semaphore.acquire(0xFFFFFFFE, true, secondStatus);
        served('B');
    });
    ASSERT_TRUE(qxtest::awaitBlockedWaiters(2));

    {
        // Released from interrupt level, as a handler would.
        qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kInterrupt);
        semaphore.release();
    }
    // Joining the first thread proves that the release reached A, and makes sure its entry is in
    // the list before the entries are counted.
    first.join();
    // One release must wake one waiter, so B has to be blocked still. Had both been woken, this
    // would fail, or the count on the next line would be 2.
    EXPECT_TRUE(qxtest::awaitBlockedWaiters(1));
    EXPECT_EQ(servedCount(), 1u);
    // The unit went to the waiter: nothing is left for a taker that does not wait.
    EXPECT_EQ(unitsAvailable(semaphore), 0u);

    semaphore.release();
    second.join();
    // The result, the status and the list can be read without the lock from here on, because join
    // orders the second thread's writes before these reads.
    EXPECT_TRUE(secondResult);
    EXPECT_EQ(secondStatus.code, 0);
    EXPECT_EQ(order, (std::vector<char>{'A', 'B'}));
    EXPECT_EQ(unitsAvailable(semaphore), 0u);
}

TEST_F(tSemaphoreTest, WaitsThatEndUnservedReportAndLeaveNoWaiterBehind) {
    struct tCase {
        const char* name;
        std::uint32_t timeout;
        bool interruptible;
        bool interrupted;
        std::int32_t code;
        const char* file;  // empty where the report passes through the waiter's code-only record
        std::uint32_t line;
    };
    // An expired wait reports -52007 and an interrupted one -52025. Only the endless interrupted
    // wait keeps its file and line; the timed ones arrive with a bare code even though the
    // caller's record is extended.
    const tCase cases[] = {
        {"timed wait expires", 5, false, false, -52007, "", 0},
        {"interruptible timed wait expires", 5, true, false, -52007, "", 0},
        {"endless wait interrupted", kForever, true, true, -52025, kSynchronization, 2347},
        {"timed wait interrupted", 1000, true, true, -52025, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expiry check below compares the clock's absolute reading with the time-out, so time
        // spent by an earlier case must not count.
        qxbench::resetClock();
        tALStatus status(tALStatus::kExtended);
        tSemaphore semaphore(0, status);
        // The interruption is posted by the thread that is about to wait, before it waits, so no
        // second thread and no timing is involved.
        if (c.interrupted) qxbench::interruptThread(nQXWEP100_getThreadID());
        EXPECT_FALSE(semaphore.acquire(c.timeout, c.interruptible, status));
        EXPECT_EQ(status.code, c.code);
        EXPECT_STREQ(status.getFileName(), c.file);
        EXPECT_EQ(status.getLineNumber(), c.line);
        // An interrupted wait may end long before its time-out, so only the expired ones are held
        // to it: 5 ms means at least 5000000 ns on the clock.
        if (!c.interrupted) {
            EXPECT_GE(qxbench::clockNanoseconds(), c.timeout * kMillisecond);
        }
        // The next release is counted, not handed to a waiter that has gone.
        semaphore.release();
        EXPECT_EQ(unitsAvailable(semaphore), 1u);
    }
}

TEST_F(tSemaphoreTest, NoSpinLockMeansNoSemaphore) {
    const auto live = qxbench::liveAllocations();
    {
        tALStatus status(tALStatus::kExtended);
        // The first allocation made from here is the spin lock of the semaphore. When it fails,
        // the constructor reports -52000 instead of throwing.
        qxbench::failNthAllocation(1);
        tSemaphore semaphore(1, status);
        EXPECT_EQ(status.code, -52000);
        EXPECT_STREQ(status.getFileName(), kSynchronization);
        EXPECT_EQ(status.getLineNumber(), 2159u);
    }
    {
        // The fault hit one allocation only, so the same construction now succeeds and holds
        // memory until the end of the scope, which the final count relies on.
        tALStatus status;
        tSemaphore semaphore(1, status);
        EXPECT_EQ(status.code, 0);
        EXPECT_GT(qxbench::liveAllocations(), live);
    }
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

TEST_F(tSemaphoreTest, TheUnsupportedFormOnlyReports) {
    const auto live = qxbench::liveAllocations();
    {
        tALStatus status(tALStatus::kExtended);
        tSemaphore semaphore(1, 2, 3, 4, status);
        EXPECT_EQ(status.code, -52002);
        EXPECT_STREQ(status.getFileName(), "qxadub/protons/synchronization/tSemaphore");
        EXPECT_EQ(status.getLineNumber(), 255u);
        EXPECT_EQ(qxbench::liveAllocations(), live);  // no spin lock was made
    }
    tALStatus warned;
    // A warning on entry does not shield the caller: the error of the unsupported form replaces
    // it, as errors replace warnings elsewhere.
    warned.code = +52012;
    tSemaphore semaphore(1, 0, 0, 0, warned);
    EXPECT_EQ(warned.code, -52002);
}

// ---- Recursive mutex and its guard ----------------------------------------------------------------

using tRecursiveLockTest = qxtest::tBenchTest;

TEST_F(tRecursiveLockTest, TheOwnerTakesItAgainAndFreesItAfterAsManyReleases) {
    const auto live = qxbench::liveAllocations();
    tALStatus status;
    tADUBMutex* mutex = new (status) tADUBMutex(status);
    ASSERT_NE(mutex, nullptr);
    ASSERT_EQ(status.code, 0);

    // Atomic because the other thread may set it while this one reads it.
    std::atomic<bool> taken{false};
    // Declared outside the guard's scope because it must be joined after the mutex is free. A join
    // inside the scope would deadlock, with the other thread waiting for the mutex held here.
    std::thread other;
    {
        tAutoLock<tADUBMutex> outer(*mutex);
        { tAutoLock<tADUBMutex> inner(*mutex); }
        // Released once of twice: still owned here, so another thread has to wait.
        other = std::thread([&] {
            tAutoLock<tADUBMutex> guard(*mutex);
            taken = true;
        });
        // The flag proves something only once the other thread is seen waiting. Checked earlier,
        // false could simply mean that the thread had not run yet.
        EXPECT_TRUE(qxtest::awaitBlockedLockWaiters(1)) << "the other thread never waited for the mutex";
        EXPECT_FALSE(taken);
    }
    other.join();
    EXPECT_TRUE(taken);
    // Free again: this thread takes it at once.
    { tAutoLock<tADUBMutex> again(*mutex); }
    delete mutex;
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

TEST_F(tRecursiveLockTest, CreationFailuresReportWhereTheyHappen) {
    struct tCase {
        std::uint64_t failingAllocation;  // 0: none, the status holds an error on entry
        bool made;
        std::int32_t code;
        const char* file;
        std::uint32_t line;
    };
    // Allocation 1 is the mutex object itself, so new answers null. Allocation 2 happens inside
    // the constructor: the pointer is valid and only the status tells that the mutex is unusable.
    // An error on entry stops creation before memory is asked for.
    const tCase cases[] = {
        {1, false, -52000, "qxadub/quarks/memory", 594},
        {2, true, -52000, kSynchronization, 884},
        {0, false, -50150, "", 0},
    };
    const auto live = qxbench::liveAllocations();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "failing allocation " << c.failingAllocation);
        tALStatus status(tALStatus::kExtended);
        if (c.failingAllocation != 0) qxbench::failNthAllocation(c.failingAllocation);
        else status.code = -50150;
        tADUBMutex* mutex = new (status) tADUBMutex(status);
        EXPECT_EQ(mutex != nullptr, c.made);
        EXPECT_EQ(status.code, c.code);
        EXPECT_STREQ(status.getFileName(), c.file);
        EXPECT_EQ(status.getLineNumber(), c.line);
        if (c.failingAllocation == 0) {
            EXPECT_EQ(qxbench::allocationAttempts(), 0u);
        }
        // Deleting null does nothing, so the cases that made no object need no branch.
        delete mutex;
        // Faults are dropped between cases so that one case cannot fail an allocation of the next.
        qxbench::clearAllocationFaults();
    }
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

}  // namespace
