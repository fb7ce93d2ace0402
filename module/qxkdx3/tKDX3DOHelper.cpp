#include "qxkdx3/tKDX3DOHelper.h"

#include "qxkdx3/outputTriggerGroups.h"

namespace nQXKDX3100 {

using namespace nHelperSequence;

tKDX3DOHelper::tKDX3DOHelper(tDO* doMap) : map(doMap), outTimer(&doMap->OutTimer) {}

void tKDX3DOHelper::programTriggerSelect0(std::uint32_t source, std::uint32_t polarity, std::uint32_t edge,
                                          nQXHLOG100::tStatus2& status) {
    programOutputTriggerGroup(map->DO_Trigger_Select_Register, map->accessor, 0, source, polarity, edge, &status);
}

void tKDX3DOHelper::programTriggerSelect1(std::uint32_t source, std::uint32_t polarity, std::uint32_t edge,
                                          nQXHLOG100::tStatus2& status) {
    programOutputTriggerGroup(map->DO_Trigger_Select_Register, map->accessor, 1, source, polarity, edge, &status);
}

void tKDX3DOHelper::programTriggerSelect2(std::uint32_t source, std::uint32_t polarity,
                                          nQXHLOG100::tStatus2& status) {
    programOutputTriggerGroup(map->DO_Trigger_Select_Register, map->accessor, 2, source, polarity, 0, &status);
}

void tKDX3DOHelper::reset(nQXHLOG100::tStatus2&) {}

void tKDX3DOHelper::programDOMode(std::uint32_t value, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    map->DO_Mode_Register.setSampleWidth(value & 3, &status);
    map->DO_Mode_Register.flush(&status, false);
    flushBlock(map->accessor, &status);
}

}  // namespace nQXKDX3100
