/*
 * Keeps the channel list, capabilities and life-cycle state that the board families program from.
 * setConfiguration() and setFrontEndCaps() replace their part and put the state to 1, while the
 * two channel setters go through entryToChange() and edit the stored list in place without
 * touching the state. List checks go through checkList(), and unsupported operations end in
 * refuse(). Errors are reported only through the caller's status.
 */
#include "source/qxkavp/ai/tBaseAIScanningFrontEndPrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <utility>

namespace nQXVEXOP100 {
namespace {

using namespace nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/ai/tBaseAIScanningFrontEndPrimitive");
// Each place that reports has its own number, so equal codes from the shared helpers can be told
// apart. They are fixed constants, so moving code does not change them.
constexpr std::uint32_t kConstructionLine = 62;
constexpr std::uint32_t kListGivenLine = 88;
constexpr std::uint32_t kListStoredLine = 97;
constexpr std::uint32_t kCapsLine = 112;
constexpr std::uint32_t kIntervalStorageLine = 126;
constexpr std::uint32_t kIntervalIndexLine = 130;
constexpr std::uint32_t kTerminalStorageLine = 146;
constexpr std::uint32_t kTerminalIndexLine = 150;
constexpr std::uint32_t kStartLine = 170;
constexpr std::uint32_t kStopLine = 176;
constexpr std::uint32_t kAux16Line = 190;

}  // namespace

tBaseAIScanningFrontEndPrimitive::tBaseAIScanningFrontEndPrimitive() : caps_(nullptr) {}

tBaseAIScanningFrontEndPrimitive::tBaseAIScanningFrontEndPrimitive(const tFrontEndCaps* caps, tStatus2& status)
    : caps_(caps) {
    if (status.isFatal()) return;
    // State 1 is entered only when the check passes; otherwise the primitive stays in its initial
    // state and isUsable() is false.
    if (checkList(status, kConstructionLine)) state_.setState1();
}

tBaseAIScanningFrontEndPrimitive::~tBaseAIScanningFrontEndPrimitive() = default;

// True means the list has its storage. The caller passes its own line because several operations
// share this check.
bool tBaseAIScanningFrontEndPrimitive::checkList(tStatus2& status, std::uint32_t line) const {
    if (!listLacksStorage()) return true;
    kSource.report(status, kOutOfMemory, line);
    return false;
}

void tBaseAIScanningFrontEndPrimitive::setConfiguration(const tChannelList& list, tStatus2& status) {
    if (status.isFatal()) return;
    // Only the given list counts: the stored one is replaced whole, so a mark an earlier copy left on
    // it must not fail this call (the primitive goes back to its pool and serves the next user).
    if (list.anyAllocationFailed()) kSource.report(status, kOutOfMemory, kListGivenLine);
    // A fresh copy: the stored list's failure mark is that of this copy alone, never an earlier one.
    list_ = tChannelList(list);
    checkList(status, kListStoredLine);
    // Reached even after a storage report, unlike in the constructor, so isUsable() does not
    // reveal a failed copy; the status does.
    state_.setState1();
}

void tBaseAIScanningFrontEndPrimitive::setFrontEndCaps(const tFrontEndCaps* caps, tStatus2& status) {
    if (status.isFatal()) return;
    caps_ = caps;
    checkList(status, kCapsLine);
    state_.setState1();
}

void tBaseAIScanningFrontEndPrimitive::refuse(const nQXQuarl000::tReportSource& file, std::uint32_t line,
                                              tStatus2& status) {
    // An error already held is kept, so the first cause is not replaced by the refusal.
    if (!status.isFatal()) file.report(status, kActionNotSupported, line);
}

void tBaseAIScanningFrontEndPrimitive::start(tStatus2& status) { refuse(kSource, kStartLine, status); }
void tBaseAIScanningFrontEndPrimitive::stop(tStatus2& status) { refuse(kSource, kStopLine, status); }
void tBaseAIScanningFrontEndPrimitive::auxOperation16(std::uint32_t, tStatus2& status) {
    refuse(kSource, kAux16Line, status);
}

bool tBaseAIScanningFrontEndPrimitive::isUsable() const {
    const std::uint32_t state = state_.getState();
    // Both conditions matter: setConfiguration() sets state 1 even while the caps are still null.
    return state >= 1 && state <= 4 && caps_ != nullptr;
}

tAIScanningFrontEndConfig* tBaseAIScanningFrontEndPrimitive::entryToChange(std::uint32_t index,
                                                                           std::uint32_t storageLine,
                                                                           std::uint32_t indexLine,
                                                                           tStatus2& status) {
    // Storage is checked before the index, so a list that failed to allocate is reported as out of
    // memory and not as a bad index.
    if (status.isFatal() || !checkList(status, storageLine)) return nullptr;
    // With 4 entries, index 3 is the last accepted and 4 is reported.
    if (index >= list_.entries.size()) {
        kSource.report(status, kInvalidArgument, indexLine);
        return nullptr;
    }
    // Points into the stored list, so it must not be kept across setConfiguration(), which
    // replaces that list.
    return &list_.entries[index];
}

void tBaseAIScanningFrontEndPrimitive::setChannelInterval(std::uint32_t index, const nQXVEXORLP100::tInterval* range,
                                                          tStatus2& status) {
    tAIScanningFrontEndConfig* entry = entryToChange(index, kIntervalStorageLine, kIntervalIndexLine, status);
    // A null range leaves the entry as it was and reports nothing.
    if (entry != nullptr && range != nullptr) entry->inputRange = *range;
}

void tBaseAIScanningFrontEndPrimitive::setChannelTerminal(std::uint32_t index, std::int32_t positive,
                                                          std::int32_t negative, tStatus2& status) {
    tAIScanningFrontEndConfig* entry = entryToChange(index, kTerminalStorageLine, kTerminalIndexLine, status);
    if (entry == nullptr) return;
    entry->positiveTerminal = positive;
    entry->negativeTerminal = negative;
}

}  // namespace nQXVEXOP100
