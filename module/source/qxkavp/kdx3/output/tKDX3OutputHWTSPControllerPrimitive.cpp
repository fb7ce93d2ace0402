/*
 * Drives hardware-timed single-point output by tying a chip-level controller to an output timing
 * controller and to the error sources around it. Settings and commit prepare the controller, the
 * handlers and the observer, start switches on status pushing and, in event mode, the interrupts,
 * and stop and uncommit go back the same way. Waits and writes run on the caller's thread, while
 * the handlers and the observer arrive from the interrupt side. The two sides meet in the update
 * event, the cancel flag and one atomic word that holds a hardware error until an update check or
 * a cancelled write takes it.
 */
#include "source/qxkavp/kdx3/output/tKDX3OutputHWTSPControllerPrimitive.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tMergeRule.h"
#include "source/qxkavp/kdx3/hwtspPrimitiveSteps.h"
#include "source/qxkavp/kdx3/output/tOutputHardwareEventNotifier.h"

#include <qx/dub/memory.h>

#include <new>

namespace nQXVEXOP100 {

namespace nStatusCode = nQXQuarl000::nStatusCode;
using nQXKDX3100::tDrevokOutputHWTSPController;
using nQXKDX3100::nHelperSequence::flushBlock;
using nQXKDX3100::nHelperSequence::storeBits;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/output/tKDX3OutputHWTSPControllerPrimitive");
// Late and missed updates are the chip-level controller's reports.
constexpr nQXQuarl000::tReportSource kControllerSource("qxkdx3/tDrevokOutputHWTSPController");

// The line numbers passed with a reported code are fixed constants, so moving code here does not
// change what a report shows. kUpdateWarningLine and kUpdateErrorLine go with kControllerSource,
// the others with kSource.
constexpr std::uint32_t kMissingObjectLine = 70;
constexpr std::uint32_t kWaitModeLine = 152;
constexpr std::uint32_t kArmLine = 190;
constexpr std::uint32_t kDisarmLine = 269;
constexpr std::uint32_t kSecondWriteLine = 335;
constexpr std::uint32_t kObservedErrorLine = 451;
constexpr std::uint32_t kObservedStatusLine = 465;
constexpr std::uint32_t kUpdateWarningLine = 60;
constexpr std::uint32_t kUpdateErrorLine = 64;

// Out-timer Interrupt1 bits that acknowledge a late and a missed update.
constexpr std::uint32_t kLateAcknowledge = 0x10000;
constexpr std::uint32_t kMissedAcknowledge = 0x20000000;

// Values of the two status-pushing fields (bits 10-11 and 4-5): pushes that raise the update
// interrupt for a sleeping waiter, pushes alone for a polling one, none.
constexpr std::uint32_t kPushForEvent = 2;
constexpr std::uint32_t kPushForPolling = 1;
constexpr std::uint32_t kPushOff = 0;

// The update event: an auto-reset event, not signalled.
constexpr iSync::tParam kUpdateEventParam{1, iSync::kEvent, 12, 0, 0, 0};

// Setting value of the wait mode → the controller's mode; false for a value it has no mode for.
bool controllerWaitMode(std::int32_t setting, std::uint32_t& mode) {
    // The caller's mode stays untouched for an unknown value, so setSettings must test the answer
    // before it uses the mode.
    switch (setting) {
    case 0: mode = tDrevokOutputHWTSPController::kEvent; return true;
    case 1: mode = tDrevokOutputHWTSPController::kSpin; return true;
    case 2: mode = tDrevokOutputHWTSPController::kYield; return true;
    case 3: mode = 3; return true;  // refused by the controller at commit
    default: return false;
    }
}

constexpr std::uint64_t packError(std::int32_t code, std::uint32_t line) {
    return (std::uint64_t{line} << 32) | static_cast<std::uint32_t>(code);
}
constexpr std::int32_t codeOf(std::uint64_t kept) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(kept));
}
constexpr std::uint32_t lineOf(std::uint64_t kept) { return static_cast<std::uint32_t>(kept >> 32); }

}  // namespace

