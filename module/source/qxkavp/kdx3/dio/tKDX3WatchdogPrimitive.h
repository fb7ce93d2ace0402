// The KDX3 watchdog as the static digital library's watchdog supervisor drives it. Every operation
// goes through the programming strategy; the interrupt handler (set by the subsystem after both are
// built) knows whether the watchdog has expired. While it has, the timer cannot be started again
// until the expiration is cleared.
//
// The selector operations (slots 8 to 10) are serialised by the watchdog's own lock; the others run
// on the caller's thread unserialised, as the supervisor calls them.
#pragma once

#include "source/qxkavp/kdx3/cdio/iKDX3WatchdogInterruptHandler.h"
#include "source/qxkavp/kdx3/cdio/iWatchdogProgrammingStrategy.h"

#include <qx/dub/sync.h>
#include <qx/gyb/iWatchdogPrim.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3WatchdogPrimitive : public nQXGYB000::iWatchdogPrim {
public:
    static constexpr std::uint32_t kNoSelector = 0xFFFFFFFF;

    // The strategy is not owned. The lock is made when the status is clean (its failure reported).
    tKDX3WatchdogPrimitive(iWatchdogProgrammingStrategy* strategy, tStatus2& status);
    // Closes the lock and clears the watchdog (disable word, then clear word) on a scratch status.
    ~tKDX3WatchdogPrimitive() override;
    tKDX3WatchdogPrimitive(const tKDX3WatchdogPrimitive&) = delete;
    tKDX3WatchdogPrimitive& operator=(const tKDX3WatchdogPrimitive&) = delete;

    // 2: while expired, setRunning(true) reports -200678 and writes nothing; setRunning(false) then
    // writes nothing either.
    void setRunning(bool run, tStatus2& status) override;
    void setTimeout(std::uint32_t count, tStatus2& status) override;
    void setExpirationStates(const tWatchdogExpirationEntry* entries, std::uint32_t count, tStatus2& status) override;
    void kick(tStatus2& status) override;
    void clearExpiration(tStatus2& status) override;
    // 7: the handler's answer; without a handler -50004 and 0.
    std::uint32_t isExpired(tStatus2& status) override;
    // 8 to 10, under the lock: a lock that cannot be taken reports its code and does nothing.
    void setSelector(std::uint32_t selector, tStatus2& status) override;
    void activateSelector(tStatus2& status) override;
    void deactivate(tStatus2& status) override;
    // 11: setRunning(false), deactivate, clearExpiration and setExpirationStates with getEntryCount
    // zero entries; -50352 when the entries cannot be allocated.
    void reset(std::uint32_t unused, tStatus2& status) override;

    // Set by the subsystem once the handler is built.
    void setInterruptHandler(iKDX3WatchdogInterruptHandler* handler) { handler_ = handler; }
    // Without a handler -50004, else reset.
    void initialize(tStatus2& status);

    std::uint32_t getSelector() const { return selector_; }
    std::uint32_t isSelectorActive() const { return selectorActive_; }

private:
    bool acquire(tStatus2& status);
    void release();

    iWatchdogProgrammingStrategy* strategy_;
    std::uint32_t selector_;
    iSync* lock_;
    std::uint32_t selectorActive_;
    iKDX3WatchdogInterruptHandler* handler_;
};

}  // namespace nQXVEXOP100
