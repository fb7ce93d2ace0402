// Common digital primitive library: the interface that connects and disconnects the signal routes
// of the link to a PRAX accessory.
// Slots: 0-1 destructors, 2 connect, 3 disconnect. A route type is 0 (nothing), 1 (the front-panel
// route), 2 (the second route) or 3 (both).
// The module that implements the primitives defines the destructor; the deleting destructor hands
// the memory back to the platform allocator, where the module builds every object.
#pragma once

#include <qx/dub/memory.h>
#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXHEJ100 {

class iPRAXCommRoutingPrim {
public:
    virtual ~iPRAXCommRoutingPrim();

    virtual void connect(std::uint32_t routeType, nQXHLOG100::tStatus2& status) = 0;
    virtual void disconnect(std::uint32_t routeType, nQXHLOG100::tStatus2& status) = 0;

    static void operator delete(void* memory) noexcept { _memDelete(memory); }
};

}  // namespace nQXHEJ100
