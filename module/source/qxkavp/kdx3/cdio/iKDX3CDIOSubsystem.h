// The correlated digital I/O subsystem as the board device reaches it: the primitives of both
// directions (each null when it was not built) and the write redirector. The getters take a status
// they do not use.
//
// Slots: 0-1 destructors, 2 getOutputTiming, 3 getInputTiming, 4 getInputEventNotifier, 5
// getOutputEventNotifier, 6 getCDO_FIFO, 7 getCDI_FIFO, 8 getCDOHWTSPController, 9
// getCDIHWTSPController, 10 getImmedDigWriteRedirector, 11 setImmedDigPointer.
#pragma once

#include <qx/hej/iImmedDigPrim.h>
#include <qx/hlog/tStatus2.h>

namespace nQXVEXOP100 {

class iErrorHandlingHardwareEventNotifier;
class tKDX3CDOTimingControllerPrimitive;
class tKDX3CDO_FIFOPrimitive;
class tKDX3DO_HWTSPControllerPrimitive;
class tKDX3ImmedDigWriteRedirector;
class tKDX3InputFIFOPrimitive;
class tKDX3InputHWTSPControllerPrimitive;
class tKDX3InputTimingControllerPrimitive;
class tOutputHardwareEventNotifier;

class iKDX3CDIOSubsystem {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    virtual ~iKDX3CDIOSubsystem() = default;

    virtual tKDX3CDOTimingControllerPrimitive* getOutputTiming(tStatus2& status) = 0;
    virtual tKDX3InputTimingControllerPrimitive* getInputTiming(tStatus2& status) = 0;
    virtual iErrorHandlingHardwareEventNotifier* getInputEventNotifier(tStatus2& status) = 0;
    virtual tOutputHardwareEventNotifier* getOutputEventNotifier(tStatus2& status) = 0;
    virtual tKDX3CDO_FIFOPrimitive* getCDO_FIFO(tStatus2& status) = 0;
    virtual tKDX3InputFIFOPrimitive* getCDI_FIFO(tStatus2& status) = 0;
    virtual tKDX3DO_HWTSPControllerPrimitive* getCDOHWTSPController(tStatus2& status) = 0;
    virtual tKDX3InputHWTSPControllerPrimitive* getCDIHWTSPController(tStatus2& status) = 0;
    virtual tKDX3ImmedDigWriteRedirector* getImmedDigWriteRedirector(tStatus2& status) = 0;
    // The static digital primitive is reached through the redirector instead.
    virtual void setImmedDigPointer(nQXHEJ100::iImmedDigPrim* primitive, tStatus2& status) = 0;
};

}  // namespace nQXVEXOP100
