// Turns the hardware events of one output timing engine into calls on the one observer a resource-
// layer user attaches: a FIFO error becomes an error code chosen from the engine's status bits (and
// stops the engine where the bus allows it), a buffer-count terminal count the observer's terminal-
// count notification, and a generic error (a PLL change, an error a derived controller reports) its
// code. Each output timing controller makes one in its constructor and deletes it in its destructor.
//
// The FIFO-error and terminal-count faces run at deferred level, handleError in the PLL's
// notification context; attach and detach run on the caller's thread. Detach returns only once no
// notification in progress can still reach the observer, so that the observer may go away afterwards;
// it must not be called from inside a notification.
#pragma once

#include "qxquarl/status/statusCodes.h"
#include "source/qxkavp/kdx3/input/iErrorHandlingHardwareEventNotifier.h"
#include "source/qxkavp/kdx3/input/tHardwareEventObserverSlot.h"
#include "source/qxkavp/kdx3/output/iKDX3OutputTimingControllerPrimitive.h"
#include "source/qxkavp/kdx3/output/iOutputBC_TCHandler.h"
#include "source/qxkavp/kdx3/output/iOutputFIFOPrimitive.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include <qx/kdx3r/iHardwareEventObserver.h>

#include <atomic>
#include <cstdint>

namespace nQXVEXOP100 {

namespace nOutputNotifierFaces {

// The two handler interfaces share their operation names; each face gives its events a name of its
// own. Both handlePrimary answer 2 and do nothing else.
class tFIFOErrorFace : public iOutputFIFOPrimitive::iOutputErrorHandler {
public:
    std::uint32_t handlePrimary(std::uint32_t) final { return 2; }
    void handleSecondary() final { onFIFOError(); }

protected:
    virtual void onFIFOError() = 0;
};

class tTerminalCountFace : public iOutputBC_TCHandler {
public:
    std::uint32_t handlePrimary() final { return 2; }
    void handleSecondary() final { onTerminalCount(); }

protected:
    virtual void onTerminalCount() = 0;
};

}  // namespace nOutputNotifierFaces

class tOutputHardwareEventNotifier : public iErrorHandlingHardwareEventNotifier,
                                     public nOutputNotifierFaces::tFIFOErrorFace,
                                     public nOutputNotifierFaces::tTerminalCountFace {
public:
    QX_CLASS_IDENTITY(tOutputHardwareEventNotifier, iErrorHandlingHardwareEventNotifier)

    // Bus kinds on which a FIFO error does not stop the engine.
    static constexpr std::uint32_t kNoStopBusA = 4;
    static constexpr std::uint32_t kNoStopBusB = 9;
    // The code of a FIFO error whose Status_1 bit 26 is set, and of one with bits 26 and 25 clear.
    static constexpr std::int32_t kFIFOErrorCode = nQXQuarl000::nStatusCode::kOutputFIFOError;
    static constexpr std::int32_t kUnderflowCode = nQXQuarl000::nStatusCode::kOutputFIFOUnderflow;

    // Stores both (not owned); registers nothing yet. Nothing fails.
    tOutputHardwareEventNotifier(iKDX3OutputTimingControllerPrimitive* controller,
                                 const nQXVEXORLP100::tDeviceCaps* caps);
    tOutputHardwareEventNotifier(iKDX3OutputTimingControllerPrimitive* controller,
                                 const nQXVEXORLP100::tDeviceCaps* caps, nQXHLOG100::tStatus2& status);
    // Detaches when an observer is still attached.
    ~tOutputHardwareEventNotifier() override;
    tOutputHardwareEventNotifier(const tOutputHardwareEventNotifier&) = delete;
    tOutputHardwareEventNotifier& operator=(const tOutputHardwareEventNotifier&) = delete;

    // Only on a clean status. A second attach reports -50150 and changes nothing. Otherwise the
    // observer, then this notifier as the controller's terminal-count handler (when it wants buffer-
    // count events), its second and its generic error handler, and the FIFO's error handler (when it
    // wants FIFO-error events). A step that fails takes back the steps before it and the observer.
    void addObserver(nQXKDX3R100::iHardwareEventObserver* observer, nQXHLOG100::tStatus2& status) override;
    // Only on a clean status and while attached: the registrations of attach undone in reverse, then
    // no observer; returns once no notification in progress can reach the observer removed.
    void removeObserver(nQXHLOG100::tStatus2& status) override;
    // The observer gets the status's code; nothing is stopped.
    void handleError(nQXHLOG100::tStatus2& status) override;

    iOutputFIFOPrimitive::iOutputErrorHandler* fifoErrorFace() { return this; }
    iOutputBC_TCHandler* terminalCountFace() { return this; }
    iGenericErrorHandler* genericErrorFace() { return this; }
    nQXKDX3R100::iHardwareEventObserver* getObserver() const { return observer_.load(); }

private:
    // The code from the status bits, the stop unless the bus is exempt, then the observer.
    void onFIFOError() override;
    void onTerminalCount() override;

    // The registrations made, undone in reverse on a fresh status merged into the caller's.
    void unregister(bool bc, bool second, bool generic, bool fifo, nQXHLOG100::tStatus2& status);

    iKDX3OutputTimingControllerPrimitive* controller_;
    tHardwareEventObserverSlot observer_;
    const nQXVEXORLP100::tDeviceCaps* caps_;
    // Set by attach, cleared by detach, with the branches attach took, so that detach takes the same
    // ones even when the settings changed in between.
    bool attached_;
    bool withBufferCount_;
    bool withFIFOError_;
};

}  // namespace nQXVEXOP100
