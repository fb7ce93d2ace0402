/*
 * An event built on a mutex and a condition variable, with timeouts measured on the hand clock.
 * signal() sets the state under the mutex and wakes the waiters, and wait() returns 1 when it
 * finds the state set and 0 otherwise. The lock operations of the interface report a failure.
 */
#include "tSyncEvent.h"

#include "handClockWait.h"

#include <qx/bench/executionLevel.h>
#include <qx/bench/testbench.h>

namespace qxdub {

std::int32_t tSyncEvent::wait(std::uint32_t timeout, std::int32_t*) {
    if (qxbench::executionLevel() != qxbench::tExecutionLevel::kThread) {
        // Blocking at deferred or interrupt level would hang the processor.
        qxbench::reportFailure("event wait above thread level");
        return 0;
    }
    std::unique_lock<std::mutex> guard(guard_);
    const bool signalled = waitOnHandClock(guard, signalled_, timeout, qxbench::detail::tWaitKind::kSyncEvent,
                                           [this] { return state_; });
    if (!signalled) return 0;
    // Cleared under the same guard that saw it set, so one signal lets a single waiter through
    // although notify_all wakes them all.
    if (!manualReset_) state_ = false;
    return 1;
}

void tSyncEvent::reset(std::int32_t*) {
    std::lock_guard<std::mutex> guard(guard_);
    state_ = false;
}

void tSyncEvent::signal(std::int32_t*) {
    {
        std::lock_guard<std::mutex> guard(guard_);
        state_ = true;
    }
    signalled_.notify_all();
}

std::int32_t tSyncEvent::lock(std::uint32_t, std::int32_t*) {
    qxbench::reportFailure("lock of a sync event");
    return 0;
}

void tSyncEvent::unlock(std::int32_t*) { qxbench::reportFailure("unlock of a sync event"); }

}  // namespace qxdub
