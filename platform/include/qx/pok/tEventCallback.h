// Scheduler library: the callback a timing engine calls at each event it reports (an input timing
// controller's start or stop, an output timing controller's update or FIFO error). Called at deferred
// level, under the block accessor's spin lock, with the address of the event's count or index and the
// argument registered with it. One type for input and output engines, so that one scheduler action
// can stand behind either.
#pragma once

#include <cstdint>

namespace nQXPOK100 {

class tEventCallback {
public:
    // The first slot, so that the call needs no adjustment.
    virtual void call(std::uint64_t* eventCount, std::int32_t argument) = 0;
    virtual ~tEventCallback() = default;
};

}  // namespace nQXPOK100
