/*
 * Exercises the checks the bench makes on lock use: blocking while a spin lock is held, and taking
 * locks against an order seen earlier. The tests make real lock, event and thread calls on one
 * thread, then collect what was recorded through qxbench::takeFailures. Taking the failures also
 * empties the record, so each check sees only what happened since the previous one.
 */
#include "tKernelTest.h"

#include <qx/wep/wepEvent.h>
#include <qx/wep/wepSync.h>
#include <qx/wep/wepThread.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using tLockDiscipline = qxtest::tKernelTest;

struct tBlockingCall {
    const char* name;
    std::function<void()> call;
};

std::int32_t returnAtOnce(void*) { return 0; }

// Each entry creates and destroys what it uses, so a test can run it repeatedly, with or without a
// lock held.
const std::vector<tBlockingCall>& blockingCalls() {
    static const std::vector<tBlockingCall> calls = {
        {"mutex",
         [] {
             nQXWEP_tMutex* mutex = nQXWEP150_createMutex();
             nQXWEP150_acquireMutex(mutex);
             nQXWEP150_releaseMutex(mutex);
             nQXWEP150_destroyMutex(mutex);
         }},
        {"event wait",
         [] {
             nQXWEP_tSingleUseEvent event;
             nQXWEP100_initializeSingleUseEvent(&event);
             // Released before the wait, so the wait has nothing to wait for; the call itself is
             // what must be recorded, not an actual sleep.
             nQXWEP100_releaseSingleUseEvent(&event);
             nQXWEP100_waitForSingleUseEventTimeout(&event, 1, nullptr);
         }},
        {"thread join",
         [] {
             // The record lives on this stack frame, so the join must come before the lambda
             // returns.
             nQXWEP_tThreadRecord record{&returnAtOnce, nullptr, nullptr, 0};
             nQXWEP250_createNamedThread(&record, "join");
             nQXWEP200_joinThread(&record);
         }},
    };
    return calls;
}

TEST_F(tLockDiscipline, BlockingWhileHoldingASpinLockIsRecorded) {
    nQXWEP_tSpinLock* lock = nQXWEP100_createSpinLock();
    for (const tBlockingCall& blocking : blockingCalls()) {
        SCOPED_TRACE(blocking.name);
        nQXWEP100_acquireSpinLockDPC(lock);
        blocking.call();
        nQXWEP100_releaseSpinLockDPC(lock);
        const std::uint64_t state = nQXWEP110_acquireSpinLockInterrupt(lock);
        blocking.call();
        nQXWEP110_releaseSpinLockInterrupt(lock, state);
        const auto failures = qxbench::takeFailures();
        // One failure for each way of holding the lock, DPC and interrupt. The assert also guards
        // the index into failures below.
        ASSERT_EQ(failures.size(), 2u);
        EXPECT_NE(failures[0].find("while holding a spin lock"), std::string::npos) << failures[0];

        blocking.call();  // no spin lock held any more
        EXPECT_TRUE(qxbench::takeFailures().empty());
    }
    nQXWEP100_destroySpinLock(lock);
}

TEST_F(tLockDiscipline, ReleasingAnEventUnderASpinLockIsAllowed) {
    nQXWEP_tSpinLock* lock = nQXWEP100_createSpinLock();
    nQXWEP_tSingleUseEvent event;
    nQXWEP100_initializeSingleUseEvent(&event);
    const std::uint64_t state = nQXWEP110_acquireSpinLockInterrupt(lock);
    nQXWEP100_releaseSingleUseEvent(&event);
    nQXWEP110_releaseSpinLockInterrupt(lock, state);
    // The wait comes after the lock is released, since waiting under it would itself be recorded.
    EXPECT_EQ(nQXWEP100_waitForSingleUseEvent(&event), nQXWEP_kEventReleased);
    nQXWEP100_destroySpinLock(lock);
}