// With both masks 0 checkUpdateStatus finds no late or missed update, whatever value was pushed,
// until watchUpdateBits sets them.
tKDX3OutputHWTSPControllerPrimitive::tKDX3OutputHWTSPControllerPrimitive()
    : lateUpdateMask_(0), missedUpdateMask_(0), config_(), hardwareError_(0), outTimer_(nullptr),
      controller_(nullptr), cancelled_(0), updateEvent_(nullptr), timingController_(nullptr), eventSink_(nullptr),
      handlerFIFO_(nullptr), updateHandlerSet_(false), observedNotifier_(nullptr) {}

// The delegated constructor first sets all members to null or zero, so the destructor can run
// after any early return below.
tKDX3OutputHWTSPControllerPrimitive::tKDX3OutputHWTSPControllerPrimitive(
    iKDX3OutputTimingControllerPrimitive* timingController, nQXKDX3100::tOutTimer* outTimer,
    nQXKDX3100::tStatusPushMemoryManager* statusPush, std::uint32_t group, tStatus2& status)
    : tKDX3OutputHWTSPControllerPrimitive() {
    timingController_ = timingController;
    outTimer_ = outTimer;
    if (status.isFatal()) return;
    if (timingController == nullptr || outTimer == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kMissingObjectLine);
        return;
    }
    void* memory = nHWTSPPrimitive::openEventAndAllocate(kUpdateEventParam, sizeof(tDrevokOutputHWTSPController),
                                                         updateEvent_, status);
    if (memory == nullptr) return;
    // The controller is built on the same event that handleSecondary signals; this is how an
    // interrupt reaches a sleeping wait. When the allocation gave no memory, controller_ stays
    // null and hasController turns later operations away.
    controller_ = ::new (memory) tDrevokOutputHWTSPController(statusPush, group, updateEvent_);
}

// The observer and the handlers must be gone before the deletion, because their callbacks use the
// controller and the event. Each removal has a status of its own, since clearHandlers does nothing
// on a fatal one and a failed observer removal would otherwise leave the handlers registered.
tKDX3OutputHWTSPControllerPrimitive::~tKDX3OutputHWTSPControllerPrimitive() {
    tStatus2 local;
    removeObserver(local);
    tStatus2 handlers;
    clearHandlers(handlers);
    nHWTSPPrimitive::deleteControllerAndEvent(controller_, updateEvent_);
}

// The map is tested for null and not kept. Without it the masks stay 0.
void tKDX3OutputHWTSPControllerPrimitive::takeBlockMap(const void* map, const nQXQuarl000::tReportSource& source,
                                                       std::uint32_t line, tStatus2& status) {
    if (status.isFatal()) return;
    if (map == nullptr) {
        source.report(status, nStatusCode::kMissingObject, line);
        return;
    }
    watchUpdateBits();
}

bool tKDX3OutputHWTSPControllerPrimitive::hasController(tStatus2& status) const {
    return nHWTSPPrimitive::hasController(controller_, kSource, kMissingObjectLine, status);
}

// ---- settings and the supervisor's set-up ----

void tKDX3OutputHWTSPControllerPrimitive::setSettings(const tConfig& config, tStatus2& status) {
    if (status.isFatal()) return;
    // Through a fresh copy, so that an earlier failed channel order does not stick to this one.
    config_ = tConfig(config);
    // The copy is stored before it is validated, so config_ holds the new settings even when an
    // error is reported here. An unknown wait mode leaves the controller with its earlier mode and
    // late settings.
    config_.validate(status);
    if (!hasController(status)) return;
    std::uint32_t mode = 0;
    if (!controllerWaitMode(config_.updateWaitMode, mode)) {
        kSource.report(status, nStatusCode::kActionNotSupported, kWaitModeLine);
        return;
    }
    // checkUpdateStatus later reads the threshold from the controller but the warning choice from
    // config_, so a change to one of these must keep the two in step.
    controller_->waitMode = mode;
    controller_->lateThreshold = config_.lateCheckStart;
    controller_->lateIsWarning = config_.lateAsWarning;
}

void tKDX3OutputHWTSPControllerPrimitive::setEventSink(nQXVEN110::iSoftwareEventSink* sink, tStatus2& status) {
    if (status.isFatal()) return;
    eventSink_ = sink;
}

nQXKDX3100::tKDX3PageList* tKDX3OutputHWTSPControllerPrimitive::getStatusPushLocation(std::uint32_t* groupByteOffset,
                                                                                      tStatus2& status) {
    return hasController(status) ? controller_->getStatusPushMemory(groupByteOffset, status) : nullptr;
}

