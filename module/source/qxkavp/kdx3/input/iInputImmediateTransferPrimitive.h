// A software-timed (immediate) input transfer as the resource layer drives it: the stream read of the
// samples an input timing engine leaves in its FIFO, the settings, the link to that timing controller
// and the life cycle. Slot 9 is its commit (attach), 11 its start (a new time base), 14 its uncommit
// (detach) and 15 its cancel (stop requested).
#pragma once

#include "source/qxkavp/kdx3/input/iInputTimingControllerPrimitive.h"
#include "source/qxkavr/settings/tInputImmediateTransferConfig.h"

#include <qx/boft/iInputStream.h>
#include <qx/hlog/tStatus2.h>
#include <qx/vux/tObject.h>

namespace nQXVEXOP100 {

class iInputImmediateTransferPrimitive : public virtual nQXBOFT100::iInputStream, public virtual nQXVUX100::tObject {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // Slots 0, 1: this identity only.
    static inline void* ___classID = nullptr;
    void* ___TEXHUNDynamicCast(void* const* classID) override { return classID == &___classID ? this : nullptr; }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : nullptr;
    }

    // Slots 2, 3 (the class queries) and 6 (read) come from the concrete class; 4, 5 the destructors.
    ~iInputImmediateTransferPrimitive() override = default;

    // 8
    virtual void setSettings(const nQXVEXOR100::tInputImmediateTransferConfig& settings, tStatus2& status) = 0;
    // 9
    virtual void attachToTimingController(tStatus2& status) = 0;
    // 10
    virtual void arm(tStatus2& status) = 0;
    // 11
    virtual void resetTimeStamps(tStatus2& status) = 0;
    // 12
    virtual void stop(tStatus2& status) = 0;
    // 13
    virtual void disarm(tStatus2& status) = 0;
    // 14
    virtual void detachFromTimingController(tStatus2& status) = 0;
    // 15
    virtual void markStopRequested(tStatus2& status) = 0;
    // 16
    virtual void setTimingController(iInputTimingControllerPrimitive* controller, tStatus2& status) = 0;

protected:
    iInputImmediateTransferPrimitive() = default;
};

}  // namespace nQXVEXOP100
