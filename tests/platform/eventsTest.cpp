/*
 * Checks the ways a wait on a single-use event can end: released, timed out, interrupted, or
 * abandoned and recorded. A table of wait forms lets one test body run over several calls and skip
 * those that cannot end that way. Timed waits run on the bench's hand clock, which the waiter
 * moves itself in waste steps unless the step is set to 0. Tests with a second thread wait until
 * it is blocked before they release, interrupt or advance the clock. An event has to be
 * initialized before it is released or waited on.
 */
#include "tKernelTest.h"

#include <qx/wep/wepEvent.h>
#include <qx/wep/wepSync.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

using tEvents = qxtest::tKernelTest;
using qxbench::clockNanoseconds;

// The hand clock counts nanoseconds and the waits take milliseconds: a 5 ms time-out ends at 5 *
// kMs = 5000000.
constexpr std::uint64_t kMs = 1000000;

// A time-out callback that counts its runs, remembers its thread and may release the event.
struct tExpiry {
    nQXWEP_tSingleUseEvent* event = nullptr;
    // Decides how an expired wait ends: released when true, timed out when false.
    bool releases = true;
    std::atomic<int> runs{0};
    std::atomic<std::uint64_t> thread{0};
    // Hands run the address of this object as its context, so the object has to stay in place
    // until the wait returns; the atomic members keep it from being copied.
    nQXWEP_tTimeoutCallback callback{&tExpiry::run, this};
    static void run(void* context) {
        auto* self = static_cast<tExpiry*>(context);
        ++self->runs;
        self->thread = nQXWEP100_getThreadID();
        if (self->releases) nQXWEP100_releaseSingleUseEvent(self->event);
    }
};

// Gives the four waits one signature. The flags let a test skip the forms that cannot expire or be
// interrupted, and the forms without a time-out ignore the milliseconds and the callback.
struct tForm {
    const char* name;
    bool interruptible;
    bool timed;
    std::function<std::int32_t(nQXWEP_tSingleUseEvent*, std::uint32_t, tExpiry&)> wait;
};

const tForm kForms[] = {
    {"plain", false, false,
     [](nQXWEP_tSingleUseEvent* e, std::uint32_t, tExpiry&) { return nQXWEP100_waitForSingleUseEvent(e); }},
    {"interruptible", true, false,
     [](nQXWEP_tSingleUseEvent* e, std::uint32_t, tExpiry&) {
         return nQXWEP100_waitForSingleUseEventInterruptible(e);
     }},
    {"timeout", false, true,
     [](nQXWEP_tSingleUseEvent* e, std::uint32_t ms, tExpiry& x) {
         return nQXWEP100_waitForSingleUseEventTimeout(e, ms, &x.callback);
     }},
    {"timeout interruptible", true, true,
     [](nQXWEP_tSingleUseEvent* e, std::uint32_t ms, tExpiry& x) {
         return nQXWEP100_waitForSingleUseEventTimeoutInterruptible(e, ms, &x.callback);
     }},
};

TEST_F(tEvents, ReleasedEventEndsEveryWaitAtOnce) {
    for (const tForm& form : kForms) {
        SCOPED_TRACE(form.name);
        nQXWEP_tSingleUseEvent event;
        nQXWEP100_initializeSingleUseEvent(&event);
        tExpiry expiry;
        expiry.event = &event;
        nQXWEP100_releaseSingleUseEvent(&event);
        const std::uint64_t before = clockNanoseconds();
        // A release counts before the deadline: even a time-out of 0 reports the release and
        // leaves the callback alone.
        EXPECT_EQ(form.wait(&event, 0, expiry), nQXWEP_kEventReleased);
        EXPECT_EQ(clockNanoseconds(), before);
        EXPECT_EQ(expiry.runs, 0);
    }
}

TEST_F(tEvents, ReleaseFromAnotherThreadEndsABlockedWait) {
    for (const tForm& form : kForms) {
        SCOPED_TRACE(form.name);
        nQXWEP_tSingleUseEvent event;
        nQXWEP100_initializeSingleUseEvent(&event);
        tExpiry expiry;
        expiry.event = &event;
        std::int32_t result = 99;
        std::thread waiter([&] { result = form.wait(&event, 600000, expiry); });
        // Without this the release could come first, and the wait would find a released event as
        // in the test above.
        ASSERT_TRUE(qxtest::awaitBlockedWaiters(1));
        nQXWEP100_releaseSingleUseEvent(&event);
        waiter.join();
        EXPECT_EQ(result, nQXWEP_kEventReleased);
        EXPECT_EQ(expiry.runs, 0);
    }
}

TEST_F(tEvents, TimeOutOnTheHandClockRunsTheCallbackOnceAndItReleasesTheEvent) {
    for (const tForm& form : kForms) {
        if (!form.timed) continue;
        SCOPED_TRACE(form.name);
        // The bounds below count from 0, and a form run before this one leaves the clock at 5 ms
        // or more.
        qxbench::resetClock();
        nQXWEP_tSingleUseEvent event;
        nQXWEP100_initializeSingleUseEvent(&event);
        tExpiry expiry;
        expiry.event = &event;
        // Reports a release although the deadline passed, because the callback released the event
        // during the wait.
        EXPECT_EQ(form.wait(&event, 5, expiry), nQXWEP_kEventReleased);
        EXPECT_EQ(expiry.runs, 1);
        EXPECT_EQ(expiry.thread, nQXWEP100_getThreadID());
        // The wait moved the clock in waste steps up to the deadline, and no further.
        EXPECT_GE(clockNanoseconds(), 5 * kMs);
        EXPECT_LT(clockNanoseconds(), 5 * kMs + 2 * qxbench::wasteStep());
    }
}

