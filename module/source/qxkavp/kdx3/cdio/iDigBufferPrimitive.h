// A byte buffer a digital task hands out by offset. Slots: 0-1 destructors, 2 getBuffer.
#pragma once

#include <cstdint>

namespace nQXVEXOP100 {

class iDigBufferPrimitive {
public:
    virtual ~iDigBufferPrimitive() = default;

    virtual std::uint8_t* getBuffer(std::uint32_t offset) = 0;
};

}  // namespace nQXVEXOP100
