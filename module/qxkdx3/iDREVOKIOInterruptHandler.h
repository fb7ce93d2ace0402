// The handler of the bridge's I/O interrupt lines 0 and 1.
#pragma once

#include <cstdint>

namespace nQXKDX3100 {

class iDREVOKIOInterruptHandler {
public:
    virtual ~iDREVOKIOInterruptHandler() = default;

    // Deferred level, under the interrupt manager's spin lock.
    virtual void handleIOInterrupt(std::uint32_t line) = 0;
};

}  // namespace nQXKDX3100
