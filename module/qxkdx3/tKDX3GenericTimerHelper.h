// The register sequences of the generic timer: the four trigger-select groups of its register, with
// the helper of its input timer.
#pragma once

#include "qxkdx3/tGenericTimer.gen.h"
#include "qxkdx3/tKDX3InTimerHelper.h"
#include "qxkdx3/tKDX3TriggerSelectGroups.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3GenericTimerHelper
    : public tKDX3TriggerSelectGroups<tGenericTimer, &tGenericTimer::Trigger_Select_Register, tTriggerSide::kInput> {
public:
    explicit tKDX3GenericTimerHelper(tGenericTimer* map);

    // The generic timer has nothing to clear.
    void reset(nQXHLOG100::tStatus2& status);

    tKDX3InTimerHelper inTimer;
};

}  // namespace nQXKDX3100
