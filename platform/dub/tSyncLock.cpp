#include "tSyncLock.h"

#include "handClockWait.h"

#include <qx/bench/testbench.h>

namespace qxdub {

tSyncLock::~tSyncLock() {
    if (held_) qxbench::reportFailure("sync lock closed while held");
}

std::int32_t tSyncLock::wait(std::uint32_t, std::int32_t*) {
    qxbench::reportFailure("wait on a sync lock");
    return 0;
}

void tSyncLock::reset(std::int32_t*) {
    qxbench::reportFailure("reset of a sync lock");
}
void tSyncLock::signal(std::int32_t*) {
    qxbench::reportFailure("signal of a sync lock");
}

bool tSyncLock::tryTake(std::thread::id self) {
    bool expected = false;
    if (!held_.compare_exchange_strong(expected, true)) return false;
    // Read back only by this thread (its own misuse checks); others may see a stale identity, never
    // their own.
    owner_.store(self, std::memory_order_relaxed);
    return true;
}

std::int32_t tSyncLock::lock(std::uint32_t timeout, std::int32_t*) {
    const auto self = std::this_thread::get_id();
    if (tryTake(self)) return 1;
    // Only the holder itself ever finds its own identity here.
    if (owner_.load(std::memory_order_relaxed) == self) {
        // Waiting for oneself would never end.
        qxbench::reportFailure("sync lock taken twice by one thread");
        return 0;
    }
    std::unique_lock<std::mutex> guard(guard_);
    // Counted before the first try under the guard: a release that finds no waiter has freed the
    // lock before this try, which then takes it.
    waiters_.fetch_add(1);
    const bool taken = waitOnHandClock(guard, released_, timeout, [this, self] { return tryTake(self); });
    waiters_.fetch_sub(1);
    return taken ? 1 : 0;
}

void tSyncLock::unlock(std::int32_t*) {
    if (!held_.load(std::memory_order_relaxed) || owner_.load(std::memory_order_relaxed) != std::this_thread::get_id()) {
        qxbench::reportFailure("sync lock released by a thread that does not hold it");
        return;
    }
    owner_.store(std::thread::id{}, std::memory_order_relaxed);
    // Sequentially consistent with the waiters' count: either this release sees a waiter, or that
    // waiter's next try sees the lock free.
    held_.store(false);
    if (waiters_.load() == 0) return;
    // A waiter that holds the guard has yet to try or to sleep: once the guard is free it sleeps, and
    // the notification reaches it.
    { const std::lock_guard<std::mutex> guard(guard_); }
    released_.notify_one();
}

}  // namespace qxdub
