// The three groups of an output-side trigger-select register (analog and digital output): source
// bits 10-15, polarity 9, edge 8 (group 0); 18-23, 17, 16 (group 1); 26-31, 25 (group 2).
#pragma once

#include "qxkdx3/helperSequences.h"

#include <cstdint>

namespace nQXKDX3100::nHelperSequence {

// The setters of each group; group 0's edge flag is the field Group0Enable, group 2 has none.
template <class tReg>
inline constexpr tTriggerGroupSetters<tReg> kOutputTriggerGroups[] = {
    {&tReg::setGroup0Source, &tReg::setGroup0Polarity, &tReg::setGroup0Enable},
    {&tReg::setGroup1Source, &tReg::setGroup1Polarity, &tReg::setGroup1Edge},
    {&tReg::setGroup2Source, &tReg::setGroup2Polarity, nullptr},
};

// The source first; polarity and edge only while the status is good; then register and block flush.
// Group 0 sets its enable when edge is non-zero, group 1 takes edge bit 0.
template <class tReg>
void programOutputTriggerGroup(tReg& reg, iKDX3BusAccessor* accessor, std::uint32_t group, std::uint32_t source,
                               std::uint32_t polarity, std::uint32_t edge, tStatus2* status) {
    if (holdsError(status)) return;
    const tTriggerGroupSetters<tReg>& fields = kOutputTriggerGroups<tReg>[group];
    (reg.*fields.source)(source & 0x3F, status);
    if (!holdsError(status)) {
        (reg.*fields.polarity)(polarity, status);
        const std::uint32_t flag = group == 0 ? (edge != 0 ? 1 : 0) : edge;
        if (fields.edge != nullptr) (reg.*fields.edge)(flag, status);
    }
    reg.flush(status, false);
    flushBlock(accessor, status);
}

}  // namespace nQXKDX3100::nHelperSequence
