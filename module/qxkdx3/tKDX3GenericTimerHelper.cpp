#include "qxkdx3/tKDX3GenericTimerHelper.h"

namespace nQXKDX3100 {

tKDX3GenericTimerHelper::tKDX3GenericTimerHelper(tGenericTimer* timerMap) : tKDX3InputTriggerHelper(timerMap) {}

void tKDX3GenericTimerHelper::reset(nQXHLOG100::tStatus2&) {}

}  // namespace nQXKDX3100
