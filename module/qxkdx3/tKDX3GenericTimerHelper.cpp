#include "qxkdx3/tKDX3GenericTimerHelper.h"

#include "qxkdx3/helperSequences.h"

namespace nQXKDX3100 {

using namespace nHelperSequence;

namespace {
constexpr std::uint32_t kGenericTimerMode1Bit0 = 0;
}  // namespace

tKDX3GenericTimerHelper::tKDX3GenericTimerHelper(tGenericTimer* timerMap)
    : map(timerMap), inTimer(&timerMap->InTimer, kGenericTimerMode1Bit0) {}

void tKDX3GenericTimerHelper::programTriggerSelect0(std::uint32_t source, std::uint32_t polarity, std::uint32_t edge,
                                                    nQXHLOG100::tStatus2& status) {
    programInputTriggerGroup(map->Trigger_Select_Register, map->accessor, 0, source, polarity, edge, &status);
}

void tKDX3GenericTimerHelper::programTriggerSelect1(std::uint32_t source, std::uint32_t polarity, std::uint32_t edge,
                                                    nQXHLOG100::tStatus2& status) {
    programInputTriggerGroup(map->Trigger_Select_Register, map->accessor, 1, source, polarity, edge, &status);
}

void tKDX3GenericTimerHelper::programTriggerSelect2(std::uint32_t source, std::uint32_t polarity,
                                                    nQXHLOG100::tStatus2& status) {
    programInputTriggerGroup(map->Trigger_Select_Register, map->accessor, 2, source, polarity, 0, &status);
}

void tKDX3GenericTimerHelper::programTriggerSelect3(std::uint32_t source, std::uint32_t polarity,
                                                    nQXHLOG100::tStatus2& status) {
    programInputTriggerGroup(map->Trigger_Select_Register, map->accessor, 3, source, polarity, 0, &status);
}

void tKDX3GenericTimerHelper::reset(nQXHLOG100::tStatus2&) {}

}  // namespace nQXKDX3100