// Locks are taken by name in each step, a step holding all its locks at once; a step that takes
// locks against the order the earlier steps showed is recorded, whatever kind the locks are.
TEST_F(tLockDiscipline, TakingLocksAgainstAnOrderSeenBeforeIsRecorded) {
    struct tCase {
        const char* name;
        // The letters a to d pick spin[0] to spin[3], and M picks the mutex.
        std::vector<std::string> steps;  // each step: the locks taken, in order, then released
        std::size_t failingStep;         // 0: none
    };
    // In the third-lock case, "ab" and "bc" together put a before c, so "ca" fails at step 3
    // although a and c were never held together before.
    const tCase cases[] = {
        {"the same order again", {"ab", "ab", "a", "b"}, 0},
        {"inverted", {"ab", "ba"}, 2},
        {"inverted through a third lock", {"ab", "bc", "ca"}, 3},
        {"mutex before spin lock, then inverted", {"Ma", "aM"}, 2},
        {"unrelated locks in any order", {"ab", "cd", "dc"}, 3},
        {"three at once, in order", {"abc", "ac", "bc"}, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh locks for each case, so an order shown by one case does not count in the next.
        nQXWEP_tSpinLock* spin[4] = {nQXWEP100_createSpinLock(), nQXWEP100_createSpinLock(),
                                     nQXWEP100_createSpinLock(), nQXWEP100_createSpinLock()};
        nQXWEP_tMutex* mutex = nQXWEP150_createMutex();
        for (std::size_t step = 0; step < c.steps.size(); ++step) {
            const std::string& locks = c.steps[step];
            for (char name : locks) {
                if (name == 'M') nQXWEP150_acquireMutex(mutex);
                else nQXWEP100_acquireSpinLockDPC(spin[name - 'a']);
            }
            for (auto name = locks.rbegin(); name != locks.rend(); ++name) {
                if (*name == 'M') nQXWEP150_releaseMutex(mutex);
                else nQXWEP100_releaseSpinLockDPC(spin[*name - 'a']);
            }
            // For "aM" this holds both a blocking and an order failure; dropping the first kind
            // leaves the one the case counts.
            std::vector<std::string> failures = qxbench::takeFailures();
            // A mutex taken under a spin lock is also recorded as blocking.
            std::erase_if(failures,
                          [](const std::string& f) { return f.find("while holding") != std::string::npos; });
            // failingStep counts from 1, so 0 never matches and every step must then be free of
            // order failures.
            if (step + 1 == c.failingStep) {
                ASSERT_EQ(failures.size(), 1u) << "step " << step + 1;
                EXPECT_NE(failures[0].find("out of lock order"), std::string::npos) << failures[0];
            } else {
                // The message is built only when the expectation fails, so front() is not called
                // on an empty vector.
                EXPECT_TRUE(failures.empty()) << "step " << step + 1 << ": " << failures.front();
            }
        }
        for (nQXWEP_tSpinLock* lock : spin) nQXWEP100_destroySpinLock(lock);
        nQXWEP150_destroyMutex(mutex);
    }
}

// A destroyed lock leaves no order behind, even when a new lock takes its memory.
TEST_F(tLockDiscipline, ADestroyedLockIsForgotten) {
    nQXWEP_tSpinLock* first = nQXWEP100_createSpinLock();
    for (int round = 0; round < 3; ++round) {
        nQXWEP_tSpinLock* second = nQXWEP100_createSpinLock();
        // Rounds 0 and 2 take first before second, round 1 the reverse. If second gets the same
        // address again, an order left over from round 0 would make round 1 look inverted.
        nQXWEP100_acquireSpinLockDPC(round % 2 == 0 ? first : second);
        nQXWEP100_acquireSpinLockDPC(round % 2 == 0 ? second : first);
        nQXWEP100_releaseSpinLockDPC(first);
        nQXWEP100_releaseSpinLockDPC(second);
        nQXWEP100_destroySpinLock(second);
    }
    nQXWEP100_destroySpinLock(first);
    EXPECT_TRUE(qxbench::takeFailures().empty());
}

}  // namespace
