// Internal to the platform layer: the lock kind of sync object. A free lock is taken and given back
// with one atomic exchange each, as a kernel lock would be; only a thread that finds it held waits on
// the host condition, and only then does the release wake anyone.
#pragma once

#include <qx/dub/sync.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace qxdub {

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
    // Takes the lock when it is free.
    bool tryTake(std::thread::id self);

    std::mutex guard_;
    std::condition_variable released_;
    std::atomic<bool> held_{false};
    std::atomic<std::thread::id> owner_{};
    std::atomic<std::uint32_t> waiters_{0};  // threads that found the lock held and wait for it
};

}  // namespace qxdub
