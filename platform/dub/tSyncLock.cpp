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

std::int32_t tSyncLock::lock(std::uint32_t timeout, std::int32_t*) {
    std::unique_lock<std::mutex> guard(guard_);
    const auto self = std::this_thread::get_id();
    if (held_ && owner_ == self) {
        // Waiting for oneself would never end.
        qxbench::reportFailure("sync lock taken twice by one thread");
        return 0;
    }
    if (!waitOnHandClock(guard, released_, timeout, [this] { return !held_; })) return 0;
    held_ = true;
    owner_ = self;
    return 1;
}

void tSyncLock::unlock(std::int32_t*) {
    std::unique_lock<std::mutex> guard(guard_);
    if (!held_ || owner_ != std::this_thread::get_id()) {
        qxbench::reportFailure("sync lock released by a thread that does not hold it");
        return;
    }
    held_ = false;
    owner_ = std::thread::id{};
    guard.unlock();
    released_.notify_one();
}

}  // namespace qxdub
