// What the Zenk front ends with an entry layout of their own share (the many-channel Zenk and the
// Tarvel ones): each entry goes into the configuration FIFO as one whole word that the family builds
// from the entry's terminals and range codes, and the Zenk hooks that fill the entry field by field
// and the Zenk terminal table are refused (-50256). Every report carries the file and line of the
// family that makes it: each family passes its own.
#pragma once

#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/ai/tZenkAIScanningFrontEndPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tWholeWordAIScanningFrontEndPrimitive : public tZenkAIScanningFrontEndPrimitive {
public:
    // The family's report source and the lines of the reports made here on its behalf.
    struct tReports {
        const nQXQuarl000::tReportSource* source;
        std::uint32_t listStorageLine;
        std::uint32_t noProgrammerLine;
        std::uint32_t bypassLine;
        std::uint32_t pushLine;
        std::uint32_t mapLine;
    };

    ~tWholeWordAIScanningFrontEndPrimitive() override;

    // -50352 when the list lacks storage, -50004 without a programming helper; then for each entry
    // its range codes (-50150 for a range the caps lack) and the family's word, written to the FIFO.
    // Stops at the first entry refused.
    void programChannelList(tStatus2& status) override;
    void programBypassEntry(std::uint32_t a1, std::uint32_t a2, std::uint32_t a3, std::uint32_t a4, std::uint32_t a5,
                            std::uint32_t a6, std::uint32_t rangeFlag, std::uint32_t gain, std::uint32_t a9,
                            tStatus2& status) override;
    void pushChannelEntry(std::uint32_t flag1, std::uint32_t flag2, std::uint32_t rangeFlag, std::uint32_t gain,
                          std::uint32_t type, std::int32_t bank, std::uint16_t channel, tStatus2& status) override;
    void mapChannelToConfigEntry(const tAIScanningFrontEndConfig& entry, std::uint32_t* type, std::int32_t* bank,
                                 std::uint16_t* channel, tStatus2& status) override;

protected:
    explicit tWholeWordAIScanningFrontEndPrimitive(const tReports& reports);

    // The entry's whole word from its range codes; false when the family refuses the entry (the
    // status then says why).
    virtual bool entryWord(const tAIScanningFrontEndConfig& entry, std::uint16_t gain, std::uint16_t rangeFlag,
                           std::uint32_t* word, tStatus2& status) = 0;

private:
    tReports reports_;
};

}  // namespace nQXVEXOP100
