/*
 * Packs each scan-list entry of a many-channel Zenk board into one configuration word. entryWord
 * first has mapManyChannelEntry turn the terminals into a type, a channel code and a mode bit,
 * then refuses types without a place in the layout and assembles the bits. The mapping tries three
 * ways in order: channel 0 or 8 against 274, the terminal table, and the base class's mapping for
 * plain channel numbers. Neither method keeps anything between entries.
 */
#include "source/qxkavp/kdx3/ai/tManyChannelZenkAIScanningFrontEndPrimitive.h"

#include "broker/classRegistration.h"
#include "qxkdx3/tKDX3AIHelper.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/ai/chipTerminalRows.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOP100, tManyChannelZenkAIScanningFrontEndPrimitive)

namespace nQXVEXOP100 {
namespace {

using namespace nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ai/tManyChannelZenkAIScanningFrontEndPrimitive");
constexpr tWholeWordAIScanningFrontEndPrimitive::tReports kReports{.source = &kSource,
                                                                   .listStorageLine = 74,
                                                                   .noProgrammerLine = 78,
                                                                   .bypassLine = 121,
                                                                   .pushLine = 127,
                                                                   .mapLine = 133};
constexpr std::uint32_t kTypeLine = 102;
constexpr std::uint32_t kTerminalLine = 171;

struct tAccepted {
    std::int32_t negative;
    std::uint8_t channel;
};
struct tTerminalRow {
    std::int32_t positive;
    std::uint32_t type;
    tAccepted accepted[6];
    std::uint32_t count;  // 0: the positive terminal is refused
};
// Rows with count 0 are needed: they make the lookup refuse the terminal, where leaving the row
// out would let it pass on as a channel number.
constexpr tTerminalRow kTerminalRows[] = {
    {257, 0, {{257, 219}, {262, 195}, {263, 199}, {264, 203}, {265, 207}, {274, 223}}, 6},
    {261, 0, {{257, 91}, {274, 95}}, 2},
    {266, 5, {{257, 211}}, 1},
    {272, 0, {{257, 123}}, 1},
    {273, 0, {{257, 155}}, 1},
    {274, 0, {{257, 187}, {274, 191}}, 2},
    {300, 0, {{256, 248}}, 1},
    {301, 0, {{256, 249}}, 1},
    {267, 0, {}, 0},
    {269, 0, {}, 0},
    {271, 0, {}, 0},
    {302, 0, {}, 0},
    {303, 0, {}, 0},
};

}  // namespace

tManyChannelZenkAIScanningFrontEndPrimitive::tManyChannelZenkAIScanningFrontEndPrimitive()
    : tWholeWordAIScanningFrontEndPrimitive(kReports) {}
tManyChannelZenkAIScanningFrontEndPrimitive::~tManyChannelZenkAIScanningFrontEndPrimitive() = default;

void tManyChannelZenkAIScanningFrontEndPrimitive::mapManyChannelEntry(const tAIScanningFrontEndConfig& entry,
                                                                      std::uint32_t* type, std::uint8_t* channel,
                                                                      std::uint32_t* mode, tStatus2& status) {
    if (status.isFatal()) return;
    const std::int32_t positive = entry.positiveTerminal;
    const std::int32_t negative = entry.negativeTerminal;
    // This has to come before the other two ways: 0 and 8 are not in the table and would be mapped
    // as ordinary channels with the mode bit clear.
    if (negative == 274 && (positive == 0 || positive == 8)) {
        *type = 3;
        *mode = 1;
        *channel = static_cast<std::uint8_t>(positive);
        return;
    }
    *mode = 0;
    const tAccepted* accepted = nullptr;
    // True means the table has dealt with the positive terminal, by accepting or by refusing it;
    // after a refusal accepted is still null and the channel stays as it was.
    if (nChipTerminalRows::find(kTerminalRows, positive, negative, type, accepted, kSource, kTerminalLine, status)) {
        if (accepted != nullptr) *channel = accepted->channel;
        return;
    }
    // A channel number: the type as the chip's common table gives it, the channel code its low byte.
    std::int32_t bank = 0;
    std::uint16_t code = 0;
    // The qualified name calls the base version directly, past any override. The bank is dropped
    // and only the low byte of the code is kept, so 0x0112 becomes 0x12.
    tBaseKDX3AIScanningFrontEndPrimitive::mapChannelToConfigEntry(entry, type, &bank, &code, status);
    *channel = static_cast<std::uint8_t>(code);
}

bool tManyChannelZenkAIScanningFrontEndPrimitive::entryWord(const tAIScanningFrontEndConfig& entry,
                                                            std::uint16_t gain, std::uint16_t rangeFlag,
                                                            std::uint32_t* word, tStatus2& status) {
    std::uint32_t type = 0;
    std::uint8_t channel = 0;
    std::uint32_t mode = 0;
    mapManyChannelEntry(entry, &type, &channel, &mode, status);
    if (status.isFatal()) return false;
    // Types 0 to 3 and 5 pass. Type 5, which the table gives for terminal 266, sets neither type
    // bit and so packs like type 0.
    if (type == 4 || type > 5) {
        kSource.report(status, kOutOfRange, kTypeLine);
        return false;
    }
    *word = channel;
    // Bits 15 and 13 together carry the type: 0 sets neither, 1 sets bit 13, 2 sets both and 3
    // sets bit 15. Type 1 with gain 5, the range flag set, entryFlag1 clear and channel 0x12 gives
    // 0x3A12; channel 8 against 274 with gain 0 and no flags gives 0x8108.
    if (type == 2 || type == 3) *word |= 1u << 15;
    if (entry.entryFlag1 != 0) *word |= 1u << 14;
    if (type == 1 || type == 2) *word |= 1u << 13;
    if (rangeFlag != 0) *word |= 1u << 12;
    *word |= (gain & 0x7u) << 9;
    *word |= (mode & 1u) << 8;
    return true;
}

}  // namespace nQXVEXOP100