void tKDX3OutputHWTSPControllerPrimitive::setTimeout(std::int32_t milliseconds, tStatus2& status) {
    if (hasController(status)) controller_->setTimeout(milliseconds, status);
}

void tKDX3OutputHWTSPControllerPrimitive::cancelWait(tStatus2& status) {
    if (status.isFatal()) return;
    // The flag is set before the abort, so that a write woken by the abort already sees it and
    // does not begin another update. It stays set until the next start.
    cancelled_.store(1, std::memory_order_release);
    if (controller_ != nullptr) controller_->abort();
}

// ---- couplings to the timing controller ----

void tKDX3OutputHWTSPControllerPrimitive::registerHandlers(tStatus2& status) {
    // The polling wait modes register no handlers. In event mode the FIFO can be used without a
    // null test, because commit has already reported a missing one and the fatal status ends this
    // method first.
    if (status.isFatal() || !usesInterrupts()) return;
    timingController_->setUpdateHandler(this, status);
    if (status.isFatal()) return;
    updateHandlerSet_ = true;
    iOutputFIFOPrimitive* const fifo = timingController_->getOutputFIFO();
    fifo->setErrorHandler(this, status);
    // Remembered after success alone. If this step fails, the undo in commit still finds
    // updateHandlerSet_ true and takes the update handler back.
    if (!status.isFatal()) handlerFIFO_ = fifo;
}

// Removes in the reverse order of registration. When the FIFO's removal fails, updateHandlerSet_
// stays true, so a later call with a clean status, at the latest the destructor's, still clears
// the update handler.
void tKDX3OutputHWTSPControllerPrimitive::clearHandlers(tStatus2& status) {
    if (status.isFatal()) return;
    if (handlerFIFO_ != nullptr) {
        handlerFIFO_->clearErrorHandler(status);
        handlerFIFO_ = nullptr;
    }
    if (updateHandlerSet_ && !status.isFatal()) {
        timingController_->clearUpdateHandler(status);
        updateHandlerSet_ = false;
    }
}

void tKDX3OutputHWTSPControllerPrimitive::addObserver(tStatus2& status) {
    nHWTSPPrimitive::addObserver(timingController_, this, observedNotifier_, kSource, kMissingObjectLine, status);
}

// Only an observer this object added is removed, and with it the generic error handler its attach
// installed; a commit that failed on a notifier taken by another observer leaves that one alone.
void tKDX3OutputHWTSPControllerPrimitive::removeObserver(tStatus2& status) {
    if (status.isFatal() || observedNotifier_ == nullptr) return;
    observedNotifier_->removeObserver(status);
    observedNotifier_ = nullptr;
    timingController_->clearGenericErrorHandler(status);
}

// Both fields get the same mode before the register is flushed. Mode 2 sets bits 11 and 5 (0x820),
// mode 1 sets bits 10 and 4 (0x410), and mode 0 clears all four.
void tKDX3OutputHWTSPControllerPrimitive::programPushing(std::uint32_t mode, tStatus2& status) {
    if (status.isFatal()) return;
    auto& enables = outTimer_->StatusPushingEnable_Register;
    storeBits(enables, 11, 10, mode, &status);
    storeBits(enables, 5, 4, mode, &status);
    enables.flush(&status, false);
    flushBlock(outTimer_->accessor, &status);
}

// ---- life cycle ----

void tKDX3OutputHWTSPControllerPrimitive::commit(tStatus2& status) {
    if (!hasController(status)) return;
    controller_->configure(status);
    iOutputFIFOPrimitive* const fifo = timingController_->getOutputFIFO();
    if (!status.isFatal() && fifo == nullptr) kSource.report(status, nStatusCode::kMissingObject, kMissingObjectLine);
    // Both interrupts are switched off before any handler is installed, in the polling modes too;
    // start enables them once the controller runs.
    if (!status.isFatal()) timingController_->disableUpdateInterrupt(status);
    if (!status.isFatal()) fifo->disableErrorInterrupt(status);
    registerHandlers(status);
    // Cleared before the observer is added, so that an error observed at once is kept.
    if (!status.isFatal()) hardwareError_.store(0, std::memory_order_release);
    addObserver(status);
    if (status.isFatal()) {
        // Undone on a status of its own; the caller keeps the first error.
        tStatus2 undo;
        uncommit(undo);
    }
}

