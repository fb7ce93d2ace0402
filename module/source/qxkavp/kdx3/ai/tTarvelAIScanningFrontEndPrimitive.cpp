/*
 * Builds one configuration word per scan-list entry from its two terminals. The inherited list
 * loop calls entryWord, which lets mapTarvelEntry OR in the selection and find a type, then checks
 * that type and adds the flag bit. Special terminals are looked up in a fixed table; other
 * positive values are treated as channel numbers and take their type from the shared base mapping.
 * The type serves as a check and is not put into the word.
 */
#include "source/qxkavp/kdx3/ai/tTarvelAIScanningFrontEndPrimitive.h"

#include "broker/classRegistration.h"
#include "qxkdx3/tKDX3AIHelper.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOP100, tTarvelAIScanningFrontEndPrimitive)

namespace nQXVEXOP100 {
namespace {

using namespace nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ai/tTarvelAIScanningFrontEndPrimitive");
// Handed to the base constructor, which copies the numbers but keeps the pointer to kSource; that
// works because kSource has static storage and outlives the front ends.
constexpr tWholeWordAIScanningFrontEndPrimitive::tReports kReports{.source = &kSource,
                                                                   .listStorageLine = 71,
                                                                   .noProgrammerLine = 75,
                                                                   .bypassLine = 111,
                                                                   .pushLine = 117,
                                                                   .mapLine = 123};
constexpr std::uint32_t kTypeLine = 96;
constexpr std::uint32_t kTerminalLine = 158;
constexpr std::uint32_t kChannelTerminalLine = 170;

// No selection word: the pair is refused.
constexpr std::uint32_t kRefused = 0;

// One special positive terminal with its type and its selection against each of the two negatives.
// A kRefused cell marks a pair without a selection, which is why a valid selection can never be 0.
struct tTerminalRow {
    std::int32_t positive;
    std::uint32_t type;
    std::uint32_t against257;  // the selection for negative terminal 257
    std::uint32_t against274;  // and for 274
};
// Rows refused on both sides still matter: they stop terminals such as 267 or 300 from falling
// through to the channel path, where the number itself would be ORed into the word.
constexpr tTerminalRow kTerminalRows[] = {
    {257, 0, 0x480, 0x500},       {261, 0, 0x080, 0x100},       {266, 5, 0x400, kRefused},
    {274, 0, 0x280, 0x300},       {267, 0, kRefused, kRefused}, {269, 0, kRefused, kRefused},
    {271, 0, kRefused, kRefused}, {272, 0, kRefused, kRefused}, {273, 0, kRefused, kRefused},
    {300, 0, kRefused, kRefused}, {301, 0, kRefused, kRefused}, {302, 0, kRefused, kRefused},
    {303, 0, kRefused, kRefused},
};
// A channel's selection bits by its negative terminal.
constexpr std::uint32_t kChannelAgainst257 = 0x680;
constexpr std::uint32_t kChannelAgainst274 = 0x700;
// Lies above the selection bits, the largest of which is 0x700, so the flag does not disturb them.
constexpr std::uint32_t kFlag1Bit = 1u << 14;

}  // namespace

tTarvelAIScanningFrontEndPrimitive::tTarvelAIScanningFrontEndPrimitive()
    : tWholeWordAIScanningFrontEndPrimitive(kReports) {}
tTarvelAIScanningFrontEndPrimitive::~tTarvelAIScanningFrontEndPrimitive() = default;

// ORs into codeWord without clearing it, so the caller must pass a word that starts at 0. On a
// refused table pair the type may already be written while the word is untouched.
void tTarvelAIScanningFrontEndPrimitive::mapTarvelEntry(const tAIScanningFrontEndConfig& entry,
                                                        std::uint32_t* codeWord, std::uint32_t* type,
                                                        tStatus2& status) {
    if (status.isFatal()) return;
    const std::int32_t positive = entry.positiveTerminal;
    const std::int32_t negative = entry.negativeTerminal;
    for (const tTerminalRow& row : kTerminalRows) {
        if (row.positive != positive) continue;
        *type = row.type;
        // Positive 266 with negative 257 gives 0x400 and type 5; the same terminal with 274, or
        // with any other negative, is refused.
        const std::uint32_t selection =
            negative == 257 ? row.against257 : (negative == 274 ? row.against274 : kRefused);
        if (selection == kRefused) {
            kSource.report(status, kOutOfRange, kTerminalLine);
            return;
        }
        *codeWord |= selection;
        // A table match ends the mapping here, so a special terminal is not also handled as a
        // channel.
        return;
    }
    // A channel number takes only the two references; its type is the chip's common table's for them.
    if (negative != 257 && negative != 274) {
        kSource.report(status, kOutOfRange, kChannelTerminalLine);
        return;
    }
    std::int32_t bank = 0;
    std::uint16_t channel = 0;
    // Named with its class on purpose: the virtual mapChannelToConfigEntry is overridden to
    // refuse, and an unqualified call would end there. Bank and channel are needed for the call
    // but dropped, since the word carries the positive number itself. Channel 5 gives 5 | 0x680 =
    // 0x685 against 257 and 0x705 against 274.
    tBaseKDX3AIScanningFrontEndPrimitive::mapChannelToConfigEntry(entry, type, &bank, &channel, status);
    if (status.isFatal()) return;
    *codeWord |= static_cast<std::uint32_t>(positive) | (negative == 257 ? kChannelAgainst257 : kChannelAgainst274);
}

// Gain and range flag are left unnamed because this layout has no place for them; the caller has
// still worked them out, which rejects an unsupported range.
bool tTarvelAIScanningFrontEndPrimitive::entryWord(const tAIScanningFrontEndConfig& entry, std::uint16_t,
                                                   std::uint16_t, std::uint32_t* word, tStatus2& status) {
    std::uint32_t type = 0;
    mapTarvelEntry(entry, word, &type, status);
    if (status.isFatal()) return false;
    // The check is needed mainly for channels, whose type comes from the base mapping; the table
    // itself yields just 0 and 5.
    if (type != 0 && type != 3 && type != 5) {
        kSource.report(status, kOutOfRange, kTypeLine);
        return false;
    }
    // For channel 5 against 257 with the flag set, 0x685 becomes 0x4685.
    if (entry.entryFlag1 != 0) *word |= kFlag1Bit;
    return true;
}

}  // namespace nQXVEXOP100
