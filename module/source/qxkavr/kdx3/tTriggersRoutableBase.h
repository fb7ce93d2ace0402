// The watchdog-observer part of the triggers routable: while the board's watchdog has expired it
// refuses routes that would change the PFI lines its expiration acts on. It also carries the flag
// that route registration sets while it runs.
#pragma once

#include "source/qxkavp/kdx3/cdio/iKDX3WatchdogObserver.h"

#include <qx/vux/tGUID.h>

#include <atomic>
#include <cstdint>

namespace nQXVEXOR100 {

class tTriggersRoutableBase : public nQXVEXOP100::iKDX3WatchdogObserver {
public:
    explicit tTriggersRoutableBase(const nQXVUX100::tGUID& device)
        : device_(device), expired_(0), guardedLines_(0), registering_(0) {}

    // Each when the status holds no error: expired on, expired off, the action mask kept (bit i = PFI
    // line i; the drive mask is not kept).
    void onWatchdogExpired(tStatus2& status) override;
    void onWatchdogExpirationCleared(tStatus2& status) override;
    void setWatchdogLineMasks(std::uint32_t actionMask, std::uint32_t driveMask, tStatus2& status) override;

    void beginRouteRegistration() { registering_ = 1; }
    void endRouteRegistration() { registering_ = 0; }
    virtual bool isReservedTerminal(std::uint32_t key) const;

    std::uint32_t isExpired() const { return expired_.load(std::memory_order_acquire); }
    std::uint32_t guardedLines() const { return guardedLines_.load(std::memory_order_acquire); }
    bool isRegistering() const { return registering_ != 0; }

protected:
    nQXVUX100::tGUID device_;
    // Set by the watchdog handler at deferred level and by the watchdog supervisor, read by routes
    // on other threads.
    std::atomic<std::uint32_t> expired_;
    std::atomic<std::uint32_t> guardedLines_;
    std::uint8_t registering_;
};

}  // namespace nQXVEXOR100
