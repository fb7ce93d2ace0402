// Status_1 of an output engine's out-timer, read afresh for one question: whether any bit of mask is
// set. False when the read leaves an error in the status.
#pragma once

#include "qxkdx3/tOutTimer.gen.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

inline bool status1BitsSet(nQXKDX3100::tOutTimer& timer, std::uint32_t mask, nQXHLOG100::tStatus2& status) {
    auto& status1 = timer.Status_1_Register;
    status1.refresh(&status);
    return !status.isFatal() && (status1.shadow & mask) != 0;
}

}  // namespace nQXVEXOP100
