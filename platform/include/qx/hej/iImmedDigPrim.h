// Common digital primitive library: the interface of a primitive that reads and writes digital
// lines at once. Slots in order: 0 readLines, 1 writeLines, 2 setLineDirection, 3-4 destructors.
// Bit i of a mask or value is line i; every operation does nothing (and answers false) when the
// status already holds an error.
// The module that implements the primitives defines the destructor; the deleting destructor hands
// the memory back to the platform allocator, where the module builds every object.
#pragma once

#include <qx/dub/memory.h>
#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXHEJ100 {

class iImmedDigPrim {
public:
    // *value = the lines of mask as they read now (0 outside the mask).
    virtual bool readLines(std::uint32_t mask, std::uint32_t* value, nQXHLOG100::tStatus2& status) = 0;
    // The lines of mask take their bits of value; the others keep their level.
    virtual bool writeLines(std::uint32_t mask, std::uint32_t value, nQXHLOG100::tStatus2& status) = 0;
    // The lines of mask take the line use (0 input, 1 output, 6 and 7 the correlated uses).
    virtual void setLineDirection(std::uint32_t mask, std::uint32_t lineUse, nQXHLOG100::tStatus2& status) = 0;
    virtual ~iImmedDigPrim();

    static void operator delete(void* memory) noexcept { _memDelete(memory); }
};

}  // namespace nQXHEJ100
