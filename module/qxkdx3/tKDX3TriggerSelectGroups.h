// The trigger-select groups of one block's trigger-select register (kTriggerSelect names it in the
// map), for the block helpers that have them: four input-side groups (digital input, generic timer)
// or three output-side groups (analog and digital output), each programmed by its side's sequence.
#pragma once

#include "qxkdx3/helperSequences.h"
#include "qxkdx3/outputTriggerGroups.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

enum class tTriggerSide : std::uint8_t { kInput, kOutput };

template <class tMap, auto kTriggerSelect, tTriggerSide kSide> class tKDX3TriggerSelectGroups {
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
    void programTriggerSelect3(std::uint32_t source, std::uint32_t polarity,
                               nQXHLOG100::tStatus2& status) requires(kSide == tTriggerSide::kInput) {
        programGroup(3, source, polarity, 0, status);
    }

    tMap* map;

protected:
    explicit tKDX3TriggerSelectGroups(tMap* blockMap) : map(blockMap) {}
    ~tKDX3TriggerSelectGroups() = default;

private:
    void programGroup(std::uint32_t group, std::uint32_t source, std::uint32_t polarity, std::uint32_t edge,
                      nQXHLOG100::tStatus2& status) {
        if constexpr (kSide == tTriggerSide::kInput)
            nHelperSequence::programInputTriggerGroup(map->*kTriggerSelect, map->accessor, group, source, polarity,
                                                      edge, &status);
        else
            nHelperSequence::programOutputTriggerGroup(map->*kTriggerSelect, map->accessor, group, source, polarity,
                                                       edge, &status);
    }
};

}  // namespace nQXKDX3100
