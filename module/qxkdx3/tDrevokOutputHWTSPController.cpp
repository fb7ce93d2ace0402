/*
 * Waits for the update sequence in the trailer word to move and hands out the data word pushed
 * with it. configure picks the wait routine and binds the two words, start clears the counters and
 * the group before enabling it, and waitForUpdate then dispatches through waitRoutine. Waits and
 * reads pass through gate_, while configure, start and stop hold it closed, so the bound words and
 * counters do not change under a running wait. lastSequence carries the last accepted sequence
 * from one wait to the next, which is how a late update is recognised.
 */
#include "qxkdx3/tDrevokOutputHWTSPController.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/thread.h>

namespace nQXKDX3100 {

using namespace nQXQuarl000::nStatusCode;

namespace {
constexpr nQXQuarl000::tReportSource kSource("qxkdx3/tDrevokOutputHWTSPController");

// Reported line numbers are fixed constants, so moving code in this file does not change what a
// status shows.
constexpr std::uint32_t kLateWarningLine = 60;
constexpr std::uint32_t kLateErrorLine = 64;
constexpr std::uint32_t kNoStatusPushLine = 100;
constexpr std::uint32_t kWaitModeLine = 144;
constexpr std::uint32_t kNotConfiguredLine = 150;
constexpr std::uint32_t kSpinTimeoutLine = 277;
constexpr std::uint32_t kYieldTimeoutLine = 328;
constexpr std::uint32_t kEventTimeoutLine = 384;

constexpr std::uint32_t kEntryKindNone = 0;
// With 100, the first 100 calls of readPushedValue after a start are exempt; late updates are
// reported once the 101st has been counted.
constexpr std::uint32_t kDefaultLateThreshold = 100;
}  // namespace

// The defaults agree with each other: kSpin goes with spinForUpdate, and -1 goes with a null
// activeTimer. The words stay null until configure, so an earlier wait or read is reported by
// isConfigured instead of dereferencing them.
tDrevokOutputHWTSPController::tDrevokOutputHWTSPController(tStatusPushMemoryManager* manager,
                                                           std::uint32_t groupIndex, iSync* waiter)
    : timer(0, kTimerTimeUnitMilliseconds, 0, nullptr), waitTimeout(-1), aborted(0), activeTimer(nullptr),
      waitMode(kSpin), waitRoutine(&tDrevokOutputHWTSPController::spinForUpdate), lateIsWarning(0), readCount(0),
      lateThreshold(kDefaultLateThreshold), dataWord(nullptr), trailerWord(nullptr), lastSequence(0),
      group(groupIndex), statusPush(manager), updateWaiter(waiter) {}

tDrevokOutputHWTSPController::~tDrevokOutputHWTSPController() = default;

// waitTimeout and activeTimer must change together, since poll looks at the pointer and
// sleepForUpdate at the number. This does not go through the gate, so call it while no wait is
// running.
void tDrevokOutputHWTSPController::setTimeout(std::int32_t timeout, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    waitTimeout = timeout;
    activeTimer = timeout == -1 ? nullptr : &timer;
}

void tDrevokOutputHWTSPController::abort() {
    // The flag is stored before the signal, so a sleeper that wakes finds it set. It stays set
    // until the next start, and waits begun before that end early too.
    aborted.store(1);
    wakeWait();
}

void tDrevokOutputHWTSPController::wakeWait() {
    // Without a waiter there is nobody to wake: the polling waits check waitEnded on each pass.
    if (updateWaiter != nullptr) updateWaiter->signal(nullptr);
}

bool tDrevokOutputHWTSPController::waitEnded() const { return aborted.load() != 0 || gate_.closing(); }

bool tDrevokOutputHWTSPController::hasStatusPush(nQXHLOG100::tStatus2& status) const {
    if (statusPush != nullptr) return true;
    kSource.report(status, kMissingObject, kNoStatusPushLine);
    return false;
}

// Errors found before the words are looked up leave the earlier binding in place. A rejected mode
// also leaves the earlier waitRoutine, because the switch returns before assigning it.
void tDrevokOutputHWTSPController::configure(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !hasStatusPush(status)) return;
    // The change must be a named local: it keeps waits out until the function returns, while a
    // temporary would let them back in at once.
    const auto change = beginChange();
    switch (waitMode) {
    case kSpin: waitRoutine = &tDrevokOutputHWTSPController::spinForUpdate; break;
    case kYield: waitRoutine = &tDrevokOutputHWTSPController::yieldForUpdate; break;
    case kEvent:
        // sleepForUpdate uses the waiter without a null check, so this mode is refused here when
        // there is none.
        if (updateWaiter == nullptr) {
            kSource.report(status, kMissingObject, kWaitModeLine);
            return;
        }
        waitRoutine = &tDrevokOutputHWTSPController::sleepForUpdate;
        break;
    default: kSource.report(status, kOutOfRange, kWaitModeLine); return;
    }
    statusPush->addEntry(group, kEntryKindNone, 0, status);
    if (status.isFatal()) return;
    dataWord = statusPush->getGroupData(group, status);
    trailerWord = statusPush->getGroupTrailer(group, status);
}

