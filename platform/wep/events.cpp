// Single-use events. All events share one host lock and one condition variable: a release or an
// interruption wakes every waiter, and each looks at its own event. Timed waits run on the hand
// clock: each look moves it by the waste step, so a time-out passes without real waiting.
#include "../bench/lockDiscipline.h"
#include "../dub/interruptQueue.h"
#include "kernelBench.h"

#include <qx/bench/clock.h>
#include <qx/bench/kernelLayer.h>
#include <qx/bench/testbench.h>
#include <qx/wep/wepEvent.h>
#include <qx/wep/wepSync.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Written by the initialize function and compared before each wait or release; an event with
// another value is refused with a recorded failure.
constexpr std::uint32_t kInitialized = 0x45564E54;
constexpr std::uint64_t kDefaultWatchdogMilliseconds = 10000;
constexpr std::uint64_t kNanosecondsPerMillisecond = 1000000;

std::mutex gLock;
std::condition_variable gChanged;
// An entry stays until an interruptible wait of that thread consumes it or a reset clears it, so
// an interrupt sent before the wait begins still takes effect. A thread may be listed more than
// once.
std::vector<std::uint64_t> gPendingInterrupts;  // thread identifiers
// Threads now inside the loop of waitFor, timed waits included.
std::size_t gBlocked = 0;
std::uint64_t gWatchdogMilliseconds = kDefaultWatchdogMilliseconds;

// Consumes one entry, so two interrupts end two waits. The caller must hold gLock.
bool takeInterrupt(std::uint64_t thread) {
    auto it = std::find(gPendingInterrupts.begin(), gPendingInterrupts.end(), thread);
    if (it == gPendingInterrupts.end()) return false;
    gPendingInterrupts.erase(it);
    return true;
}

// What sets the four public waits apart. The time-out and its callback matter only when timed is
// set.
struct tWait {
    bool interruptible;
    bool timed;
    std::uint32_t timeoutMilliseconds;
    const nQXWEP_tTimeoutCallback* onTimeout;
};

// Looks at the event until one of four outcomes applies, tested in this order: released,
// interrupted, timed out, abandoned. If a release and an interrupt are both present, the release
// wins and the interrupt stays pending for a later wait.
std::int32_t waitFor(nQXWEP_tSingleUseEvent* event, const tWait& wait) {
    qxbench::detail::noteBlockingCall("event wait");
    const std::uint64_t self = nQXWEP100_getThreadID();
    // Lies on the bench's clock: a time-out of 5 ms puts it 5000000 ns after the current reading.
    // giveUp below is real time and ends a wait that nothing else ends.
    const std::uint64_t deadline =
        qxbench::clockNanoseconds() + std::uint64_t{wait.timeoutMilliseconds} * kNanosecondsPerMillisecond;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(gWatchdogMilliseconds);
    bool expired = false;
    // The thread takes the interrupts waiting for a processor before it sleeps (a timed wait takes
    // them at each step of the clock): the event may be one that their handlers release.
    if (!wait.timed) qxbench::detail::deliverWhileWaiting();

    // Taken only after the interrupts were delivered, because a handler that releases an event
    // needs this same lock.
    std::unique_lock<std::mutex> guard(gLock);
    if (event == nullptr || event->check != kInitialized) {
        qxbench::reportFailure("wait on an event that was never initialized");
        return nQXWEP_kEventAbandoned;
    }
    ++gBlocked;
    std::int32_t result;
    for (;;) {
        // Comes first on every pass, also on the one after the time-out callback. An event
        // released by that callback therefore counts as released, not as timed out.
        if (event->released != 0) {
            result = nQXWEP_kEventReleased;
            break;
        }
        if (wait.interruptible && takeInterrupt(self)) {
            result = nQXWEP_kEventInterrupted;
            break;
        }
        // Reached only on the pass after the callback has run, when the event is still not
        // released.
        if (expired) {
            result = nQXWEP_kEventTimedOut;
            break;
        }
        // With a time-out of 0 the deadline is due on the first look, yet a released event or a
        // pending interrupt is still reported ahead of it.
        if (wait.timed && qxbench::clockNanoseconds() >= deadline) {
            // The callback releases the event in the usual case; it takes locks of its own.
            expired = true;
            guard.unlock();
            if (wait.onTimeout != nullptr && wait.onTimeout->callback != nullptr)
                wait.onTimeout->callback(wait.onTimeout->context);
            guard.lock();
            continue;
        }
        // Applies to timed waits too, in case the bench's clock does not reach the deadline.
        if (std::chrono::steady_clock::now() >= giveUp) {
            result = nQXWEP_kEventAbandoned;
            break;
        }
        // A timed wait does not sleep on gChanged, since its own looks are what moves the clock.
        // The lock is dropped meanwhile so that other threads can release the event.
        if (wait.timed) {
            guard.unlock();
            qxbench::wasteTime();
            std::this_thread::yield();
            guard.lock();
        } else {
            // The wait gives up the lock and sleeps in one step, so a release between the check
            // above and the sleep is not missed. Waking for another event's release just leads to
            // another look.
            gChanged.wait_until(guard, giveUp);
        }
    }
    --gBlocked;
    guard.unlock();
    if (result == nQXWEP_kEventAbandoned)
        qxbench::reportFailure("event wait abandoned: not released within %llu ms of real time",
                               static_cast<unsigned long long>(gWatchdogMilliseconds));
    return result;
}

}  // namespace

