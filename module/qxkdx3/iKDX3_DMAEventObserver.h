// The observer of one DMA channel's four events. Called at deferred level under the interrupt
// manager's spin lock: it must not block.
#pragma once

namespace nQXKDX3100 {

class iKDX3_DMAEventObserver {
public:
    virtual ~iKDX3_DMAEventObserver() = default;

    // Events 26, 15 and 27 each end a run; the boundary event (25) follows a new boundary address.
    virtual void handleEvent26() = 0;
    virtual void handleEvent15() = 0;
    virtual void handleEvent27() = 0;
    virtual void handleBoundaryEvent() = 0;
};

}  // namespace nQXKDX3100
