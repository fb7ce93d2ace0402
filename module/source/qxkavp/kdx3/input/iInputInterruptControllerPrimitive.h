// The event side of an input timing controller: the handlers and callbacks other primitives register
// for the engine's events, the error checks, the hardware-event notifier and the wait for the start.
//
// Slots 4 to 21 in declaration order (0, 1 the casts, 2, 3 the destructors). Every operation that
// takes a status returns at once (with 0) when it already holds an error. The setters write plain
// members: they are called while the controller is uncommitted (commit installs what they set).
#pragma once

#include "qxtexhun/classIdentity.h"
#include "source/qxkavp/kdx3/input/iErrorHandlingHardwareEventNotifier.h"
#include "source/qxkavp/kdx3/input/iInputOverrunHandler.h"
#include "source/qxkavp/kdx3/input/iInputSC_TCHandler.h"
#include "source/qxkavp/kdx3/input/iInputScanOverrunHandler.h"
#include "source/qxkavp/kdx3/input/iInputStartHandler.h"
#include "source/qxkavp/kdx3/input/iInputStopHandler.h"
#include "source/qxkavp/kdx3/input/tInputEventCallback.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class iInputInterruptControllerPrimitive {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // Slots 0, 1
    QX_CLASS_IDENTITY(iInputInterruptControllerPrimitive)

    // Slots 2, 3
    virtual ~iInputInterruptControllerPrimitive() = default;

    // 4 to 6: the scan counter's terminal count.
    virtual void setSC_TCHandler(iInputSC_TCHandler* handler, tStatus2& status) = 0;
    virtual void clearSC_TCHandler(tStatus2& status) = 0;
    virtual std::uint32_t hasSC_TCFired() = 0;
    // 7 to 9: the start; the callback gets the start count and the argument.
    virtual void setStartHandler(iInputStartHandler* handler, tStatus2& status) = 0;
    virtual void clearStartHandler(tStatus2& status) = 0;
    virtual void setStartObserver(tInputEventCallback* callback, std::int32_t argument, tStatus2& status) = 0;
    // 10 to 12: the end of a scan; the callback's argument is what the settings' stop argument held
    // when it was set.
    virtual void setStopHandler(iInputStopHandler* handler, tStatus2& status) = 0;
    virtual void clearStopHandler(tStatus2& status) = 0;
    virtual void setStopObserver(tInputEventCallback* callback, tStatus2& status) = 0;
    // 13 to 15: overrun; checkOverrun answers the block's overrun code.
    virtual void setOverrunHandler(iInputOverrunHandler* handler, tStatus2& status) = 0;
    virtual void clearOverrunHandler(tStatus2& status) = 0;
    virtual std::int32_t checkOverrun(tStatus2& status) = 0;
    // 16 to 18: scan overrun; checkScanOverrun answers the block's scan-overrun code.
    virtual void setScanOverrunHandler(iInputScanOverrunHandler* handler, tStatus2& status) = 0;
    virtual void clearScanOverrunHandler(tStatus2& status) = 0;
    virtual std::int32_t checkScanOverrun(tStatus2& status) = 0;
    // 19: null until one is set.
    virtual iErrorHandlingHardwareEventNotifier* getHardwareEventNotifier() = 0;
    // 20: waits up to the time-out (the platform event's unit, milliseconds) for the start; 1 with the
    // sample index at the start written, else 0.
    virtual std::uint32_t waitForStart(std::uint32_t timeout, std::uint64_t* sampleIndex, tStatus2& status) = 0;
    // 21: whether a wait for the start that sees none reports it.
    virtual void setReportWaitTimeout(std::uint32_t flag, tStatus2& status) = 0;
};

}  // namespace nQXVEXOP100