// Also serves as the undo of a half-finished commit: the two removals go by what was recorded as
// registered and skip the rest.
void tKDX3OutputHWTSPControllerPrimitive::uncommit(tStatus2& status) {
    if (!hasController(status)) return;
    removeObserver(status);
    clearHandlers(status);
    controller_->doNothing();
}

void tKDX3OutputHWTSPControllerPrimitive::start(tStatus2& status) {
    if (!hasController(status)) return;
    // Reset before the controller starts, so that a cancel arriving during the rest of start keeps
    // its flag. A kept hardware error is not dropped here; the first update check reports it.
    cancelled_.store(0, std::memory_order_release);
    controller_->start(status);
    programPushing(usesInterrupts() ? kPushForEvent : kPushForPolling, status);
    if (!usesInterrupts() || status.isFatal()) return;
    iOutputFIFOPrimitive* const fifo = timingController_->getOutputFIFO();
    if (fifo == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kMissingObjectLine);
        return;
    }
    // The interrupts come last, after the controller has started and pushing is programmed, so
    // that an update interrupt finds both ready.
    timingController_->enableUpdateInterrupt(status);
    fifo->enableErrorInterrupt(status);
}

// Undoes start in reverse: interrupts, pushing, then the controller. The sink gets its done event
// when no step left a fatal status, and after the hardware has been dealt with.
void tKDX3OutputHWTSPControllerPrimitive::stop(tStatus2& status) {
    if (!hasController(status)) return;
    if (usesInterrupts()) {
        iOutputFIFOPrimitive* const fifo = timingController_->getOutputFIFO();
        timingController_->disableUpdateInterrupt(status);
        if (fifo == nullptr) kSource.report(status, nStatusCode::kMissingObject, kMissingObjectLine);
        else fifo->disableErrorInterrupt(status);
    }
    programPushing(kPushOff, status);
    controller_->stop(status);
    if (status.isFatal() || eventSink_ == nullptr) return;
    const nQXVEN110::tSoftwareActionForIsDoneEvent done(status);
    eventSink_->handleEvent(done, status);
}

void tKDX3OutputHWTSPControllerPrimitive::arm(tStatus2& status) {
    if (status.isFatal()) return;
    kSource.report(status, nStatusCode::kActionNotSupported, kArmLine);
}

void tKDX3OutputHWTSPControllerPrimitive::disarm(tStatus2& status) {
    if (status.isFatal()) return;
    kSource.report(status, nStatusCode::kActionNotSupported, kDisarmLine);
}

// ---- waits, updates and the hardware errors ----

void tKDX3OutputHWTSPControllerPrimitive::waitForNextSampleClock(tStatus2& status) {
    if (!hasController(status)) return;
    const std::uint32_t pushed = controller_->waitForUpdate(status);
    checkUpdateStatus(pushed, status);
}

void tKDX3OutputHWTSPControllerPrimitive::acknowledge(std::uint32_t bits, tStatus2& status) {
    outTimer_->Interrupt1_Register.writeRegister(bits, &status);
}

void tKDX3OutputHWTSPControllerPrimitive::checkUpdateStatus(std::uint32_t pushedValue, tStatus2& status) {
    if (status.isFatal()) return;
    // The exchange takes the error and empties the word in one step, so it is reported once and a
    // code arriving at the same moment is kept for the next check.
    const std::uint64_t kept = hardwareError_.exchange(0, std::memory_order_acq_rel);
    if (codeOf(kept) != 0) kSource.report(status, codeOf(kept), lineOf(kept));
    if (controller_ == nullptr || outTimer_ == nullptr) return;
    // The comparison is strict: with a threshold of 2, late or missed bits at counts 1 and 2 are
    // acknowledged but not reported, and count 3 is the first to be reported.
    const bool counted = controller_->readCount > controller_->lateThreshold;
    const bool asWarning = config_.lateAsWarning != 0;
    if ((pushedValue & lateUpdateMask_) != 0 && !status.isFatal()) {
        acknowledge(kLateAcknowledge, status);
        if (!status.isFatal() && counted) {
            if (asWarning) kControllerSource.report(status, nStatusCode::kLateUpdateWarning, kUpdateWarningLine);
            else kControllerSource.report(status, nStatusCode::kLateUpdateError, kUpdateErrorLine);
        }
    }
    // A pushed value of 12 carries both bits. When late updates are warnings, both are
    // acknowledged and reported; when they are errors, the reported late update makes the status
    // fatal and this branch is skipped, acknowledgement included.
    if ((pushedValue & missedUpdateMask_) != 0 && !status.isFatal()) {
        acknowledge(kMissedAcknowledge, status);
        if (!status.isFatal() && counted) {
            if (asWarning) kControllerSource.report(status, nStatusCode::kMissedUpdate, kUpdateWarningLine);
            else kControllerSource.report(status, -nStatusCode::kMissedUpdate, kUpdateErrorLine);
        }
    }
}

