// Receives each update of the out-timer (source 12) from the output timing controller's update
// resolver. Both operations run at deferred level inside the block's interrupt dispatcher, under the
// block accessor's spin lock: they must not block, take that lock or allocate.
#pragma once

#include <cstdint>

namespace nQXVEXOP100 {

class iOutputUpdateHandler {
public:
    virtual ~iOutputUpdateHandler() = default;
    // Slot 2: the primary half; the dispatcher does not act on the answer.
    virtual std::uint32_t handlePrimary() = 0;
    // Slot 3: the secondary half, called after the primary one.
    virtual void handleSecondary() = 0;
};

}  // namespace nQXVEXOP100
