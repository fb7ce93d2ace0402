// Internal to the platform layer: the event kinds of sync object.
#pragma once

#include <qx/dub/sync.h>

#include <condition_variable>
#include <mutex>

namespace qxdub {

class tSyncEvent final : public iSync {
public:
    // manualReset: the event stays signalled until reset; otherwise a successful wait consumes it.
    explicit tSyncEvent(bool manualReset) : manualReset_(manualReset) {}

    std::int32_t wait(std::uint32_t timeout, std::int32_t* status) override;
    void reset(std::int32_t* status) override;
    void signal(std::int32_t* status) override;
    std::int32_t lock(std::uint32_t timeout, std::int32_t* status) override;
    void unlock(std::int32_t* status) override;

private:
    const bool manualReset_;
    std::mutex guard_;
    std::condition_variable signalled_;
    bool state_ = false;
};

}  // namespace qxdub
