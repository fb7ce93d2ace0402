// The KDX3 face of an output timing controller: its hardware-event notifier and a second generic error
// handler (slots 38 to 40). The casts ask this identity first, then the base's.
#pragma once

#include "source/qxkavp/kdx3/output/iOutputTimingControllerPrimitive.h"

namespace nQXVEXOP100 {

class tOutputHardwareEventNotifier;

class iKDX3OutputTimingControllerPrimitive : public iOutputTimingControllerPrimitive {
public:
    QX_CLASS_IDENTITY(iKDX3OutputTimingControllerPrimitive, iOutputTimingControllerPrimitive)

    ~iKDX3OutputTimingControllerPrimitive() override = default;

    // 38: the notifier the controller made in its constructor.
    virtual tOutputHardwareEventNotifier* getHardwareEventNotifier() = 0;
    // 39, 40: null, or one already set, reports -50150 and keeps the first.
    virtual void setSecondErrorHandler(iGenericErrorHandler* handler, tStatus2& status) = 0;
    virtual void clearSecondErrorHandler(tStatus2& status) = 0;
};

}  // namespace nQXVEXOP100
