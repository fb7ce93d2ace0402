// Chip resource library: what a board adds to the PLL's programming. The PLL calls the strategy
// registered with it right after it has flushed its programming to the hardware, on the thread that
// flushed it, with the PLL's status.
#pragma once

#include <qx/hlog/tStatus2.h>

namespace nQXKDX3R100 {

class iPLLPostFlushStrategy {
public:
    static inline void* ___classID = nullptr;

    // Slots 0 and 1: the class-identity casts.
    virtual void* ___TEXHUNDynamicCast(void* const* classID) { return classID == &___classID ? this : nullptr; }
    virtual const void* ___TEXHUNDynamicCast(void* const* classID) const {
        return classID == &___classID ? this : nullptr;
    }
    // Slots 2 and 3.
    virtual ~iPLLPostFlushStrategy() = default;
    // Slot 4. programmed: the flush changed the PLL's programming.
    virtual void onPostFlush(bool programmed, nQXHLOG100::tStatus2& status) = 0;
};

}  // namespace nQXKDX3R100