TEST_F(tEvents, TimeOutWithoutAReleaseEndsTheWaitAsTimedOut) {
    nQXWEP_tSingleUseEvent event;
    nQXWEP100_initializeSingleUseEvent(&event);
    tExpiry expiry;
    expiry.event = &event;
    expiry.releases = false;
    EXPECT_EQ(nQXWEP100_waitForSingleUseEventTimeout(&event, 2, &expiry.callback), nQXWEP_kEventTimedOut);
    EXPECT_EQ(expiry.runs, 1);
    // A null callback is allowed; the event is still unreleased, so it can be waited on again.
    EXPECT_EQ(nQXWEP100_waitForSingleUseEventTimeoutInterruptible(&event, 0, nullptr), nQXWEP_kEventTimedOut);
}

TEST_F(tEvents, ClockAdvancedByTheTestEndsATimedWait) {
    qxbench::setWasteStep(0);  // the waiter no longer moves the clock itself
    nQXWEP_tSingleUseEvent event;
    nQXWEP100_initializeSingleUseEvent(&event);
    tExpiry expiry;
    expiry.event = &event;
    std::int32_t result = 99;
    std::uint64_t waiterID = 0;
    std::thread waiter([&] {
        waiterID = nQXWEP100_getThreadID();
        result = nQXWEP100_waitForSingleUseEventTimeout(&event, 10, &expiry.callback);
    });
    ASSERT_TRUE(qxtest::awaitBlockedWaiters(1));
    // The waiter steps the clock (by nothing) after each look at its deadline: two steps after the
    // advance mean that it has compared the advanced clock with its deadline at least once.
    const std::thread::id self = std::this_thread::get_id();
    std::atomic<int> looks{0};
    const std::uint64_t listener = qxbench::addClockListener([&](std::uint64_t) {
        // The advance below comes from the test's own thread and must not pass for a look by the
        // waiter.
        if (std::this_thread::get_id() != self) ++looks;
    });
    qxbench::advanceClock(9 * kMs);
    // Reset after the advance, so that looks at the earlier clock do not count.
    looks = 0;
    EXPECT_TRUE(qxtest::eventually([&] { return looks.load() >= 2; }));
    qxbench::removeClockListener(listener);
    EXPECT_EQ(expiry.runs, 0);
    // 9 + 1 = 10 ms: reaching the deadline exactly is enough.
    qxbench::advanceClock(1 * kMs);
    waiter.join();
    EXPECT_EQ(result, nQXWEP_kEventReleased);
    EXPECT_EQ(expiry.runs, 1);
    EXPECT_EQ(expiry.thread, waiterID);
}

TEST_F(tEvents, InterruptionEndsABlockedInterruptibleWait) {
    for (const tForm& form : kForms) {
        if (!form.interruptible) continue;
        SCOPED_TRACE(form.name);
        nQXWEP_tSingleUseEvent event;
        nQXWEP100_initializeSingleUseEvent(&event);
        tExpiry expiry;
        expiry.event = &event;
        // Atomic because this thread reads it while the waiter still runs; it is set before the
        // wait, so it is valid once the waiter is blocked.
        std::atomic<std::uint64_t> waiterID{0};
        std::int32_t result = 99;
        std::thread waiter([&] {
            waiterID = nQXWEP100_getThreadID();
            result = form.wait(&event, 600000, expiry);
        });
        ASSERT_TRUE(qxtest::awaitBlockedWaiters(1));
        qxbench::interruptThread(waiterID);
        waiter.join();
        EXPECT_EQ(result, nQXWEP_kEventInterrupted);
        EXPECT_EQ(expiry.runs, 0);
    }
}

TEST_F(tEvents, InterruptionWaitsForTheNextInterruptibleWaitOfItsThread) {
    nQXWEP_tSingleUseEvent released;
    nQXWEP100_initializeSingleUseEvent(&released);
    nQXWEP100_releaseSingleUseEvent(&released);
    nQXWEP_tSingleUseEvent pending;
    nQXWEP100_initializeSingleUseEvent(&pending);

    // No wait is in progress, so the interruption stays pending for this thread.
    qxbench::interruptThread(nQXWEP100_getThreadID());
    EXPECT_EQ(nQXWEP100_waitForSingleUseEvent(&released), nQXWEP_kEventReleased);  // not interruptible
    EXPECT_EQ(nQXWEP100_waitForSingleUseEventInterruptible(&pending), nQXWEP_kEventInterrupted);
    // Taken by that wait: the next one waits again.
    EXPECT_EQ(nQXWEP100_waitForSingleUseEventTimeoutInterruptible(&pending, 1, nullptr), nQXWEP_kEventTimedOut);
}

TEST_F(tEvents, WaitThatNobodyReleasesIsAbandonedAndRecorded) {
    qxbench::setEventWatchdog(20);
    nQXWEP_tSingleUseEvent event;
    nQXWEP100_initializeSingleUseEvent(&event);
    EXPECT_EQ(nQXWEP100_waitForSingleUseEvent(&event), nQXWEP_kEventAbandoned);
    const auto failures = qxbench::takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("abandoned"), std::string::npos) << failures[0];
}

TEST_F(tEvents, EventThatWasNeverInitializedIsRecorded) {
    nQXWEP_tSingleUseEvent event{};
    nQXWEP100_releaseSingleUseEvent(&event);
    EXPECT_EQ(nQXWEP100_waitForSingleUseEventTimeout(&event, 1, nullptr), nQXWEP_kEventAbandoned);
    // One failure for the release and one for the wait.
    EXPECT_EQ(qxbench::takeFailures().size(), 2u);
}

}  // namespace
