// The second handler of one block interrupt source, called right after the primary one under the same
// locks and with the same restrictions.
#pragma once

namespace nQXKDX3100 {

class iSecondaryInterruptHandler {
public:
    virtual ~iSecondaryInterruptHandler() = default;
    virtual void handleInterrupt() = 0;
};

}  // namespace nQXKDX3100
