// A callback of the input timing controller's start and stop events: called at deferred level, under
// the block accessor's spin lock, with the address of the event's count (events before this one) and
// the argument registered with it.
#pragma once

#include <cstdint>

namespace nQXVEXOP100 {

class tInputEventCallback {
public:
    // The first slot, so that the call needs no adjustment.
    virtual void call(std::uint64_t* eventCount, std::int32_t argument) = 0;
    virtual ~tInputEventCallback() = default;
};

}  // namespace nQXVEXOP100
