#include "tSyncLock.h"

#include "handClockWait.h"

#include <qx/bench/testbench.h>

namespace qxdub {

tSyncLock::~tSyncLock() {
    if (owner_.load() != std::thread::id{}) qxbench::reportFailure("sync lock closed while held");
}

std::int32_t tSyncLock::wait(std::uint32_t, std::int32_t*) {
    qxbench::reportFailure("wait on a sync lock");
    return 0;
}

void tSyncLock::reset(std::int32_t*) { qxbench::reportFailure("reset of a sync lock"); }
void tSyncLock::signal(std::int32_t*) { qxbench::reportFailure("signal of a sync lock"); }

bool tSyncLock::tryTake(std::thread::id self) {
    std::thread::id expected{};
    return owner_.compare_exchange_strong(expected, self);
}

std::int32_t tSyncLock::lock(std::uint32_t timeout, std::int32_t*) {
    const auto self = std::this_thread::get_id();
    if (tryTake(self)) return 1;
    if (owner_.load() == self) {
        // Waiting for oneself would never end.
        qxbench::reportFailure("sync lock taken twice by one thread");
        return 0;
    }
    std::unique_lock<std::mutex> guard(guard_);
    // Counted before the next attempt: a release that frees the lock after this increment sees the
    // waiter and wakes it, one that freed it before lets the attempt succeed.
    waiters_.fetch_add(1);
    const bool taken = waitOnHandClock(guard, released_, timeout, qxbench::detail::tWaitKind::kLock,
                                       [this, self] { return tryTake(self); });
    waiters_.fetch_sub(1);
    return taken ? 1 : 0;
}

void tSyncLock::unlock(std::int32_t*) {
    std::thread::id expected = std::this_thread::get_id();
    if (!owner_.compare_exchange_strong(expected, std::thread::id{})) {
        qxbench::reportFailure("sync lock released by a thread that does not hold it");
        return;
    }
    if (waiters_.load() == 0) return;
    // Taking the guard orders this wake-up after a waiter that counted itself has gone to sleep.
    { std::lock_guard<std::mutex> ordered(guard_); }
    released_.notify_one();
}

}  // namespace qxdub
