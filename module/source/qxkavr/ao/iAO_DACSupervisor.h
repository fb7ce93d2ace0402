// The face through which the analog-output immediate-transfer supervisor finds the DACs that a task's
// DAC supervisor reserved. An interface: the broker refuses to create it.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavp/aoRefactor/tMultiAO_DACPrimitive.h"

#include <qx/hlog/tStatus2.h>
#include <qx/ven/iPrimitiveSupervisor.h>

namespace nQXVEXOR100 {

class iAO_DACSupervisor : public nQXVEN100::iPrimitiveSupervisor {
    QX_BROKER_CLASS(iAO_DACSupervisor, ::nQXVEN100::iPrimitiveSupervisor)

public:
    ~iAO_DACSupervisor() override = default;

    // The task's DACs in entry order; null outside reserve..unreserve and on an error status.
    virtual nQXVEXOP100::tMultiAO_DACPrimitive* getMultiDACPrimitive(nQXHLOG100::tStatus2& status) = 0;

protected:
    iAO_DACSupervisor() = default;
};

}  // namespace nQXVEXOR100
