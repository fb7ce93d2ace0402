/*
 * Turns the stored channel list into configuration entries and runs the settling timer that
 * precedes an acquisition. programChannelList first compares the list's first entry with the
 * bypass rows; otherwise each entry passes through rangeCodes and mapChannelToConfigEntry to
 * pushChannelEntry. The register-writing hooks and life-cycle operations only refuse here, so a
 * derived class has to override those it uses. programChannelList calls neither
 * beginChannelProgram nor endChannelProgram. The timer and its settlingStarted_ mark change
 * together: a restart sets them, clearing resets them, and awaitSettling waits only while the mark
 * is set.
 */
#include "source/qxkavp/kdx3/ai/tBaseKDX3AIScanningFrontEndPrimitive.h"

#include "broker/classRegistration.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatusRef.h"
#include "source/qxkavp/kdx3/ai/chipTerminalRows.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOP100, tBaseKDX3AIScanningFrontEndPrimitive)

namespace nQXVEXOP100 {
namespace {

using namespace nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ai/tBaseKDX3AIScanningFrontEndPrimitive");
// Each place that reports has its own line value, so the source and line of a report identify the
// operation or check that raised it.
constexpr std::uint32_t kAux5Line = 120;
constexpr std::uint32_t kCommitLine = 126;
constexpr std::uint32_t kAux7Line = 132;
constexpr std::uint32_t kArmLine = 138;
constexpr std::uint32_t kStartLine = 144;
constexpr std::uint32_t kStopLine = 150;
constexpr std::uint32_t kDisarmLine = 156;
constexpr std::uint32_t kAux12Line = 162;
constexpr std::uint32_t kUncommitLine = 168;
constexpr std::uint32_t kAux14Line = 174;
constexpr std::uint32_t kNoCapsLine = 196;
constexpr std::uint32_t kListStorageLine = 200;
constexpr std::uint32_t kSpecialInputLine = 214;
constexpr std::uint32_t kBeginLine = 240;
constexpr std::uint32_t kBypassLine = 246;
constexpr std::uint32_t kPushLine = 252;
constexpr std::uint32_t kEndLine = 258;
constexpr std::uint32_t kTimerLine = 270;
constexpr std::uint32_t kSettlingLine = 284;
constexpr std::uint32_t kTerminalLine = 318;
constexpr std::uint32_t kChannelTerminalLine = 341;

// The single-channel special inputs, each programmed as the bypass word alone.
struct tBypassRow {
    // The negative terminal comes first in these rows, whereas tTerminalRow starts with the
    // positive one; keep the order in mind when adding a row.
    std::int32_t negative;
    std::int32_t positive;
    std::uint32_t a[6];
};
// The six codes go to programBypassEntry in this order as a1 to a6. For example, a single entry
// with negative 274 and positive 8 matches the second row and passes 0, 1, 3, 6, 7, 7. Positives 0
// and 8 are also plain channel numbers, but a match here is taken before the ordinary mapping.
constexpr tBypassRow kBypassRows[] = {
    {274, 0, {0, 1, 2, 6, 7, 7}},
    {274, 8, {0, 1, 3, 6, 7, 7}},
    {274, 267, {0, 1, 0, 1, 7, 7}},
    {275, 257, {0, 0, 0, 6, 5, 7}},
};

// The special positive terminals: their type code and the negative terminals each takes.
struct tAccepted {
    std::int32_t negative;
    std::uint16_t channel;
    std::int32_t bank;
};
// count has to equal the number of filled places in accepted, because the unused ones are
// zero-filled and would read as negative terminal 0.
struct tTerminalRow {
    std::int32_t positive;
    std::uint32_t type;
    tAccepted accepted[4];
    std::uint32_t count;
};
// The negative terminal selects the channel code and bank, the row gives the type. For example,
// 300 with 256 gives type 0, channel 2, bank 0, while 302 with 256 differs only in its bank, 1.
constexpr tTerminalRow kTerminalRows[] = {
    {257, 0, {{257, 1, 0}, {262, 6, 0}, {263, 7, 0}, {274, 11, 0}}, 4},
    {261, 0, {{257, 5, 0}, {274, 10, 0}}, 2},
    {266, 5, {{257, 4, 0}}, 1},
    {267, 5, {{268, 8, 0}}, 1},
    {269, 5, {{270, 12, 0}}, 1},
    {271, 7, {{271, 0, 0}}, 1},
    {272, 0, {{257, 12, 0}}, 1},
    {273, 0, {{257, 13, 0}}, 1},
    {274, 0, {{257, 14, 0}, {274, 9, 0}}, 2},
    {300, 0, {{256, 2, 0}}, 1},
    {301, 0, {{256, 3, 0}}, 1},
    {302, 0, {{256, 2, 1}}, 1},
    {303, 0, {{256, 3, 1}}, 1},
};

}  // namespace

// With no time-out and the mark false, awaitSettling returns at once until a timer has been
// started.
tBaseKDX3AIScanningFrontEndPrimitive::tBaseKDX3AIScanningFrontEndPrimitive()
    : settlingTimer_(0, kTimerTimeUnitNanoseconds, 0, nullptr), settlingStarted_(false) {}

// The base takes the caps and may leave an error in the status; the timer members get the same
// idle state either way.
tBaseKDX3AIScanningFrontEndPrimitive::tBaseKDX3AIScanningFrontEndPrimitive(const tFrontEndCaps* caps,
                                                                           tStatus2& status)
    : tBaseAIScanningFrontEndPrimitive(caps, status), settlingTimer_(0, kTimerTimeUnitNanoseconds, 0, nullptr),
      settlingStarted_(false) {}

tBaseKDX3AIScanningFrontEndPrimitive::~tBaseKDX3AIScanningFrontEndPrimitive() = default;

void tBaseKDX3AIScanningFrontEndPrimitive::auxOperation5(tStatus2& status) { refuse(kSource, kAux5Line, status); }
void tBaseKDX3AIScanningFrontEndPrimitive::commit(tStatus2& status, std::uint32_t) {
    refuse(kSource, kCommitLine, status);
}
void tBaseKDX3AIScanningFrontEndPrimitive::auxOperation7(tStatus2& status) { refuse(kSource, kAux7Line, status); }
void tBaseKDX3AIScanningFrontEndPrimitive::arm(tStatus2& status) { refuse(kSource, kArmLine, status); }
void tBaseKDX3AIScanningFrontEndPrimitive::start(tStatus2& status) { refuse(kSource, kStartLine, status); }
void tBaseKDX3AIScanningFrontEndPrimitive::stop(tStatus2& status) { refuse(kSource, kStopLine, status); }
void tBaseKDX3AIScanningFrontEndPrimitive::disarm(tStatus2& status) { refuse(kSource, kDisarmLine, status); }
void tBaseKDX3AIScanningFrontEndPrimitive::auxOperation12(tStatus2& status) { refuse(kSource, kAux12Line, status); }
void tBaseKDX3AIScanningFrontEndPrimitive::uncommit(tStatus2& status) { refuse(kSource, kUncommitLine, status); }
void tBaseKDX3AIScanningFrontEndPrimitive::auxOperation14(tStatus2& status) { refuse(kSource, kAux14Line, status); }
void tBaseKDX3AIScanningFrontEndPrimitive::beginChannelProgram(tStatus2& status) {
    refuse(kSource, kBeginLine, status);
}
void tBaseKDX3AIScanningFrontEndPrimitive::programBypassEntry(std::uint32_t, std::uint32_t, std::uint32_t,
                                                              std::uint32_t, std::uint32_t, std::uint32_t,
                                                              std::uint32_t, std::uint32_t, std::uint32_t,
                                                              tStatus2& status) {
    refuse(kSource, kBypassLine, status);
}
void tBaseKDX3AIScanningFrontEndPrimitive::pushChannelEntry(std::uint32_t, std::uint32_t, std::uint32_t,
                                                            std::uint32_t, std::uint32_t, std::int32_t, std::uint16_t,
                                                            tStatus2& status) {
    refuse(kSource, kPushLine, status);
}
void tBaseKDX3AIScanningFrontEndPrimitive::endChannelProgram(tStatus2& status) { refuse(kSource, kEndLine, status); }

void tBaseKDX3AIScanningFrontEndPrimitive::setFrontEndCaps(const tFrontEndCaps* caps, tStatus2& status) {
    if (status.isFatal()) return;
    tBaseAIScanningFrontEndPrimitive::setFrontEndCaps(caps, status);
    // A settling period begun under the former caps is no longer waited for. This also runs when
    // the base call has just reported an error, since the status is tested only before it.
    clearSettlingTimer();
}

// On an early false return the outputs are untouched, so callers preset both to 0. True means that
// the lookup left no fatal status.
bool tBaseKDX3AIScanningFrontEndPrimitive::rangeCodes(const tAIScanningFrontEndConfig& entry, std::uint16_t* gain,
                                                      std::uint16_t* rangeFlag, tStatus2& status) const {
    if (status.isFatal()) return false;
    if (caps_ == nullptr) {
        kSource.report(status, kMissingObject, kNoCapsLine);
        return false;
    }
    caps_->getRangeCodes(&entry.inputRange, gain, rangeFlag, nQXQuarl000::tStatusRef(status));
    return !status.isFatal();
}

const nQXVEXORLP100::tAIFrontEndCaps*
tBaseKDX3AIScanningFrontEndPrimitive::frontEndCapsOf(const nQXVEXORLP100::tDeviceCaps* catalog) {
    return catalog != nullptr && catalog->analogInput != nullptr ? catalog->analogInput->frontEndCaps() : nullptr;
}

// The count is the row's adcCount. A missing row or analog-input part gives 0, not an error.
std::uint32_t tBaseKDX3AIScanningFrontEndPrimitive::channelCountOf(const nQXVEXORLP100::tDeviceCaps* catalog) {
    return catalog != nullptr && catalog->analogInput != nullptr ? catalog->analogInput->adcCount : 0;
}

std::uint32_t tBaseKDX3AIScanningFrontEndPrimitive::settlingDelay(std::uint32_t index) const {
    // The index is checked here because the caps hold four delays; an index of 4 or more gives 0,
    // just like missing caps.
    if (caps_ == nullptr || caps_->settlingDelays == nullptr || index >= 4) return 0;
    return (*caps_->settlingDelays)[index];
}

void tBaseKDX3AIScanningFrontEndPrimitive::programChannelList(tStatus2& status) {
    if (status.isFatal()) return;
    // Tested before the empty check, so that a list that could not be stored is reported rather
    // than taken for an empty one.
    if (listLacksStorage()) {
        kSource.report(status, kOutOfMemory, kListStorageLine);
        return;
    }
    const auto& entries = list_.entries;
    // An empty list is no error: no hook is called, and the access to the first entry below stays
    // valid.
    if (entries.empty()) return;

    const tAIScanningFrontEndConfig& first = entries[0];
    for (const tBypassRow& row : kBypassRows) {
        if (first.negativeTerminal != row.negative || first.positiveTerminal != row.positive) continue;
        // The size is checked before any hook runs. Two entries starting with negative 274 and
        // positive 0 are therefore refused with nothing pushed.
        if (entries.size() > 1) {
            kSource.report(status, kSingleChannelInputInList, kSpecialInputLine);
            return;
        }
        std::uint16_t gain = 0;
        std::uint16_t rangeFlag = 0;
        rangeCodes(first, &gain, &rangeFlag, status);
        // The hook is called even when rangeCodes failed, with gain and flag possibly still 0; an
        // override must test the status before it writes.
        programBypassEntry(row.a[0], row.a[1], row.a[2], row.a[3], row.a[4], row.a[5], rangeFlag, gain, 0, status);
        return;
    }

    // Every step returns at once under an error, so nothing is written after the first one.
    for (const tAIScanningFrontEndConfig& entry : entries) {
        // Declared inside the loop, so that no code of one entry can carry over into the next.
        std::uint16_t gain = 0;
        std::uint16_t rangeFlag = 0;
        rangeCodes(entry, &gain, &rangeFlag, status);
        std::uint32_t type = 0;
        std::int32_t bank = 0;
        std::uint16_t channel = 0;
        mapChannelToConfigEntry(entry, &type, &bank, &channel, status);
        // The three flags are reduced to 0 or 1 here, while the gain code passes unchanged. As
        // with the bypass hook, an override must return on an error status, because a failed
        // mapping still arrives here.
        pushChannelEntry(entry.entryFlag1 != 0, entry.entryFlag3 != 0, rangeFlag != 0, gain, type, bank, channel,
                         status);
    }
}

// Listed special terminals are settled by the table, others are treated as channel numbers. For
// example, positive 18 and negative 26 with differential caps and a pair offset of 8 give channel
// 18, bank 1 (the high four bits of 0x12) and type 1.
void tBaseKDX3AIScanningFrontEndPrimitive::mapChannelToConfigEntry(const tAIScanningFrontEndConfig& entry,
                                                                   std::uint32_t* type, std::int32_t* bank,
                                                                   std::uint16_t* channel, tStatus2& status) {
    if (status.isFatal()) return;
    *bank = 0;
    const std::int32_t positive = entry.positiveTerminal;
    const std::int32_t negative = entry.negativeTerminal;
    const tAccepted* accepted = nullptr;
    // A true result ends the mapping even if accepted is still null; channel then keeps its former
    // value and bank is 0. The positive terminal is not tried as a channel number after that.
    if (nChipTerminalRows::find(kTerminalRows, positive, negative, type, accepted, kSource, kTerminalLine, status)) {
        if (accepted != nullptr) {
            *channel = accepted->channel;
            *bank = accepted->bank;
        }
        return;
    }

    // A channel number; the entry keeps the channel code's low four bits, the bank its next four.
    *channel = static_cast<std::uint16_t>(positive);
    *bank = static_cast<std::int32_t>((static_cast<std::uint32_t>(positive) & 0xF0u) >> 4);
    // The reference codes come before the partner test, so 257, 262 to 265 and 274 are not taken
    // as partner channels. The partner sum is formed in 64 bits, so a large positive terminal
    // cannot overflow it.
    if (negative == 257) {
        *type = 3;
    } else if (negative >= 262 && negative <= 265) {
        *type = 2;
    } else if (negative == 274) {
        *type = 0;
    } else if (caps_ != nullptr && caps_->differential != 0 && caps_->pair != nullptr &&
               static_cast<std::int64_t>(negative) == static_cast<std::int64_t>(positive) + caps_->pair->pairOffset) {
        *type = 1;
    } else {
        // Channel and bank are already written at this point, so the caller must go by the status
        // and not by the outputs. Without caps or a pair record, a would-be partner channel also
        // ends here.
        kSource.report(status, kOutOfRange, kChannelTerminalLine);
    }
}

void tBaseKDX3AIScanningFrontEndPrimitive::startSettlingTimer(tStatus2& status) {
    // The list's time is in nanoseconds; values from settlingDelay have another unit and must be
    // passed to restartSettlingTimer with that unit.
    restartSettlingTimer(list_.settlingTime, kTimerTimeUnitNanoseconds, status);
}

void tBaseKDX3AIScanningFrontEndPrimitive::clearSettlingTimer() {
    settlingTimer_ = tSettlingTimer(0, kTimerTimeUnitNanoseconds, 0, nullptr);
    // Cleared along with the timer, otherwise awaitSettling would wait on a timer that was not
    // started.
    settlingStarted_ = false;
}

// A stopped timer keeps the time it ran, so a restart begins from a fresh timer rather than from a
// stop: otherwise the earlier period would count towards the new time-out.
void tBaseKDX3AIScanningFrontEndPrimitive::restartSettlingTimer(std::uint64_t value, tTimerTimeUnit unit,
                                                                tStatus2& status) {
    if (status.isFatal()) return;
    // Clearing first also means that a failure below leaves the mark false, so a later
    // awaitSettling does not wait.
    clearSettlingTimer();
    std::int32_t code = 0;
    settlingTimer_.setTimeout(value, unit, &code);
    settlingTimer_.start(&code);
    // Only negative codes count as errors; the code itself goes into the report.
    if (code < 0) {
        kSource.report(status, code, kTimerLine);
        return;
    }
    // Set only once the timer is running, as awaitSettling relies on it.
    settlingStarted_ = true;
}

void tBaseKDX3AIScanningFrontEndPrimitive::awaitSettling(tStatus2& status) {
    if (status.isFatal() || !settlingStarted_) return;
    std::int32_t code = 0;
    // The mark stays set after the wait, so a further call asks the same expired timer again until
    // it is cleared or restarted.
    settlingTimer_.waitForTimeout(&code);
    if (code < 0) kSource.report(status, code, kSettlingLine);
}

}  // namespace nQXVEXOP100
