// Common digital primitive library: the interface of the hardware-timed serial engine on the link
// to a PRAX accessory.
// The module that implements the primitives defines the destructor; the deleting destructor hands
// the memory back to the platform allocator, where the module builds every object.
#pragma once

#include <qx/dub/memory.h>

namespace nQXHEJ100 {

class iPRAX_HWTimingController {
public:
    virtual ~iPRAX_HWTimingController();

    static void operator delete(void* memory) noexcept { _memDelete(memory); }
};

} // namespace nQXHEJ100
