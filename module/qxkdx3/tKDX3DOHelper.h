// The register sequences of the digital-output block: the trigger-select groups and the mode, with
// the helper of its output timer.
#pragma once

#include "qxkdx3/tDO.gen.h"
#include "qxkdx3/tKDX3OutTimerHelper.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3DOHelper {
public:
    explicit tKDX3DOHelper(tDO* map);

    void programTriggerSelect0(std::uint32_t source, std::uint32_t polarity, std::uint32_t edge,
                               nQXHLOG100::tStatus2& status);
    void programTriggerSelect1(std::uint32_t source, std::uint32_t polarity, std::uint32_t edge,
                               nQXHLOG100::tStatus2& status);
    void programTriggerSelect2(std::uint32_t source, std::uint32_t polarity, nQXHLOG100::tStatus2& status);
    // The digital-output block has nothing to clear.
    void reset(nQXHLOG100::tStatus2& status);
    void programDOMode(std::uint32_t value, nQXHLOG100::tStatus2& status);

    tDO* map;
    tKDX3OutTimerHelper outTimer;
};

}  // namespace nQXKDX3100
