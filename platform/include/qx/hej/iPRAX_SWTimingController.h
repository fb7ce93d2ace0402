// Common digital primitive library: the interface of the software-timed clock on the link to a PRAX
// accessory.
// Slots: 0 setClock, 1-2 destructors.
// The module that implements the primitives defines the destructor; the deleting destructor hands
// the memory back to the platform allocator, where the module builds every object.
#pragma once

#include <qx/dub/memory.h>
#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXHEJ100 {

class iPRAX_SWTimingController {
public:
    // The clock line is high for value 1 and low for any other value.
    virtual void setClock(std::uint32_t value, nQXHLOG100::tStatus2& status) = 0;

    virtual ~iPRAX_SWTimingController();

    static void operator delete(void* memory) noexcept { _memDelete(memory); }
};

}  // namespace nQXHEJ100
