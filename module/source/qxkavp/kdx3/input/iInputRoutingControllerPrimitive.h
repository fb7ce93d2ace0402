// The routing face of an input timing controller: the record through which the routing layer
// writes trigger sources and polarities before commit.
#pragma once

#include "qxtexhun/classIdentity.h"
#include "source/qxkavr/settings/tKDX3InputTimingConfig.h"

namespace nQXVEXOP100 {

class iInputRoutingControllerPrimitive {
    // Slots 0, 1
    QX_CLASS_IDENTITY(iInputRoutingControllerPrimitive)

    // Slots 2, 3
    virtual ~iInputRoutingControllerPrimitive() = default;
    // 4: the controller's routing record; it lives as long as the controller.
    virtual nQXVEXOR100::tKDX3InputTimingConfig* getRoutingConfig() = 0;
};

}  // namespace nQXVEXOP100
