// The correlated digital I/O of a board: the DI block's translator, FIFO, input timing controller with
// its hardware-event notifier and single-point controller, and the DO block's translator, FIFO,
// timing controller (which also watches the watchdog), single-point controller and the write
// redirector. Built in that order; a step that fails ends the build and leaves the members made so
// far for the destructor, which deletes them in reverse dependency order.
#pragma once

#include "qxadub/protons/containers/tVector.h"
#include "qxkdx3/interruptDispatchers/tKDX3DIInterruptDispatcher.h"
#include "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptDispatcher.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "source/qxkavp/kdx3/cdio/iKDX3CDIOSubsystem.h"
#include "source/qxkavp/kdx3/cdio/iKDX3WatchdogObserver.h"
#include "source/qxkavp/kdx3/cdio/tKDX3CDOTimingControllerPrimitive.h"
#include "source/qxkavp/kdx3/cdio/tKDX3CDO_FIFOPrimitive.h"
#include "source/qxkavp/kdx3/cdio/tKDX3DITranslator.h"
#include "source/qxkavp/kdx3/cdio/tKDX3DI_HWTSPErrorResolver.h"
#include "source/qxkavp/kdx3/cdio/tKDX3DOTranslator.h"
#include "source/qxkavp/kdx3/cdio/tKDX3DO_HWTSPControllerPrimitive.h"
#include "source/qxkavp/kdx3/cdio/tKDX3ImmedDigWriteRedirector.h"
#include "source/qxkavp/kdx3/input/tInputHardwareEventNotifier.h"
#include "source/qxkavp/kdx3/input/tKDX3InputFIFOPrimitive.h"
#include "source/qxkavp/kdx3/input/tKDX3InputHWTSPControllerPrimitive.h"
#include "source/qxkavp/kdx3/input/tKDX3InputTimingControllerPrimitive.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include <qx/kdx3r/tPLLPrimitive.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3CDIOSubsystem : public iKDX3CDIOSubsystem {
public:
    using tObservers = nQXVEXOR100::nQXADUB000::tVector<iKDX3WatchdogObserver*>;

    // The subsystem's own memory: null with -50352 when memory is short, null at once on an error.
    static void* operator new(std::size_t size, tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;
    static void operator delete(void* memory, tStatus2&) noexcept { operator delete(memory); }

    tKDX3CDIOSubsystem(const nQXVEXORLP100::tDeviceCaps* catalog, nQXKDX3100::tDrevokKDX3Bus* bus,
                       std::uint32_t firstBridgeSize, std::uint32_t secondBridgeSize,
                       nQXKDX3100::tKDX3DIInterruptDispatcher* diDispatcher,
                       nQXKDX3100::tKDX3OutTimerInterruptDispatcher* doDispatcher, nQXKDX3R100::tPLLPrimitive* pll,
                       tStatus2& status);
    ~tKDX3CDIOSubsystem() override;
    tKDX3CDIOSubsystem(const tKDX3CDIOSubsystem&) = delete;
    tKDX3CDIOSubsystem& operator=(const tKDX3CDIOSubsystem&) = delete;

    tKDX3CDOTimingControllerPrimitive* getOutputTiming(tStatus2& status) override;
    tKDX3InputTimingControllerPrimitive* getInputTiming(tStatus2& status) override;
    iErrorHandlingHardwareEventNotifier* getInputEventNotifier(tStatus2& status) override;
    tOutputHardwareEventNotifier* getOutputEventNotifier(tStatus2& status) override;
    tKDX3CDO_FIFOPrimitive* getCDO_FIFO(tStatus2& status) override;
    tKDX3InputFIFOPrimitive* getCDI_FIFO(tStatus2& status) override;
    tKDX3DO_HWTSPControllerPrimitive* getCDOHWTSPController(tStatus2& status) override;
    tKDX3InputHWTSPControllerPrimitive* getCDIHWTSPController(tStatus2& status) override;
    tKDX3ImmedDigWriteRedirector* getImmedDigWriteRedirector(tStatus2& status) override;
    // Always -50256.
    void setImmedDigPointer(nQXHEJ100::iImmedDigPrim* primitive, tStatus2& status) override;

    // What the board hands the static digital subsystem: the CDO timing controller's observer base.
    const tObservers& getWatchdogObservers() const { return watchdogObservers; }
    tKDX3DITranslator* getDITranslator() const { return diTranslator; }
    tKDX3DOTranslator* getDOTranslator() const { return doTranslator; }

private:
    tKDX3DITranslator* diTranslator;
    tKDX3InputFIFOPrimitive* cdiFIFO;
    tKDX3InputTimingControllerPrimitive* inputTiming;
    tInputHardwareEventNotifier* inputNotifier;
    tKDX3InputHWTSPControllerPrimitive* diHWTSPController;
    tKDX3DI_HWTSPErrorResolver diHWTSPErrorResolver;
    tKDX3DOTranslator* doTranslator;
    tKDX3CDO_FIFOPrimitive* cdoFIFO;
    tKDX3CDOTimingControllerPrimitive* cdoTiming;
    tObservers watchdogObservers;
    tKDX3DO_HWTSPControllerPrimitive* doHWTSPController;
    tKDX3ImmedDigWriteRedirector* writeRedirector;
};

}  // namespace nQXVEXOP100
