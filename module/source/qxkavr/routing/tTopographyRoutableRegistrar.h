// What the nine registrars share: each call goes to the node factory of the registrar's topography.
#pragma once

#include "source/qxkavr/routing/iVexorRoutableRegistrar.h"
#include "source/qxkavr/routing/tTopographyRecord.h"

namespace nQXVEXOR100 {

// Leaves only topography() to the concrete registrars.
class tTopographyRoutableRegistrar : public iVexorRoutableRegistrar {
public:
    // Deletes the node that registerRoutes returned, so pointers to it are invalid afterwards.
    void unregisterRoutes(const nQXVUX100::tGUID& device, tStatus2& status) override;
    std::uintptr_t forwardA(std::uintptr_t first, std::uintptr_t second) override;
    std::uintptr_t forwardB(std::uintptr_t first, std::uintptr_t second) override;
    // Returns null on an error, including a null counter list or fewer than four counters. A
    // returned node stays registered and is ended through unregisterRoutes, not by the caller
    // deleting it.
    nQXGOX210::tRoutingDeviceNode* registerRoutes(const nQXVUX100::tGUID& device, iDeviceNode* node, tRoutable* ai,
                                                  tRoutable* ao, tRoutable* brdServices, tRoutable* const* counters,
                                                  std::uint32_t counterCount, tRoutable* di, tRoutable* dout,
                                                  tRoutable* inTimer, tRoutable* pll, tRoutable* triggers,
                                                  const char* const* names, tStatus2& status) override;

    // Must give the same descriptor each time, since a node's table reference is counted in that
    // descriptor's record.
    virtual const tTopographyDescriptor& topography() const = 0;
};

}  // namespace nQXVEXOR100
