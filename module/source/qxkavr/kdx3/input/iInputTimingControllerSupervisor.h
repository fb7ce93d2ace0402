// The face through which other supervisors of a task (the input transfers) find the input timing
// controller that a timing supervisor reserved. An interface: the broker refuses to create it.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/input/iInputTimingControllerPrimitive.h"

#include <qx/ven/iPrimitiveSupervisor.h>

namespace nQXVEXOR100 {

class iInputTimingControllerSupervisor : public nQXVEN100::iPrimitiveSupervisor {
    QX_BROKER_CLASS(iInputTimingControllerSupervisor, ::nQXVEN100::iPrimitiveSupervisor)

public:
    ~iInputTimingControllerSupervisor() override = default;

    // The reserved controller, or null while none is reserved.
    virtual nQXVEXOP100::iInputTimingControllerPrimitive* getTimingControllerPrimitive() = 0;

protected:
    iInputTimingControllerSupervisor() = default;
};

}  // namespace nQXVEXOR100