void tKDX3OutputHWTSPControllerPrimitive::reportCancelled(const nQXQuarl000::tReportSource& source,
                                                          std::uint32_t line, tStatus2& status) {
    if (status.isFatal()) return;
    std::uint64_t kept = hardwareError_.load(std::memory_order_acquire);
    // A failed exchange reloads the kept word, and the loop tests it again. A kept warning is not
    // taken: it stays for a later update check, and the cancel itself is reported.
    while (codeOf(kept) < 0) {
        if (hardwareError_.compare_exchange_weak(kept, 0, std::memory_order_acq_rel)) {
            kSource.report(status, codeOf(kept), lineOf(kept));
            return;
        }
    }
    source.report(status, nStatusCode::kReadCancelled, line);
}

// Interrupt-side callers can get here together, so the word is replaced without a lock and the
// merge rule is asked again after a lost race. A kept warning gives way to -1; a following -2 is
// dropped, so the first error survives with its own line.
void tKDX3OutputHWTSPControllerPrimitive::keepHardwareError(std::int32_t code, std::uint32_t line) {
    std::uint64_t kept = hardwareError_.load(std::memory_order_acquire);
    while (nQXQuarl000::mayStoreCode(codeOf(kept), code)) {
        if (hardwareError_.compare_exchange_weak(kept, packError(code, line), std::memory_order_acq_rel)) return;
    }
}

std::int32_t tKDX3OutputHWTSPControllerPrimitive::getHardwareError() const {
    return codeOf(hardwareError_.load(std::memory_order_acquire));
}

// Code and line fetched by two calls can belong to different errors if a notification or a check
// falls between them; the reporting methods take both from a single word.
std::uint32_t tKDX3OutputHWTSPControllerPrimitive::getHardwareErrorLine() const {
    return lineOf(hardwareError_.load(std::memory_order_acquire));
}

// The code must be kept before the cancel, because the write ended by it looks for the kept error
// in reportCancelled. The cancel follows even when the merge rule refused the code.
void tKDX3OutputHWTSPControllerPrimitive::notifyError(std::int32_t code) {
    keepHardwareError(code, kObservedErrorLine);
    tStatus2 local;
    cancelWait(local);
}

// Works like notifyError with another line. A warning ends a write as well, which then reports the
// cancel.
void tKDX3OutputHWTSPControllerPrimitive::notifyStatus(std::int32_t code) {
    keepHardwareError(code, kObservedStatusLine);
    tStatus2 local;
    cancelWait(local);
}

std::uint32_t tKDX3OutputHWTSPControllerPrimitive::handlePrimary() { return 2; }

std::uint32_t tKDX3OutputHWTSPControllerPrimitive::handlePrimary(std::uint32_t) { return 2; }

// Serves both the update and the FIFO error and keeps no code for either; it just wakes the
// waiter.
void tKDX3OutputHWTSPControllerPrimitive::handleSecondary() {
    if (updateEvent_ != nullptr) updateEvent_->signal(nullptr);
}

std::uint32_t tKDX3OutputHWTSPControllerPrimitive::writeSecond(std::uint32_t, std::uint32_t, const void*, const void*,
                                                               tStatus2& status) {
    if (status.isFatal()) return 0;
    kSource.report(status, nStatusCode::kOutputStreamOperationNotSupported, kSecondWriteLine);
    return 0;
}

}  // namespace nQXVEXOP100
