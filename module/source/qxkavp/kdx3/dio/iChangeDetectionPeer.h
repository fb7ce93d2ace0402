// The primitive linked to a change-detection primitive: told of every change and change error
// (with the counter's value before it counted this one), of start and of stop, after which the
// link is dropped.
//
// Slots: 0 notifyChange; 1, 2 the destructors; 3 notifyStopped; 4 notifyStarted.
#pragma once

#include <cstdint>

namespace nQXVEXOP100 {

class iChangeDetectionPeer {
public:
    virtual void notifyChange(const std::uint64_t* counterBefore, std::uint32_t reserved) = 0;
    virtual ~iChangeDetectionPeer() = default;
    virtual void notifyStopped() = 0;
    virtual void notifyStarted() = 0;
};

}  // namespace nQXVEXOP100
