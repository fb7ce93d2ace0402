// The three groups of an output-side trigger-select register (analog and digital output): source
// bits 10-15, polarity 9, edge 8 (group 0); 18-23, 17, 16 (group 1); 26-31, 25 (group 2).
#pragma once

#include "qxkdx3/helperSequences.h"

#include <cstdint>

namespace nQXKDX3100::nHelperSequence {

// The source first; polarity and edge only while the status is good; then register and block flush.
// Group 0 sets its edge when edge is non-zero, group 1 takes edge bit 0.
template <class tReg>
void programOutputTriggerGroup(tReg& reg, iKDX3BusAccessor* accessor, std::uint32_t group, std::uint32_t source,
                               std::uint32_t polarity, std::uint32_t edge, tStatus2* status) {
    if (holdsError(status)) return;
    const std::uint32_t edgeBit = 8 * (group + 1);
    storeBits(reg, edgeBit + 7, edgeBit + 2, source & 0x3F, status);
    if (!holdsError(status)) {
        storeBit(reg, edgeBit + 1, polarity, status);
        if (group == 0) storeBit(reg, edgeBit, edge != 0 ? 1 : 0, status);
        if (group == 1) storeBit(reg, edgeBit, edge, status);
    }
    reg.flush(status, false);
    flushBlock(accessor, status);
}

}  // namespace nQXKDX3100::nHelperSequence
