// The KDX3 face of the watchdog interrupt handler: whether the watchdog has expired (1) and the
// expiration not yet been cleared. Slots: 0-1 destructors, 2 isExpired (0 on an error status).
#pragma once

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class iKDX3WatchdogInterruptHandler {
public:
    virtual ~iKDX3WatchdogInterruptHandler() = default;

    virtual std::uint32_t isExpired(nQXHLOG100::tStatus2& status) = 0;
};

}  // namespace nQXVEXOP100
