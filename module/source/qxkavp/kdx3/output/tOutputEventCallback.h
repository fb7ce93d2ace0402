// A callback of the output timing engine's events (updates and FIFO errors): called at deferred level,
// under the block accessor's spin lock, with the address of the event's index (update interrupts plus
// FIFO-error interrupts since they were last enabled, minus one) and 0.
#pragma once

#include <cstdint>

namespace nQXVEXOP100 {

class tOutputEventCallback {
public:
    // The first slot, so that the call needs no adjustment.
    virtual void call(std::uint64_t* eventIndex, std::int32_t argument) = 0;
    virtual ~tOutputEventCallback() = default;
};

}  // namespace nQXVEXOP100
