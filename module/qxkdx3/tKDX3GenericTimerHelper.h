// The register sequences of the generic timer: the four trigger-select groups of its register, with
// the helper of its input timer.
#pragma once

#include "qxkdx3/tGenericTimer.gen.h"
#include "qxkdx3/tKDX3InTimerHelper.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3GenericTimerHelper {
public:
    explicit tKDX3GenericTimerHelper(tGenericTimer* map);

    void programTriggerSelect0(std::uint32_t source, std::uint32_t polarity, std::uint32_t edge,
                               nQXHLOG100::tStatus2& status);
    void programTriggerSelect1(std::uint32_t source, std::uint32_t polarity, std::uint32_t edge,
                               nQXHLOG100::tStatus2& status);
    void programTriggerSelect2(std::uint32_t source, std::uint32_t polarity, nQXHLOG100::tStatus2& status);
    void programTriggerSelect3(std::uint32_t source, std::uint32_t polarity, nQXHLOG100::tStatus2& status);
    // The generic timer has nothing to clear.
    void reset(nQXHLOG100::tStatus2& status);

    tGenericTimer* map;
    tKDX3InTimerHelper inTimer;
};

}  // namespace nQXKDX3100
