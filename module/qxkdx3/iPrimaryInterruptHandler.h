// The first of the two handlers an observer installs for one block interrupt source. The block's
// dispatcher calls it at deferred level, with the interrupt manager's and the block accessor's spin
// locks held: it must not block nor take either lock.
#pragma once

namespace nQXKDX3100 {

class iPrimaryInterruptHandler {
public:
    virtual ~iPrimaryInterruptHandler() = default;
    virtual void handleInterrupt() = 0;
};

}  // namespace nQXKDX3100
