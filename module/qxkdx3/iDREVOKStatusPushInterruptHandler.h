// The interrupt manager's one receiver of the status words the chip pushes with each interrupt.
#pragma once

#include <cstdint>

namespace nQXKDX3100 {

class iDREVOKStatusPushInterruptHandler {
public:
    virtual ~iDREVOKStatusPushInterruptHandler() = default;

    // Deferred level, under the manager's spin lock: the pushed block behind the interrupt words.
    virtual std::int32_t handleStatusPush(const void* pushedBlock) = 0;
};

}  // namespace nQXKDX3100
