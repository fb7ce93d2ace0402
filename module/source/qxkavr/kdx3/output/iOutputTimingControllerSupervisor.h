// The face through which other supervisors of a task (the output FIFO transfer) find the output timing
// controller that a timing supervisor reserved. An interface: the broker refuses to create it.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/output/iOutputTimingControllerPrimitive.h"

#include <qx/ven/iPrimitiveSupervisor.h>

namespace nQXVEXOR100 {

class iOutputTimingControllerSupervisor : public nQXVEN100::iPrimitiveSupervisor {
    QX_BROKER_CLASS(iOutputTimingControllerSupervisor, ::nQXVEN100::iPrimitiveSupervisor)

public:
    ~iOutputTimingControllerSupervisor() override = default;

    // The reserved controller, or null while none is reserved.
    virtual nQXVEXOP100::iOutputTimingControllerPrimitive* getTimingControllerPrimitive() = 0;

protected:
    iOutputTimingControllerSupervisor() = default;
};

}  // namespace nQXVEXOR100
