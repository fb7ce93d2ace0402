// The handler of one bridge DMA channel's interrupt words.
#pragma once

#include <cstdint>

namespace nQXKDX3100 {

class iDREVOKDMAInterruptHandler {
public:
    virtual ~iDREVOKDMAInterruptHandler() = default;

    // Deferred level, under the interrupt manager's spin lock.
    virtual void handleInterrupt(std::uint32_t interruptWord) = 0;
};

}  // namespace nQXKDX3100
