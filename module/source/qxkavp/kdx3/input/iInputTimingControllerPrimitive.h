// An input timing controller: the settings, the life cycle (commit, arm, start, stop, disarm,
// uncommit), the sample interval while running, the hardware error check, the FIFO, the sample count
// and a time-out of the caller's. Slots 22 to 36 in declaration order, after those of the interrupt
// controller face (4 to 21). The routing and single-point faces are further bases; the casts of this
// interface ask all three.
#pragma once

#include "qxtexhun/classIdentity.h"
#include "source/qxkavp/kdx3/input/iInputFIFOPrimitive.h"
#include "source/qxkavp/kdx3/input/iInputHWTSPControllerPrimitive.h"
#include "source/qxkavp/kdx3/input/iInputInterruptControllerPrimitive.h"
#include "source/qxkavp/kdx3/input/iInputRoutingControllerPrimitive.h"
#include "source/qxkavr/settings/tInputTimingControllerConfig.h"

#include <qx/dub/timer.h>
#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class iInputTimingControllerPrimitive : public iInputInterruptControllerPrimitive,
                                        public iInputRoutingControllerPrimitive,
                                        public iInputHWTSPControllerPrimitive {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // Slots 0, 1: this identity, then the interrupt controller's, the routing face's and the
    // single-point face's, each asked with its own part of the object.
    QX_CLASS_IDENTITY(iInputTimingControllerPrimitive, iInputInterruptControllerPrimitive,
                      iInputRoutingControllerPrimitive, iInputHWTSPControllerPrimitive)

    ~iInputTimingControllerPrimitive() override = default;

    // 22: copies the settings.
    virtual void setSettings(const nQXVEXOR100::tInputTimingControllerConfig& settings, tStatus2& status) = 0;
    // 23 to 28: supervisor actions 1, 4100, 2, 3, 4101 and 4. A failing commit undoes itself with
    // uncommit, a failing arm with disarm; the caller sees the first error.
    virtual void commit(tStatus2& status) = 0;
    virtual void arm(tStatus2& status) = 0;
    virtual void start(tStatus2& status) = 0;
    virtual void stop(tStatus2& status) = 0;
    virtual void disarm(tStatus2& status) = 0;
    virtual void uncommit(tStatus2& status) = 0;
    // 29: the sample interval in timebase ticks, taking effect while the engine runs.
    virtual void setSampleInterval(std::uint32_t interval, tStatus2& status) = 0;
    // 30: reports the first error the engine's status shows.
    virtual void checkHardwareErrors(tStatus2& status) = 0;
    // 31
    virtual iInputFIFOPrimitive* getInputFIFO(tStatus2& status) = 0;
    // 32: samples acquired since arm.
    virtual std::uint64_t getSampleCount(tStatus2& status) = 0;
    // 33: finite acquisition of one run.
    virtual bool isFiniteOneShot() = 0;
    // 34 to 36: a time-out the caller starts and polls; abortWait ends waits for the start with
    // -88710 until the next commit.
    virtual void startTimeout(std::uint64_t timeout, tTimerTimeUnit unit, tStatus2& status) = 0;
    virtual bool isWithinTimeout(tStatus2& status) = 0;
    virtual void abortWait(tStatus2& status) = 0;
};

}  // namespace nQXVEXOP100
