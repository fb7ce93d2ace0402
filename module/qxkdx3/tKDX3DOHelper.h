// The register sequences of the digital-output block: the trigger-select groups and the mode, with
// the helper of its output timer.
#pragma once

#include "qxkdx3/tDO.gen.h"
#include "qxkdx3/tKDX3OutTimerHelper.h"
#include "qxkdx3/tKDX3TriggerSelectGroups.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3DOHelper : public tKDX3TriggerSelectGroups<tDO, &tDO::DO_Trigger_Select_Register, tTriggerSide::kOutput> {
public:
    explicit tKDX3DOHelper(tDO* map);

    // The digital-output block has nothing to clear.
    void reset(nQXHLOG100::tStatus2& status);
    void programDOMode(std::uint32_t value, nQXHLOG100::tStatus2& status);

    tKDX3OutTimerHelper outTimer;
};

}  // namespace nQXKDX3100