void tDrevokOutputHWTSPController::start(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !hasStatusPush(status)) return;
    const auto change = beginChange();
    readCount = 0;
    // Cleared only after running waits have left, so a wait that was aborted cannot miss its flag.
    aborted.store(0);
    // Zero matches the group filled with 0 below, so the first wait does not take a sequence left
    // from an earlier run for a late update.
    lastSequence = 0;
    // Filling comes before enabling; the other way round it could wipe out an update the chip had
    // already pushed.
    statusPush->fillGroup(group, 0, status);
    statusPush->enableGroup(group, status);
}

// The binding and counters are kept, so readPushedValue can still hand out the word after a stop.
void tDrevokOutputHWTSPController::stop(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !hasStatusPush(status)) return;
    const auto change = beginChange();
    statusPush->disableGroup(group, status);
}

void tDrevokOutputHWTSPController::doNothing() {}

// The group's words exist only once configure bound them.
bool tDrevokOutputHWTSPController::isConfigured(nQXHLOG100::tStatus2& status) const {
    if (dataWord != nullptr && trailerWord != nullptr) return true;
    kSource.report(status, kInvalidArgument, kNotConfiguredLine);
    return false;
}

// A wait or read that meets a change of the owner ends as an aborted one, without a code.
std::uint32_t tDrevokOutputHWTSPController::waitForUpdate(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return 0;
    const tWaitGate::tPassage passage(gate_);
    // The gate is asked first because configure may be rewriting the word pointers until the
    // passage is granted.
    if (!passage.entered() || !isConfigured(status)) return 0;
    return (this->*waitRoutine)(status);
}

std::uint32_t tDrevokOutputHWTSPController::readPushedValue(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return 0;
    const tWaitGate::tPassage passage(gate_);
    if (!passage.entered() || !isConfigured(status)) return 0;
    const std::uint32_t value = readDataWord();
    // The count stops one above the threshold, at 101 for the default 100. That is enough for
    // checkLate, and it cannot wrap to 0 and silence late reports.
    if (readCount <= lateThreshold) ++readCount;
    return value;
}

tKDX3PageList* tDrevokOutputHWTSPController::getStatusPushMemory(std::uint32_t* groupByteOffset,
                                                                 nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !hasStatusPush(status)) return nullptr;
    // The offset is optional. Only the manager is needed here, so this also works before
    // configure.
    if (groupByteOffset != nullptr) *groupByteOffset = statusPush->getGroupByteOffset(group, status);
    return statusPush->getPageList(status);
}

// The chip writes the group at any time: each read sees what it wrote before it.
std::uint8_t tDrevokOutputHWTSPController::readSequence() const {
    // Only the low eight bits of the trailer are the sequence. The acquire load keeps a later data
    // word read from moving ahead of it.
    return static_cast<std::uint8_t>(__atomic_load_n(trailerWord, __ATOMIC_ACQUIRE));
}

