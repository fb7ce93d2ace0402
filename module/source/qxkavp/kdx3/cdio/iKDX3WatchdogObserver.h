// Told by the watchdog interrupt handler when the watchdog expires, when its expiration is cleared,
// and which lines the expiration acts on (action: driven or tristated at expiry; drive: driven to a
// safe level). Expiry runs at deferred level: an observer only records it there.
//
// Slots: 0 onWatchdogExpired, 1 onWatchdogExpirationCleared, 2 setWatchdogLineMasks; the destructor
// follows.
#pragma once

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class iKDX3WatchdogObserver {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    virtual void onWatchdogExpired(tStatus2& status) = 0;
    virtual void onWatchdogExpirationCleared(tStatus2& status) = 0;
    virtual void setWatchdogLineMasks(std::uint32_t actionMask, std::uint32_t driveMask, tStatus2& status) = 0;

    virtual ~iKDX3WatchdogObserver() = default;
};

}  // namespace nQXVEXOP100
