// What the digital-input and generic-timer helpers share: the four trigger-select groups of the
// block's trigger-select register (kTriggerSelect names it in the map), and the helper of the block's
// input timer (Mode_1 bit 0 reset to 0).
#pragma once

#include "qxkdx3/helperSequences.h"
#include "qxkdx3/tKDX3InTimerHelper.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

template <class tMap, auto kTriggerSelect> class tKDX3InputTriggerHelper {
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
    void programTriggerSelect3(std::uint32_t source, std::uint32_t polarity, nQXHLOG100::tStatus2& status) {
        programGroup(3, source, polarity, 0, status);
    }

    tMap* map;
    tKDX3InTimerHelper inTimer;

protected:
    static constexpr std::uint32_t kMode1Bit0 = 0;

    explicit tKDX3InputTriggerHelper(tMap* blockMap) : map(blockMap), inTimer(&blockMap->InTimer, kMode1Bit0) {}
    ~tKDX3InputTriggerHelper() = default;

private:
    void programGroup(std::uint32_t group, std::uint32_t source, std::uint32_t polarity, std::uint32_t edge,
                      nQXHLOG100::tStatus2& status) {
        nHelperSequence::programInputTriggerGroup(map->*kTriggerSelect, map->accessor, group, source, polarity, edge,
                                                  &status);
    }
};

}  // namespace nQXKDX3100
