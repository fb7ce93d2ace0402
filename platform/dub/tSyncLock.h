// Internal to the platform layer: the lock kind of sync object.
#pragma once

#include <qx/dub/sync.h>

#include <condition_variable>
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
    std::mutex guard_;
    std::condition_variable released_;
    bool held_ = false;
    std::thread::id owner_;
};

}  // namespace qxdub
