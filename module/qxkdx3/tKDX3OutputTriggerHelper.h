// What the analog- and digital-output helpers share: the three trigger-select groups of the block's
// trigger-select register (kTriggerSelect names it in the map), and the helper of the block's output
// timer.
#pragma once

#include "qxkdx3/outputTriggerGroups.h"
#include "qxkdx3/tKDX3OutTimerHelper.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

template <class tMap, auto kTriggerSelect> class tKDX3OutputTriggerHelper {
public:
    void programTriggerSelect0(std::uint32_t source, std::uint32_t polarity, std::uint32_t edge,
                               nQXHLOG100::tStatus2& status) {
        programGroup(0, source, polarity, edge, status);
    }
    void programTriggerSelect1(std::uint32_t source, std::uint32_t polarity, std::uint32_t edge,
                               nQXHLOG100::tStatus2& status) {
        programGroup(1, source, polarity, edge, status);
    }
    void programTriggerSelect2(std::uint32_t source, std::uint32_t polarity, nQXHLOG100::tStatus2& status) {
        programGroup(2, source, polarity, 0, status);
    }

    tMap* map;
    tKDX3OutTimerHelper outTimer;

protected:
    explicit tKDX3OutputTriggerHelper(tMap* blockMap) : map(blockMap), outTimer(&blockMap->OutTimer) {}
    ~tKDX3OutputTriggerHelper() = default;

private:
    void programGroup(std::uint32_t group, std::uint32_t source, std::uint32_t polarity, std::uint32_t edge,
                      nQXHLOG100::tStatus2& status) {
        nHelperSequence::programOutputTriggerGroup(map->*kTriggerSelect, map->accessor, group, source, polarity, edge,
                                                   &status);
    }
};

}  // namespace nQXKDX3100
