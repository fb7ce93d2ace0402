// Channel lists as the front-end supervisor hands them to an analog-input scanning front end: each
// channel by its terminals (positive, negative), its range, its physical channel and its two flag
// words; the list's settling time and idle-channel switch.
#pragma once

#include "support/voltRanges.h"

#include "source/qxkavr/settings/tAIScanningFrontEndConfigList.h"

#include <cstdint>
#include <initializer_list>

namespace qxtest {

struct tChannel {
    std::int32_t positive;
    std::int32_t negative;
    nQXVEXORLP100::tInterval range = qxtest::kPlusMinus10V;
    std::uint32_t physical = 0;
    std::uint32_t flag1 = 0;
    std::uint32_t flag2 = 0;
};

inline nQXVEXOP100::tAIScanningFrontEndConfig entryOf(const tChannel& c) {
    nQXVEXOP100::tAIScanningFrontEndConfig entry;
    entry.positiveTerminal = c.positive;
    entry.negativeTerminal = c.negative;
    entry.inputRange = c.range;
    entry.physicalChannel = c.physical;
    entry.entryFlag1 = c.flag1;
    entry.entryFlag3 = c.flag2;
    return entry;
}

inline nQXVEXOR100::tAIScanningFrontEndConfigList
listOf(std::initializer_list<tChannel> channels, std::uint32_t settlingTime = 0, std::uint32_t extraChannel = 0) {
    nQXVEXOR100::tAIScanningFrontEndConfigList list;
    for (const tChannel& c : channels) list.entries.append(entryOf(c));
    list.settlingTime = settlingTime;
    list.extraChannel = extraChannel;
    return list;
}

}  // namespace qxtest
