// Receives a scan overrun (the block's scan-overrun source) from the input timing controller's
// resolver. Both operations run at deferred level inside the block's interrupt dispatcher, under
// the block accessor's spin lock: they must not block, take that lock or allocate.
#pragma once

#include <cstdint>

namespace nQXVEXOP100 {

class iInputScanOverrunHandler {
public:
    virtual ~iInputScanOverrunHandler() = default;
    // Slot 2: the primary half; its result is answered to the resolver.
    virtual std::uint32_t handlePrimary() = 0;
    // Slot 3: the secondary half, called after the primary one.
    virtual void handleSecondary() = 0;
};

}  // namespace nQXVEXOP100
