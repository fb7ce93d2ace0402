// How the watchdog's operations reach its registers and its observers: the primitive and the
// interrupt handler program the hardware only through this face.
//
// Slots: 0-1 destructors, 2 notifyObservers, 3 setTimerRunning, 4 setTimeout, 5
// programExpirationStates, 6 kick, 7 clear, 8 applySelector, 9 disable, 10 getEntryCount. Entries come
// port groups first, then the two PFI groups; an entry count is not read where the strategy knows
// its own.
#pragma once

#include "qxadub/protons/containers/tVector.h"
#include "source/qxkavp/kdx3/cdio/iKDX3WatchdogObserver.h"
#include "source/qxkavp/kdx3/cdio/tWatchdogExpirationEntry.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class iWatchdogProgrammingStrategy {
public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tObservers = nQXVEXOR100::nQXADUB000::tVector<iKDX3WatchdogObserver*>;
    using tLineCounts = nQXVEXOR100::nQXADUB000::tVector<std::uint32_t>;

    virtual ~iWatchdogProgrammingStrategy() = default;

    // 2: the action and drive masks of the entries, to each observer of its line kind.
    virtual void notifyObservers(const tWatchdogExpirationEntry* entries, std::uint32_t count,
                                 const tObservers& observers, const tLineCounts& lineCounts,
                                 const tObservers& extraPortObservers, const tObservers& extraPFIObservers,
                                 tStatus2& status) = 0;
    // 3
    virtual void setTimerRunning(bool run, tStatus2& status) = 0;
    // 4
    virtual void setTimeout(std::uint32_t count, tStatus2& status) = 0;
    // 5
    virtual void programExpirationStates(const tWatchdogExpirationEntry* entries, std::uint32_t count,
                                         tStatus2& status) = 0;
    // 6
    virtual void kick(tStatus2& status) = 0;
    // 7
    virtual void clear(tStatus2& status) = 0;
    // 8
    virtual void applySelector(std::uint32_t selector, tStatus2& status) = 0;
    // 9
    virtual void disable(tStatus2& status) = 0;
    // 10: entries the watchdog takes; 0 on an error status.
    virtual std::uint32_t getEntryCount(tStatus2& status) = 0;
};

}  // namespace nQXVEXOP100
