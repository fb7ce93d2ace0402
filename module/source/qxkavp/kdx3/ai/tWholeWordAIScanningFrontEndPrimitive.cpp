/*
 * Runs the scan list for front ends that pack an entry into a single word. For each entry the loop
 * gets the range codes, asks the derived class for the word through entryWord, and passes it to
 * the programming helper. The hooks that work field by field are closed off with a refusal, so the
 * derived class must do its own packing. Reports made here use the line numbers given at
 * construction.
 */
#include "source/qxkavp/kdx3/ai/tWholeWordAIScanningFrontEndPrimitive.h"

#include "qxkdx3/tKDX3AIHelper.h"
#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {

using namespace nQXQuarl000::nStatusCode;

// Copies the struct but not the report source it points to, which must outlive this object.
tWholeWordAIScanningFrontEndPrimitive::tWholeWordAIScanningFrontEndPrimitive(const tReports& reports)
    : reports_(reports) {}

tWholeWordAIScanningFrontEndPrimitive::~tWholeWordAIScanningFrontEndPrimitive() = default;

void tWholeWordAIScanningFrontEndPrimitive::programBypassEntry(std::uint32_t, std::uint32_t, std::uint32_t,
                                                               std::uint32_t, std::uint32_t, std::uint32_t,
                                                               std::uint32_t, std::uint32_t, std::uint32_t,
                                                               tStatus2& status) {
    refuse(*reports_.source, reports_.bypassLine, status);
}

void tWholeWordAIScanningFrontEndPrimitive::pushChannelEntry(std::uint32_t, std::uint32_t, std::uint32_t,
                                                             std::uint32_t, std::uint32_t, std::int32_t,
                                                             std::uint16_t, tStatus2& status) {
    refuse(*reports_.source, reports_.pushLine, status);
}

// A derived class that wants the shared terminal mapping has to call the ancestor's version by its
// qualified name.
void tWholeWordAIScanningFrontEndPrimitive::mapChannelToConfigEntry(const tAIScanningFrontEndConfig&, std::uint32_t*,
                                                                    std::int32_t*, std::uint16_t*, tStatus2& status) {
    refuse(*reports_.source, reports_.mapLine, status);
}

void tWholeWordAIScanningFrontEndPrimitive::programChannelList(tStatus2& status) {
    if (status.isFatal()) return;
    if (listLacksStorage()) {
        reports_.source->report(status, kOutOfMemory, reports_.listStorageLine);
        return;
    }
    if (!checkProgrammer(status, reports_.noProgrammerLine)) return;
    // Entries go out in list order, one at a time. If the third is refused, the first two are
    // already written and stay written; the fatal status then keeps the caller from completing the
    // program.
    for (const tAIScanningFrontEndConfig& entry : list_.entries) {
        std::uint16_t gain = 0;
        std::uint16_t rangeFlag = 0;
        if (!rangeCodes(entry, &gain, &rangeFlag, status)) return;
        // Starts at 0 for each entry because the family may OR its bits in; a word kept across
        // entries would mix selections.
        std::uint32_t word = 0;
        if (!entryWord(entry, gain, rangeFlag, &word, status)) return;
        aiProgrammer_->writeConfigFIFOEntry(word, status);
    }
}

}  // namespace nQXVEXOP100
