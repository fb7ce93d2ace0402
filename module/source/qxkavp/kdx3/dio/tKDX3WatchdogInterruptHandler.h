// The receiver of the KDX3 watchdog's expiration interrupt: general source 0 of the board-services
// block, on the general dispatcher's source-0 record. At deferred level it tells every watchdog
// observer of the expiry (the port, the PFI lines, the extra port and PFI observers, in that order)
// and records it; clearing the expiration clears the hardware and tells the observers again.
//
// The observer and line-count vectors belong to the subsystem; the two extra lists are the handler's
// own copies. The extra lists are replaced only while no expiry can be delivered (the subsystem does
// it on the build thread before the source is enabled).
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3GeneralInterruptDispatcher.h"
#include "qxkdx3/tInterruptHandlerFaces.h"
#include "source/qxkavp/kdx3/cdio/iKDX3WatchdogInterruptHandler.h"
#include "source/qxkavp/kdx3/cdio/iWatchdogProgrammingStrategy.h"

#include <qx/gyb/iWatchdogInterruptHandler.h>

#include <atomic>
#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3WatchdogPrimitive;

class tKDX3WatchdogInterruptHandler : public nQXGYB000::iWatchdogInterruptHandler,
                                      public nQXKDX3100::tPrimaryHandlerFace,
                                      public nQXKDX3100::tSecondaryHandlerFace,
                                      public iKDX3WatchdogInterruptHandler {
public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tObservers = iWatchdogProgrammingStrategy::tObservers;
    using tLineCounts = iWatchdogProgrammingStrategy::tLineCounts;
    static constexpr std::uint32_t kInterruptSource = 0;  // general source 0
    static constexpr std::uint32_t kPrimaryAnswer = 2;

    // Stores its arguments; -50352 when the status is clean and either vector failed to allocate.
    tKDX3WatchdogInterruptHandler(nQXKDX3100::tKDX3GeneralInterruptDispatcher* dispatcher,
                                  tKDX3WatchdogPrimitive* watchdog, const tObservers* observers,
                                  const tLineCounts* lineCounts, iWatchdogProgrammingStrategy* strategy,
                                  tStatus2& status);
    // Installed: the source disabled and both handler slots emptied; the extra lists freed.
    ~tKDX3WatchdogInterruptHandler() override;
    tKDX3WatchdogInterruptHandler(const tKDX3WatchdogInterruptHandler&) = delete;
    tKDX3WatchdogInterruptHandler& operator=(const tKDX3WatchdogInterruptHandler&) = delete;
    static void operator delete(void* memory) noexcept { _memDelete(memory); }

    // 2 to 7
    void install(tStatus2& status) override;
    void remove(tStatus2& status) override;
    void enable(tStatus2& status) override;
    void disable(tStatus2& status) override;
    void publishLineMasks(const tWatchdogExpirationEntry* entries, std::uint32_t count, tStatus2& status) override;
    // Nothing when not expired; else the watchdog's clearing, then (clean) expired = 0 and every
    // observer told in order.
    void clearExpiration(tStatus2& status) override;
    // 8: answers 2 and does nothing else.
    std::uint32_t handlePrimary() override;
    // 9: every observer told of the expiry on a fresh status, then expired = 1.
    void handleSecondary() override;
    // 10
    std::uint32_t isExpired(tStatus2& status) override;

    // The subsystem's setPortWatchdogObservers / setPFIWatchdogObservers: the list becomes a copy of
    // the given one (-50352 when the copy cannot be allocated; the old list then stays).
    void setExtraPortObservers(const tObservers& observers, tStatus2& status);
    void setExtraPFIObservers(const tObservers& observers, tStatus2& status);

    bool isInstalled() const { return installed_ != 0; }
    const tObservers& getExtraPortObservers() const { return extraPort_; }
    const tObservers& getExtraPFIObservers() const { return extraPFI_; }

    // The general dispatcher's record of source 0.
    using tSourceData = nQXKDX3100::tKDX3GeneralInterruptDispatcher::tData;

private:
    tSourceData* sourceData() const;
    void copyObservers(tObservers& into, const tObservers& from, tStatus2& status);

    nQXKDX3100::tKDX3GeneralInterruptDispatcher* dispatcher_;
    tKDX3WatchdogPrimitive* watchdog_;
    const tObservers* observers_;
    const tLineCounts* lineCounts_;
    tObservers extraPort_;
    tObservers extraPFI_;
    iWatchdogProgrammingStrategy* strategy_;
    std::atomic<std::uint32_t> expired_;  // written at deferred level, read on the callers' threads
    std::uint32_t installed_;
};

}  // namespace nQXVEXOP100
