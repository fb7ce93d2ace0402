// Common digital primitive library: the interface that connects and disconnects the signal routes
// of the link to a PRAX accessory.
// The module that implements the primitives defines the destructor; the deleting destructor hands
// the memory back to the platform allocator, where the module builds every object.
#pragma once

#include <qx/dub/memory.h>

namespace nQXHEJ100 {

class iPRAXCommRoutingPrim {
public:
    virtual ~iPRAXCommRoutingPrim();

    static void operator delete(void* memory) noexcept { _memDelete(memory); }
};

} // namespace nQXHEJ100
