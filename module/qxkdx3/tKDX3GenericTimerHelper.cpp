/*
 * Binds the trigger-select groups and the input timer to one generic-timer map, with Mode_1 bit 0
 * reset to 0.
 */
#include "qxkdx3/tKDX3GenericTimerHelper.h"

namespace nQXKDX3100 {

namespace {
constexpr std::uint32_t kGenericTimerMode1Bit0 = 0;
}  // namespace

tKDX3GenericTimerHelper::tKDX3GenericTimerHelper(tGenericTimer* timerMap)
    : tKDX3TriggerSelectGroups(timerMap), inTimer(&timerMap->InTimer, kGenericTimerMode1Bit0) {}

void tKDX3GenericTimerHelper::reset(nQXHLOG100::tStatus2&) {}

}  // namespace nQXKDX3100
