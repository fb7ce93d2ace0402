// Static digital library: the receiver of a watchdog's expiration interrupt, as the watchdog
// supervisor drives it. Installed and enabled, it tells the watchdog's observers of an expiry; the
// supervisor hands it the expiration states so that the observers learn which lines an expiry acts
// on, and clears an expiration through it.
//
// Slots: 0-1 destructors, 2 install, 3 remove, 4 enable, 5 disable, 6 publishLineMasks, 7
// clearExpiration. Every operation takes the status last and does nothing when it already holds an
// error.
// The module that implements the handler defines the destructor; the deleting destructor hands the
// memory back to the platform allocator, where the module builds every object.
#pragma once

#include <qx/dub/memory.h>
#include <qx/gyb/tWatchdogExpirationEntry.h>
#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXGYB000 {

class iWatchdogInterruptHandler {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    virtual ~iWatchdogInterruptHandler();
    static void operator delete(void* memory) noexcept { _memDelete(memory); }

    // 2, 3: the handler enters (leaves) the interrupt path of the watchdog's source.
    virtual void install(tStatus2& status) = 0;
    virtual void remove(tStatus2& status) = 0;
    // 4, 5: the source is acknowledged and enabled (disabled).
    virtual void enable(tStatus2& status) = 0;
    virtual void disable(tStatus2& status) = 0;
    // 6: count entries, the port's groups then the two PFI groups.
    virtual void publishLineMasks(const tWatchdogExpirationEntry* entries, std::uint32_t count, tStatus2& status) = 0;
    // 7: ends an expiration and tells the observers.
    virtual void clearExpiration(tStatus2& status) = 0;
};

}  // namespace nQXGYB000
