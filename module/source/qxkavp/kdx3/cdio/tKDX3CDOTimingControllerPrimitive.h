// The output timing controller of the DO block, which also watches the watchdog: while the watchdog
// has expired and its expiration acts on a port line the correlated-output engine owns, a start is
// refused (-200678 with the device GUID), and an expiry over such lines is reported to the generic
// error handler. The port primitive tells it which lines the engine owns; the watchdog interrupt
// handler tells it the expiry, its clearing and the lines the expiration acts on. It is the port's
// correlated-output line owner, so the static digital subsystem hands the port this object as both
// its CDO timing controller and its line owner.
#pragma once

#include "source/qxkavp/kdx3/cdio/iCorrelatedOutputLineOwner.h"
#include "source/qxkavp/kdx3/cdio/iKDX3WatchdogObserver.h"
#include "source/qxkavp/kdx3/cdio/tKDX3CDO_FIFOPrimitive.h"
#include "source/qxkavp/kdx3/cdio/tKDX3DOTranslator.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputTimingControllerPrimitive.h"

#include <atomic>
#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3CDOTimingControllerPrimitive : public tKDX3OutputTimingControllerPrimitive,
                                          public iKDX3WatchdogObserver,
                                          public iCorrelatedOutputLineOwner {
public:
    QX_CLASS_IDENTITY(tKDX3CDOTimingControllerPrimitive, tKDX3OutputTimingControllerPrimitive)
    using tStatus2 = nQXHLOG100::tStatus2;  // both bases name it

    // The base controller over the DO block's out-timer; the three watchdog words start at 0.
    tKDX3CDOTimingControllerPrimitive(const nQXVEXORLP100::tDeviceCaps* caps, nQXKDX3100::tKDX3OutTimerHelper* helper,
                                      tKDX3DOTranslator* translator, tKDX3CDO_FIFOPrimitive* fifo,
                                      const nQXVUX100::tGUID* deviceGUID, nQXKDX3100::tBusInterface* busInterface,
                                      nQXKDX3R100::tPLLPrimitive* pll, tStatus2& status);
    ~tKDX3CDOTimingControllerPrimitive() override;

    // 7: refused while an expiration acts on an owned line; else the base start.
    void start(tStatus2& status) override;

    // 41: marks the expiry; with owned lines under the expiration, -200678 to the generic error
    // handler on a status of its own. The status argument is not used.
    void onWatchdogExpired(tStatus2& status) override;
    // 42: clears the mark when the status is clean.
    void onWatchdogExpirationCleared(tStatus2& status) override;
    // 43: keeps the action mask; the drive mask does not matter here.
    void setWatchdogLineMasks(std::uint32_t actionMask, std::uint32_t driveMask, tStatus2& status) override;

    // The port lines the correlated-output engine owns, when the status is clean.
    void setCorrelatedOutputLines(std::uint32_t lines, tStatus2& status) override;

    std::uint32_t getCorrelatedLines() const { return correlatedLines_.load(); }
    std::uint32_t getWatchdogActionMask() const { return watchdogActionMask_.load(); }
    std::uint32_t getWatchdogExpired() const { return watchdogExpired_.load(); }

private:
    // True while the expiration acts on a line the engine owns.
    bool expirationMeetsOwnedLines() const;

    // Written at deferred level by the watchdog handler and by the port, read by the supervisor's
    // start: single words, each kept atomic.
    std::atomic<std::uint32_t> correlatedLines_;
    std::atomic<std::uint32_t> watchdogActionMask_;
    std::atomic<std::uint32_t> watchdogExpired_;
};

}  // namespace nQXVEXOP100