std::uint32_t tDrevokOutputHWTSPController::readDataWord() const {
    return __atomic_load_n(dataWord, __ATOMIC_ACQUIRE);
}

// An update that had already happened when the wait began is late, once more than lateThreshold
// reads were made since the start.
void tDrevokOutputHWTSPController::checkLate(std::uint8_t sequence, nQXHLOG100::tStatus2& status) const {
    // For example, lastSequence 5 and a trailer already at 6 when the wait begins means update 6
    // came early and is late. The same code is reported as it stands for a warning and negated for
    // an error.
    if (sequence == lastSequence || status.isFatal() || readCount <= lateThreshold) return;
    if (lateIsWarning != 0) kSource.report(status, kLateUpdate, kLateWarningLine);
    else kSource.report(status, -kLateUpdate, kLateErrorLine);
}

// The time is taken before each read; an update seen in the pass in which the time ran out is
// returned, not dropped.
std::uint32_t tDrevokOutputHWTSPController::poll(bool yield, nQXHLOG100::tStatus2& status) {
    if (activeTimer != nullptr)
        timer = tWaitTimer(static_cast<std::uint32_t>(waitTimeout), kTimerTimeUnitMilliseconds, 1, nullptr);
    const std::uint8_t start = readSequence();
    std::uint8_t seen = readSequence();
    while (seen == start && !waitEnded()) {
        bool timeUp = false;
        if (activeTimer != nullptr) {
            std::int32_t code = 0;
            // With a time-out of 0 the sequence is still read three times before the wait gives
            // up: twice above and once in this pass.
            timeUp = timer.getRemainingTime(kTimerTimeUnitMilliseconds, &code) == 0;
        }
        if (yield) tThreadUtility::yield(nullptr, nullptr);
        seen = readSequence();
        if (seen != start) break;
        if (timeUp) {
            kSource.report(status, kWaitTimedOut, yield ? kYieldTimeoutLine : kSpinTimeoutLine);
            return 0;
        }
    }
    // The check uses start, not seen: with lastSequence 7, start 8 and seen 9, update 8 was missed
    // and is reported, and 9 is remembered. A polling wait ended by an abort or a change also
    // comes through here and returns the current word.
    checkLate(start, status);
    lastSequence = seen;
    return readDataWord();
}

std::uint32_t tDrevokOutputHWTSPController::spinForUpdate(nQXHLOG100::tStatus2& status) {
    return poll(false, status);
}

std::uint32_t tDrevokOutputHWTSPController::yieldForUpdate(nQXHLOG100::tStatus2& status) {
    return poll(true, status);
}

// The sequence is not read again after the wake-up: the next expected sequence is the start plus
// one. A wait that ran out while the update arrived still returns it.
std::uint32_t tDrevokOutputHWTSPController::sleepForUpdate(nQXHLOG100::tStatus2& status) {
    const std::uint8_t start = readSequence();
    // Drops a signal left from earlier, which would end this wait at once. It must precede the
    // waitEnded check, so that an abort after the check leaves its signal standing and wakes the
    // wait.
    updateWaiter->reset(nullptr);
    // An abort or a change that signalled before the reset is seen here.
    if (waitEnded()) return 0;
    const std::uint32_t timeout = waitTimeout == -1 ? kSyncWaitForever : static_cast<std::uint32_t>(waitTimeout);
    // A result of 0 alone is not a time-out: the sequence must also be unchanged.
    if (updateWaiter->wait(timeout, nullptr) == 0 && readSequence() == start) {
        kSource.report(status, kWaitTimedOut, kEventTimeoutLine);
        return 0;
    }
    checkLate(start, status);
    // The cast wraps 255 to 0. If start was 4 and two updates arrived during the sleep, 5 is
    // stored, and the next wait finds 6 and treats it as late.
    lastSequence = static_cast<std::uint8_t>(start + 1);
    return readDataWord();
}

}  // namespace nQXKDX3100
