// Receives the buffer counter's terminal count (out-timer source 10) from the output timing
// controller's resolver. Both operations run at deferred level inside the block's interrupt
// dispatcher, under the block accessor's spin lock: they must not block, take that lock or allocate.
#pragma once

#include <cstdint>

namespace nQXVEXOP100 {

class iOutputBC_TCHandler {
public:
    virtual ~iOutputBC_TCHandler() = default;
    // Slot 2: the primary half; the dispatcher does not act on the answer.
    virtual std::uint32_t handlePrimary() = 0;
    // Slot 3: the secondary half, called after the primary one.
    virtual void handleSecondary() = 0;
};

}  // namespace nQXVEXOP100
