// Internal to the platform layer: the lock kind of sync object.
#pragma once

#include <qx/dub/sync.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qxdub {

// A lock with an uncontended fast path: taking a free lock and releasing one nobody waits for are each
// one atomic operation on the owner word. Only a thread that finds the lock held goes to the host
// condition, and only a release that sees a waiter wakes it.
class tSyncLock final : public iSync {
public:
    tSyncLock() = default;
    ~tSyncLock() override;

    std::int32_t wait(std::uint32_t timeout, std::int32_t* status) override;
    void reset(std::int32_t* status) override;
    void signal(std::int32_t* status) override;
    std::int32_t lock(std::uint32_t timeout, std::int32_t* status) override;
    void unlock(std::int32_t* status) override;

private:
    bool tryTake(std::thread::id self);

    // The holder's id; a default id while the lock is free.
    std::atomic<std::thread::id> owner_{};
    // Threads blocked in lock(): a release wakes one only when this is not zero.
    std::atomic<std::uint32_t> waiters_{0};
    std::mutex guard_;
    std::condition_variable released_;
};

}  // namespace qxdub