extern "C" {

// Also makes an event that was already released usable again, since the flag goes back to 0.
void nQXWEP100_initializeSingleUseEvent(nQXWEP_tSingleUseEvent* event) {
    if (event == nullptr) {
        qxbench::reportFailure("initialize of a null event");
        return;
    }
    std::lock_guard<std::mutex> guard(gLock);
    event->check = kInitialized;
    event->released = 0;
}

// The flag stays set, so a wait that begins after the release returns at once and a second release
// changes nothing. Waiters are notified after the lock is dropped, so a woken thread need not
// block on it again.
void nQXWEP100_releaseSingleUseEvent(nQXWEP_tSingleUseEvent* event) {
    {
        std::lock_guard<std::mutex> guard(gLock);
        if (event == nullptr || event->check != kInitialized) {
            qxbench::reportFailure("release of an event that was never initialized");
            return;
        }
        event->released = 1;
    }
    gChanged.notify_all();
}

std::int32_t nQXWEP100_waitForSingleUseEvent(nQXWEP_tSingleUseEvent* event) {
    // Neither interruptible nor timed: only a release or the watchdog ends this wait, and an
    // interrupt for the thread stays pending.
    return waitFor(event, {false, false, 0, nullptr});
}

std::int32_t nQXWEP100_waitForSingleUseEventInterruptible(nQXWEP_tSingleUseEvent* event) {
    return waitFor(event, {true, false, 0, nullptr});
}

std::int32_t nQXWEP100_waitForSingleUseEventTimeout(nQXWEP_tSingleUseEvent* event, std::uint32_t timeoutMilliseconds,
                                                    const nQXWEP_tTimeoutCallback* onTimeout) {
    return waitFor(event, {false, true, timeoutMilliseconds, onTimeout});
}

std::int32_t nQXWEP100_waitForSingleUseEventTimeoutInterruptible(nQXWEP_tSingleUseEvent* event,
                                                                 std::uint32_t timeoutMilliseconds,
                                                                 const nQXWEP_tTimeoutCallback* onTimeout) {
    return waitFor(event, {true, true, timeoutMilliseconds, onTimeout});
}
}

namespace qxbench {

void interruptThread(std::uint64_t threadID) {
    {
        std::lock_guard<std::mutex> guard(gLock);
        gPendingInterrupts.push_back(threadID);
    }
    gChanged.notify_all();
}

// A waiter is counted once its event has passed the initialization check, and until its outcome is
// decided.
std::size_t blockedEventWaiters() {
    std::lock_guard<std::mutex> guard(gLock);
    return gBlocked;
}

// Applies to waits that start afterwards, because waitFor works out its limit once on entry.
void setEventWatchdog(std::uint64_t milliseconds) {
    std::lock_guard<std::mutex> guard(gLock);
    gWatchdogMilliseconds = milliseconds;
}

// Leaves gBlocked alone: waits in progress lower it themselves, and a count set to 0 under them
// would wrap around.
void detail::resetEventSwitches() {
    std::lock_guard<std::mutex> guard(gLock);
    gPendingInterrupts.clear();
    gWatchdogMilliseconds = kDefaultWatchdogMilliseconds;
}

}  // namespace qxbench
