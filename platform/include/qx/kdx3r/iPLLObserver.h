// Chip resource library: an observer of the board's PLL. The PLL calls it when its lock or its
// programming changes, on the thread that made the change.
#pragma once

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3R100 {

class iPLLObserver {
public:
    // What changed: the PLL lost its lock, or it was programmed anew.
    static constexpr std::uint32_t kLockLost = 1;
    static constexpr std::uint32_t kReprogrammed = 2;

    virtual ~iPLLObserver() = default;
    // Slot 2. The status is the PLL's own, for the observer's reports; it may hold anything.
    virtual void notify(std::uint32_t change, nQXHLOG100::tStatus2& status) = 0;
};

}  // namespace nQXKDX3R100
