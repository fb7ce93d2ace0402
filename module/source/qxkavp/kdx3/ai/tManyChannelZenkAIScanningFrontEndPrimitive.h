// The scanning front end of the many-channel Zenk boards: the Zenk front end with its own entry
// layout (an 8-bit channel code and a mode bit) and terminal table, and no single-channel bypass: an
// input to ground on channel 0 or 8 is an ordinary entry here. The Zenk hooks that fill the entry
// field by field and the Zenk terminal table are refused (-50256).
#pragma once

#include "source/qxkavp/kdx3/ai/tWholeWordAIScanningFrontEndPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tManyChannelZenkAIScanningFrontEndPrimitive : public tWholeWordAIScanningFrontEndPrimitive {
public:
    QX_BROKER_CLASS(tManyChannelZenkAIScanningFrontEndPrimitive, tZenkAIScanningFrontEndPrimitive)

    tManyChannelZenkAIScanningFrontEndPrimitive();
    ~tManyChannelZenkAIScanningFrontEndPrimitive() override;

    // Each entry as one whole word: bit 15 for types 2 and 3, bit 14 the first flag word, bit 13 for
    // types 1 and 2, bit 12 the range flag, bits 11-9 the gain, bit 8 the mode bit, bits 7-0 the
    // channel code. -50003 for a terminal pair the table refuses or a type the layout has no room for.
    bool entryWord(const tAIScanningFrontEndConfig& entry, std::uint16_t gain, std::uint16_t rangeFlag,
                   std::uint32_t* word, tStatus2& status) override;

    // The many-channel terminal table: type code, 8-bit channel code and mode bit of the entry.
    void mapManyChannelEntry(const tAIScanningFrontEndConfig& entry, std::uint32_t* type, std::uint8_t* channel,
                             std::uint32_t* mode, tStatus2& status);
};

}  // namespace nQXVEXOP100
