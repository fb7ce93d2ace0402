// Static digital library: the watchdog resource its watchdog supervisor drives. The supervisor
// starts and stops the timer, sets its timeout, hands the expiration states of every line group
// (the port's groups first, then the two PFI groups), kicks it, clears an expiration and chooses the
// selector; reset puts the watchdog back to stopped, no selector, no expiration, every line without
// an expiration state.
//
// Slots: 0-1 destructors, 2 setRunning, 3 setTimeout, 4 setExpirationStates, 5 kick, 6
// clearExpiration, 7 isExpired, 8 setSelector, 9 activateSelector, 10 deactivate, 11 reset. Every
// operation takes the status last and does nothing when it already holds an error.
// The module that implements the watchdog defines the destructor; the deleting destructor hands the
// memory back to the platform allocator, where the module builds every object.
#pragma once

#include <qx/dub/memory.h>
#include <qx/gyb/tWatchdogExpirationEntry.h>
#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXGYB000 {

class iWatchdogPrim {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    virtual ~iWatchdogPrim();
    static void operator delete(void* memory) noexcept { _memDelete(memory); }

    // 2: the timer runs (true) or stops.
    virtual void setRunning(bool run, tStatus2& status) = 0;
    // 3: the count the timer runs down from at each start and kick.
    virtual void setTimeout(std::uint32_t count, tStatus2& status) = 0;
    // 4: count entries, the port's groups then the two PFI groups.
    virtual void setExpirationStates(const tWatchdogExpirationEntry* entries, std::uint32_t count,
                                     tStatus2& status) = 0;
    // 5: restarts the countdown.
    virtual void kick(tStatus2& status) = 0;
    // 6: ends an expiration: the lines leave their safe states.
    virtual void clearExpiration(tStatus2& status) = 0;
    // 7: 1 while the watchdog has expired and the expiration was not cleared; 0 otherwise.
    virtual std::uint32_t isExpired(tStatus2& status) = 0;
    // 8, 9, 10
    virtual void setSelector(std::uint32_t selector, tStatus2& status) = 0;
    virtual void activateSelector(tStatus2& status) = 0;
    virtual void deactivate(tStatus2& status) = 0;
    // 11: the argument is the library's and not read.
    virtual void reset(std::uint32_t unused, tStatus2& status) = 0;
};

}  // namespace nQXGYB000
