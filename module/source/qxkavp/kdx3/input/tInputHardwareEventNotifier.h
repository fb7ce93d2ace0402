// Turns the hardware errors of one input acquisition (FIFO overflow, overrun, scan overrun, a PLL
// change) into a status code for the one observer that consumes the data, and stops the acquisition
// on an error where the bus allows it. Registered with the timing controller and its FIFO as their
// handler while an observer is registered.
//
// The handlers run at deferred level, handleError in the PLL's notification context; the observer is
// added and removed on the caller's thread. Remove returns only once no notification in progress can
// still reach the observer, so that the observer may go away afterwards; it must not be called from
// inside a notification.
#pragma once

#include "source/qxkavp/kdx3/input/iErrorHandlingHardwareEventNotifier.h"
#include "source/qxkavp/kdx3/input/iInputFIFOPrimitive.h"
#include "source/qxkavp/kdx3/input/iInputOverrunHandler.h"
#include "source/qxkavp/kdx3/input/iInputScanOverrunHandler.h"
#include "source/qxkavp/kdx3/input/iInputTimingControllerPrimitive.h"
#include "source/qxkavp/kdx3/input/tHardwareEventObserverSlot.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include <qx/kdx3r/iHardwareEventObserver.h>

#include <atomic>
#include <cstdint>

namespace nQXVEXOP100 {

namespace nInputNotifierFaces {

// The three handler interfaces share their operation names; each face gives its events a name of
// its own. Every handlePrimary answers 2 and does nothing else.
class tOverflowFace : public iInputFIFOPrimitive::iInputOverflowHandler {
public:
    std::uint32_t handlePrimary(std::uint32_t) final { return 2; }
    void handleSecondary() final { onOverflow(); }

protected:
    virtual void onOverflow() = 0;
};

class tOverrunFace : public iInputOverrunHandler {
public:
    std::uint32_t handlePrimary() final { return 2; }
    void handleSecondary() final { onOverrun(); }

protected:
    virtual void onOverrun() = 0;
};

class tScanOverrunFace : public iInputScanOverrunHandler {
public:
    std::uint32_t handlePrimary() final { return 2; }
    void handleSecondary() final { onScanOverrun(); }

protected:
    virtual void onScanOverrun() = 0;
};

}  // namespace nInputNotifierFaces

class tInputHardwareEventNotifier : public iErrorHandlingHardwareEventNotifier,
                                    public nInputNotifierFaces::tOverflowFace,
                                    public nInputNotifierFaces::tOverrunFace,
                                    public nInputNotifierFaces::tScanOverrunFace {
public:
    QX_CLASS_IDENTITY(tInputHardwareEventNotifier, iErrorHandlingHardwareEventNotifier)

    // Bus kinds on which an error does not stop the acquisition.
    static constexpr std::uint32_t kNoStopBusA = 4;
    static constexpr std::uint32_t kNoStopBusB = 9;

    // Stores both (not owned); registers nothing yet. Nothing fails.
    tInputHardwareEventNotifier(iInputTimingControllerPrimitive* controller,
                                const nQXVEXORLP100::tDeviceCaps* catalog, nQXHLOG100::tStatus2& status);
    // Unregisters from the controller and the FIFO when an observer is still registered.
    ~tInputHardwareEventNotifier() override;
    tInputHardwareEventNotifier(const tInputHardwareEventNotifier&) = delete;
    tInputHardwareEventNotifier& operator=(const tInputHardwareEventNotifier&) = delete;

    // Observer set, then this notifier as the controller's overrun and scan-overrun handler and the
    // FIFO's overflow and generic error handler. Only on a clean status; the steps do not stop at an
    // error of one of them (each checks the status itself).
    void addObserver(nQXKDX3R100::iHardwareEventObserver* observer, nQXHLOG100::tStatus2& status) override;
    // The registrations undone in reverse, then no observer; returns once no notification in progress
    // can reach the observer removed. Only on a clean status.
    void removeObserver(nQXHLOG100::tStatus2& status) override;
    // The observer gets the status's code; nothing is stopped.
    void handleError(nQXHLOG100::tStatus2& status) override;

    iInputFIFOPrimitive::iInputOverflowHandler* overflowFace() { return this; }
    iInputOverrunHandler* overrunFace() { return this; }
    iInputScanOverrunHandler* scanOverrunFace() { return this; }
    nQXKDX3R100::iHardwareEventObserver* getObserver() const { return observer_.load(); }

private:
    // Stop, report-wait-timeout, then -200361 to the observer.
    void onOverflow() override;
    // Stop, then the controller's code to the observer.
    void onOverrun() override;
    void onScanOverrun() override;

    // The controller's stop on a fresh status, unless the catalog's bus kind is 4 or 9.
    void stopUnlessExempt();
    // The observer's error notification, when one is set; counted in its generation's slot so that
    // removal can wait for it.
    void notifyObserver(std::int32_t code);
    void unregister(nQXHLOG100::tStatus2& status);

    iInputTimingControllerPrimitive* controller_;
    tHardwareEventObserverSlot observer_;
    const nQXVEXORLP100::tDeviceCaps* catalog_;
    // Set by add, cleared by remove: the notifier is registered with the controller and the FIFO.
    bool registered_;
};

}  // namespace nQXVEXOP100
