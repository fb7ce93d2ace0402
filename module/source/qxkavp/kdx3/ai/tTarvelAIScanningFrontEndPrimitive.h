// The scanning front end of the Tarvel boards: the Zenk front end with the Tarvel entry, a code word
// that names the input selection (the channel number ORed with the selection bits, or a fixed word for
// a special input) with bit 14 the first flag word. The range is checked against the caps but does not
// appear in the entry. The Zenk hooks that fill the entry field by field and the Zenk terminal table
// are refused (-50256).
#pragma once

#include "source/qxkavp/kdx3/ai/tWholeWordAIScanningFrontEndPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tTarvelAIScanningFrontEndPrimitive : public tWholeWordAIScanningFrontEndPrimitive {
public:
    QX_BROKER_CLASS(tTarvelAIScanningFrontEndPrimitive, tZenkAIScanningFrontEndPrimitive)

    tTarvelAIScanningFrontEndPrimitive();
    ~tTarvelAIScanningFrontEndPrimitive() override;

    // One whole word per entry; -50150 for a range the caps lack, -50003 for a terminal pair the table
    // refuses (a channel takes 257 or 274 only) or a type other than 0, 3 and 5.
    bool entryWord(const tAIScanningFrontEndConfig& entry, std::uint16_t gain, std::uint16_t rangeFlag,
                   std::uint32_t* word, tStatus2& status) override;

    // The Tarvel terminal table: ORs the input selection into the code word and gives the type code.
    void mapTarvelEntry(const tAIScanningFrontEndConfig& entry, std::uint32_t* codeWord, std::uint32_t* type,
                        tStatus2& status);
};

}  // namespace nQXVEXOP100
