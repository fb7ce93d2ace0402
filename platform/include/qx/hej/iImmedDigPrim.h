// Common digital primitive library: the interface of a primitive that reads and writes digital
// lines at once.
// The module that implements the primitives defines the destructor; the deleting destructor hands
// the memory back to the platform allocator, where the module builds every object.
#pragma once

#include <qx/dub/memory.h>

namespace nQXHEJ100 {

class iImmedDigPrim {
public:
    virtual ~iImmedDigPrim();

    static void operator delete(void* memory) noexcept { _memDelete(memory); }
};

} // namespace nQXHEJ100
