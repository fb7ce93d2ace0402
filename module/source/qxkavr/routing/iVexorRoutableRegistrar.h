// The routing registrar of a family and bus flavour, created by the name in the catalog row: it makes
// a bound board known to the routing library through its topography's node factory. Abstract: made
// by name it is refused.
#pragma once

#include "broker/brokerClass.h"

#include <qx/gox/routing.h>
#include <qx/vux/tGUID.h>
#include <qx/vux/tObject.h>

#include <cstdint>

class iDeviceNode;

namespace nQXVEXOR100 {

class iVexorRoutableRegistrar : public virtual nQXVUX100::tObject {
public:
    QX_BROKER_CLASS(iVexorRoutableRegistrar, nQXVUX100::tObject)
    using tStatus2 = nQXHLOG100::tStatus2;
    using tRoutable = nQXGOX210::iRoutableResource;

    ~iVexorRoutableRegistrar() override = default;

    virtual void unregisterRoutes(const nQXVUX100::tGUID& device, tStatus2& status) = 0;
    virtual std::uintptr_t forwardA(std::uintptr_t first, std::uintptr_t second) = 0;
    virtual std::uintptr_t forwardB(std::uintptr_t first, std::uintptr_t second) = 0;
    // The board's new routing node, or null. The counter list must hold at least four routables
    // (-50150 otherwise); names is the null-terminated list of the board's sub-block names.
    virtual nQXGOX210::tRoutingDeviceNode* registerRoutes(const nQXVUX100::tGUID& device, iDeviceNode* node,
                                                          tRoutable* ai, tRoutable* ao, tRoutable* brdServices,
                                                          tRoutable* const* counters, std::uint32_t counterCount,
                                                          tRoutable* di, tRoutable* dout, tRoutable* inTimer,
                                                          tRoutable* pll, tRoutable* triggers,
                                                          const char* const* names, tStatus2& status) = 0;
};

}  // namespace nQXVEXOR100
