/*
 * Drives the in-timer that paces an input acquisition and turns its interrupts into handler calls,
 * event signals and counts. Commit translates settings and routing into one timer record and gives
 * the needed resolvers to their interrupt sources; arm enables those sources, start begins the run
 * or loads the timer to await its trigger, and disarm and uncommit undo arm and commit. The
 * resolvers share atomics and two events with waitForStart, and getSampleCount joins interrupt
 * counts with counter registers. The life-cycle methods do nothing on a fatal status, and a failed
 * commit or arm rolls itself back.
 */
#include "source/qxkavp/kdx3/input/tKDX3InputTimingControllerPrimitive.h"

#include "qxkdx3/helperSequences.h"
#include "qxkdx3/platformObject.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "vexory/qxkavp/kdx3/input/inputEnumTranslators.gen.h"

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;
using nQXQuarl000::nStatusCode::kAcquisitionOverflow;
using nQXQuarl000::nStatusCode::kMissingObject;
using nQXQuarl000::nStatusCode::kOutOfMemory;
using nQXQuarl000::nStatusCode::kWaitAborted;

namespace {

// Reports carry this source plus one of the fixed markers below, which tell the failing places
// apart. A marker can serve several places: the constructor and ready() share the one for a
// missing collaborator.
constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/input/tKDX3InputTimingControllerPrimitive");
constexpr std::uint32_t kEventOpenLine = 112;
constexpr std::uint32_t kStart2EventLine = 114;
constexpr std::uint32_t kMissingCollaboratorLine = 118;
constexpr std::uint32_t kNoNotifierLine = 151;
constexpr std::uint32_t kAdapterLine = 158;
constexpr std::uint32_t kNoStartLine = 455;
constexpr std::uint32_t kAbortedLine = 462;
constexpr std::uint32_t kEngineOverflowLine = 913;
constexpr std::uint32_t kOverrunLine = 918;
constexpr std::uint32_t kScanOverrunLine = 923;
constexpr std::uint32_t kTimeoutLine = 1041;

// Both events that waitForStart can block on are opened with these parameters.
constexpr iSync::tParam kEventParam{1, iSync::kEvent, 12, 0, 0, 0};

// In-timer sources.
constexpr std::uint32_t kPreWaitRolloverSource = 7;
// The interrupt count of this source extends the 32-bit SC counter in getSampleCount; source 7
// does the same for the pre-wait counter.
constexpr std::uint32_t kTerminalCountSource = 9;
constexpr std::uint32_t kStart2Source = 11;
constexpr std::uint32_t kStartSource = 12;
constexpr std::uint32_t kOverrunSource = 14;
// Block sources reached through the translator.
constexpr std::uint32_t kScanOverrunSource = 8;
// Serves the stop handler and the stop callback.
constexpr std::uint32_t kEndOfScanSource = 13;

// Command values.
constexpr std::uint32_t kStartCommand = 1;
constexpr std::uint32_t kStartCommandWithPolarity = 0x40000;
// Written by start when route3 is 0, so it begins the run at once; with a routed start no command
// is written.
constexpr std::uint32_t kTriggeredStartCommand = 0x10000;
constexpr std::uint32_t kStopCommand = 0x2000;

// Status_1 bits.
using tStatus1 = nQXKDX3100::tInTimer::tStatus_1_Register;
constexpr std::uint32_t kEngineOverflowBit = tStatus1::fieldMask(tStatus1::kFIFO_OverflowField);
constexpr std::uint32_t kOverrunBit = tStatus1::fieldMask(tStatus1::kOverrunField);
constexpr std::uint32_t kScanOverrunBit = tStatus1::fieldMask(tStatus1::kScanOverrunField);

// Settings scan modes.
constexpr std::int32_t kContinuous = 1;
constexpr std::int32_t kFinite = 2;

// The platform code of an event operation, merged into the status at the controller's line.
void mergeCode(std::int32_t code, std::uint32_t line, nQXHLOG100::tStatus2& status) {
    // Any nonzero code is merged, so positive codes (warnings) get through as well as errors.
    if (code != 0) kSource.report(status, code, line);
}

// Null is accepted because the resolvers' event pointers are null while no wait depends on them.
// The code is dropped: the resolvers calling this have no status to report into.
void signal(iSync* event) {
    if (event == nullptr) return;
    std::int32_t code = 0;
    event->signal(&code);
}

}  // namespace

// ---- resolvers (deferred level: no lock taken, nothing allocated, statuses local)

std::uint32_t tKDX3InputTimingControllerPrimitive::tKDX3InputSC_TCResolver::handlePrimary() {
    // Latched before the handler runs, so waitForStart can see a terminal count that came before
    // it was called. Only arm clears it.
    fired.store(1);
    iInputSC_TCHandler* const current = handler.load();
    const std::uint32_t answer = current != nullptr ? current->handlePrimary() : 1;
    // With an event attached the answer is 2 whatever the handler said, because the event is
    // signalled only in the secondary half.
    return event.load() != nullptr ? 2 : answer;
}

// The handler runs before the signal, so a thread woken by the event finds the handler's work
// done.
void tKDX3InputTimingControllerPrimitive::tKDX3InputSC_TCResolver::handleSecondary() {
    if (iInputSC_TCHandler* const current = handler.load()) current->handleSecondary();
    signal(event.load());
}

tKDX3InputTimingControllerPrimitive::tKDX3InputStart2Resolver::tKDX3InputStart2Resolver()
    : event(syncOpen(kEventParam, nullptr)) {}

// Members are destroyed after the controller's destructor body, which takes the resolvers out
// first; the event therefore closes when no interrupt should reach this resolver any more.
tKDX3InputTimingControllerPrimitive::tKDX3InputStart2Resolver::~tKDX3InputStart2Resolver() {
    syncClose(event, nullptr);
}

// One half of a pair with the start resolver's one-shot mode: each second start switches the start
// source on, and the start interrupt that follows switches it off again. commitSteps sets rearm
// and startRecord together.
void tKDX3InputTimingControllerPrimitive::tKDX3InputStart2Resolver::handleSecondary() {
    tData* const record = startRecord.load();
    if (rearm.load() != 0 && record != nullptr) {
        // Counts are cleared while the source is still off, so an interrupt arriving right after
        // the enable is not wiped out.
        zero(record);
        nQXHLOG100::tStatus2 local;
        record->getController()->enable(true, &local);
    }
    signal(event);
}

// Order of work: handler, callback, event, and last the one-shot switch-off that the Start2
// resolver undoes at the next second start.
void tKDX3InputTimingControllerPrimitive::tKDX3InputStartResolver::handleSecondary() {
    if (iInputStartHandler* const current = handler.load()) current->handleSecondary();
    if (tInputEventCallback* const current = callback.load()) {
        // The callback runs before the increment, so the first start after arm is passed as 0, the
        // second as 1.
        current->call(&startCount, argument.load());
        ++startCount;
    }
    signal(event.load());
    if (oneShot.load() != 0 && startRecord != nullptr) {
        nQXHLOG100::tStatus2 local;
        startRecord->getController()->enable(false, &local);
    }
}

void tKDX3InputTimingControllerPrimitive::tKDX3InputStopResolver::handleSecondary() {
    if (iInputStopHandler* const current = handler.load()) current->handleSecondary();
    if (tInputEventCallback* const current = callback.load()) {
        // Counted as for starts: the first stop after arm is passed as 0.
        current->call(&stopCount, argument.load());
        ++stopCount;
    }
}

void tKDX3InputTimingControllerPrimitive::tKDX3InputOverrunResolver::handleSecondary() {
    if (iInputOverrunHandler* const current = handler.load()) current->handleSecondary();
}

void tKDX3InputTimingControllerPrimitive::tKDX3InputScanOverrunResolver::handleSecondary() {
    if (iInputScanOverrunHandler* const current = handler.load()) current->handleSecondary();
}

// ---- records of the dispatcher

void tKDX3InputTimingControllerPrimitive::install(tSlot slot, tStatus2& status) {
    if (status.isFatal()) return;
    tResolverSlot& entry = slots_[slot];
    // Sources 8 and 13 have no dispatcher record of their own here (null in the slot table) and go
    // through the translator; the others use their record directly.
    if (entry.source == kScanOverrunSource) translator_->setSource8Handlers(entry.primary, entry.secondary, status);
    else if (entry.source == kEndOfScanSource)
        translator_->setSource13Handlers(entry.primary, entry.secondary, status);
    else entry.record->installHandlers(entry.primary, entry.secondary, &status);
    // The mark is set only after success, so takeOut touches just what really went in.
    if (!status.isFatal()) entry.installed = true;
}

// Does nothing for a slot that is not installed, which lets uncommit run after a commit that
// failed halfway, or twice in a row.
void tKDX3InputTimingControllerPrimitive::takeOut(tSlot slot, tStatus2& status) {
    tResolverSlot& entry = slots_[slot];
    if (status.isFatal() || !entry.installed) return;
    if (entry.source == kScanOverrunSource)
        translator_->clearSource8Handlers(entry.primary, entry.secondary, &status);
    else if (entry.source == kEndOfScanSource)
        translator_->clearSource13Handlers(entry.primary, entry.secondary, &status);
    else entry.record->clearHandlers(nullptr, nullptr, &status);
    // A failed removal keeps the mark, so a later uncommit or the destructor tries again.
    if (!status.isFatal()) entry.installed = false;
}

void tKDX3InputTimingControllerPrimitive::takeOutResolvers() {
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot) {
        // Each slot gets a fresh status: with a shared one, the first fatal error would make
        // takeOut skip the slots after it.
        tStatus2 local;
        takeOut(static_cast<tSlot>(slot), local);
    }
}

// Called before a source is enabled, so that its counts start from this arming or re-arming.
void tKDX3InputTimingControllerPrimitive::zero(tData* record) {
    record->primaryCount.exchange(0);
    record->secondaryCount.exchange(0);
}

void tKDX3InputTimingControllerPrimitive::enable(tData* record, bool on, tStatus2& status) {
    if (status.isFatal()) return;
    record->getController()->enable(on, &status);
}

void tKDX3InputTimingControllerPrimitive::acknowledge(tData* record, tStatus2& status) {
    if (status.isFatal()) return;
    record->getController()->acknowledge(status);
}

// The number of primary interrupts since the last zero. The cast is only there to call load; the
// record is not changed.
std::uint64_t tKDX3InputTimingControllerPrimitive::primaryCount(const tData* record) {
    return const_cast<tData*>(record)->primaryCount.load();
}

// ---- construction

tKDX3InputTimingControllerPrimitive::tKDX3InputTimingControllerPrimitive(
    nQXKDX3100::tBrdServices* brdServices, nQXKDX3100::tKDX3InTimerHelper* inTimerHelper,
    iKDX3InputTranslator* translator, nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher,
    iInputFIFOPrimitive* fifo, nQXKDX3R100::tPLLPrimitive* pll, tStatus2& status)
    : inTimerHelper_(inTimerHelper), brdServices_(brdServices), translator_(translator), fifo_(fifo),
      dispatcher_(dispatcher), pll_(pll) {
    if (dispatcher_ != nullptr) {
        source7_ = dispatcher_->getInterruptData(kPreWaitRolloverSource);
        source9_ = dispatcher_->getInterruptData(kTerminalCountSource);
        source11_ = dispatcher_->getInterruptData(kStart2Source);
        source12_ = dispatcher_->getInterruptData(kStartSource);
        source14_ = dispatcher_->getInterruptData(kOverrunSource);
    }
    // The start resolver needs its own record to switch its source off in one-shot mode.
    startResolver_.startRecord = source12_;
    // The table is filled before the first early return because the destructor walks all slots,
    // also after a failed construction; installed is false in each until commit.
    slots_[kScanOverrunSlot] = {kScanOverrunSource, nullptr, &scanOverrunResolver_, &scanOverrunResolver_, false};
    slots_[kOverrunSlot] = {kOverrunSource, source14_, &overrunResolver_, &overrunResolver_, false};
    slots_[kStopSlot] = {kEndOfScanSource, nullptr, &stopResolver_, &stopResolver_, false};
    slots_[kStartSlot] = {kStartSource, source12_, &startResolver_, &startResolver_, false};
    slots_[kStart2Slot] = {kStart2Source, source11_, &start2Resolver_, &start2Resolver_, false};
    slots_[kPreWaitRolloverSlot] = {kPreWaitRolloverSource, source7_, &preWaitRolloverResolver_,
                                    &preWaitRolloverResolver_, false};
    slots_[kTerminalCountSlot] = {kTerminalCountSource, source9_, &scTCResolver_, &scTCResolver_, false};
    if (status.isFatal()) return;
    std::int32_t code = 0;
    mainEvent_ = syncOpen(kEventParam, &code);
    if (mainEvent_ == nullptr) {
        // A null event without a negative code is reported as out of memory, so a failed open
        // cannot pass unnoticed.
        kSource.report(status, code < 0 ? code : kOutOfMemory, kEventOpenLine);
        return;
    }
    // The Start2 resolver opened its event without a status: a controller without it could never
    // see a second start, so its failure is this constructor's (the building subsystem deletes us).
    if (start2Resolver_.event == nullptr) {
        kSource.report(status, kOutOfMemory, kStart2EventLine);
        return;
    }
    // brdServices and pll are absent from this check: both are optional, and the code using them
    // tests for null. A missing dispatcher shows up through its source records.
    if (inTimerHelper == nullptr || inTimerHelper->timer == nullptr || translator == nullptr || fifo == nullptr ||
        source7_ == nullptr || source9_ == nullptr || source11_ == nullptr || source12_ == nullptr ||
        source14_ == nullptr) {
        kSource.report(status, kMissingObject, kMissingCollaboratorLine);
        return;
    }
    // From here on the pointers checked above can be used without a test. Methods that touch the
    // timer, translator or FIFO ask ready() first.
    ready_ = true;
    inTimerHelper_->beginConfiguration(status);
    translator_->reset(status);
    inTimerHelper_->resetTimer(status);
    // Takes no status and runs even if a reset failed, so the configuration bracket is not left
    // open.
    inTimerHelper_->endConfiguration();
    // Gives the FIFO the data format of the settings as constructed, before any setSettings call.
    fifo_->setDataFormat(&settings_.fifoConfig, status);
}

tKDX3InputTimingControllerPrimitive::~tKDX3InputTimingControllerPrimitive() {
    // The dispatcher outlives the controller: it must keep none of its resolvers.
    takeOutResolvers();
    releasePLLObserver(pll_, pllAdapter_);
    // The event closes after the resolvers are out, because the terminal-count and start resolvers
    // may hold this pointer and signal it from an interrupt.
    syncClose(mainEvent_, nullptr);
    mainEvent_ = nullptr;
}

// Guards the methods against a controller whose construction failed. It reports the missing object
// itself, so callers just return, and they may dereference timer() once it answers true.
bool tKDX3InputTimingControllerPrimitive::ready(tStatus2& status) const {
    if (ready_) return true;
    kSource.report(status, kMissingObject, kMissingCollaboratorLine);
    return false;
}

nQXKDX3100::tInTimer* tKDX3InputTimingControllerPrimitive::timer() const {
    return inTimerHelper_ != nullptr ? inTimerHelper_->timer : nullptr;
}

// Each step has its own status, so trouble with the handler cannot keep uncommit from running;
// both results are then passed to the caller's status. The qualified call runs this class's
// uncommit even where a derived class overrides it.
void tKDX3InputTimingControllerPrimitive::uncommitClearingSC_TCHandler(tStatus2& status) {
    if (status.isFatal()) return;
    tStatus2 cleared;
    clearSC_TCHandler(cleared);
    tStatus2 undone;
    tKDX3InputTimingControllerPrimitive::uncommit(undone);
    status.assign(cleared);
    status.assign(undone);
}

// For callers that want overruns reported under their own source and marker. It looks at the
// overrun bit alone; checkHardwareErrors also covers the FIFO overflow and the scan overrun.
void tKDX3InputTimingControllerPrimitive::checkOverrunOnly(const nQXQuarl000::tReportSource& source,
                                                           std::uint32_t noTimerLine, std::uint32_t overrunLine,
                                                           tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tInTimer* const inTimer = timer();
    if (inTimer == nullptr) {
        source.report(status, kMissingObject, noTimerLine);
        return;
    }
    auto& status1 = inTimer->Status_1_Register;
    status1.refresh(&status);
    // The translator is asked for a code only when the freshly read register shows the overrun
    // bit.
    if (status.isFatal() || (status1.shadow & kOverrunBit) == 0) return;
    const std::int32_t code = checkOverrun(status);
    if (code != 0) source.report(status, code, overrunLine);
}

// Wraps the notifier in an adapter that the PLL can call. The adapter belongs to this controller,
// the notifier does not. Adding it as observer is separate from activating it, which arm decides
// from clockObserver.
void tKDX3InputTimingControllerPrimitive::setHardwareEventNotifier(iErrorHandlingHardwareEventNotifier* notifier,
                                                                   tStatus2& status) {
    if (status.isFatal()) return;
    if (notifier == nullptr) {
        kSource.report(status, kMissingObject, kNoNotifierLine);
        return;
    }
    // A second notifier replaces the first: its adapter leaves the PLL before it goes.
    releaseHardwareEventNotifier();
    notifier_ = notifier;
    pllAdapter_ = nQXKDX3100::makePlatformObject<tPLLObserverAdapter>(
        status, kSource, kAdapterLine, static_cast<iGenericErrorHandler*>(notifier), status);
    if (pllAdapter_ == nullptr) return;
    // An adapter built under a fatal status is destroyed before the PLL gets to know it.
    if (status.isFatal()) {
        nQXKDX3100::destroyPlatformObject(pllAdapter_);
        return;
    }
    if (pll_ != nullptr) pll_->addObserver(pllAdapter_, status);
}

void tKDX3InputTimingControllerPrimitive::releaseHardwareEventNotifier() {
    if (pllAdapter_ != nullptr) {
        tStatus2 local;
        // A local status lets the release go on to destroy the adapter even if the PLL reports an
        // error.
        if (pll_ != nullptr) pll_->removeObserver(pllAdapter_, local);
        nQXKDX3100::destroyPlatformObject(pllAdapter_);
    }
    // Only the pointer is dropped; the notifier object stays with whoever passed it in.
    notifier_ = nullptr;
}

// ---- handlers and callbacks (set while uncommitted)

void tKDX3InputTimingControllerPrimitive::setSC_TCHandler(iInputSC_TCHandler* handler, tStatus2& status) {
    if (status.isFatal()) return;
    // No "set" mark is needed here, unlike for the other handlers: commit installs the
    // terminal-count resolver in any case, and the resolver tests for null.
    scTCResolver_.handler.store(handler);
}

void tKDX3InputTimingControllerPrimitive::clearSC_TCHandler(tStatus2& status) {
    if (status.isFatal()) return;
    scTCResolver_.handler.store(nullptr);
}

// Nonzero once a terminal count has come since arm last cleared the latch; reading does not reset
// it.
std::uint32_t tKDX3InputTimingControllerPrimitive::hasSC_TCFired() { return scTCResolver_.fired.load(); }

void tKDX3InputTimingControllerPrimitive::setStartHandler(iInputStartHandler* handler, tStatus2& status) {
    if (status.isFatal()) return;
    startResolver_.handler.store(handler);
    // commitSteps reads this mark to decide whether the start source gets its resolver, and arm
    // whether to enable it. A handler set after commit is therefore not enough to get the resolver
    // installed.
    startHandlerSet_ = 1;
}

void tKDX3InputTimingControllerPrimitive::clearStartHandler(tStatus2& status) {
    if (status.isFatal()) return;
    startResolver_.handler.store(nullptr);
    // A start callback, if set, still keeps the source wanted; see startWanted.
    startHandlerSet_ = 0;
}

void tKDX3InputTimingControllerPrimitive::setStartObserver(tInputEventCallback* callback, std::int32_t argument,
                                                           tStatus2& status) {
    if (status.isFatal()) return;
    startResolver_.callback.store(callback);
    startResolver_.argument.store(argument);
    // A null callback takes the observer back.
    startCallbackSet_ = callback != nullptr ? 1 : 0;
}

void tKDX3InputTimingControllerPrimitive::setStopHandler(iInputStopHandler* handler, tStatus2& status) {
    if (status.isFatal()) return;
    stopResolver_.handler.store(handler);
    stopHandlerSet_ = 1;
}

void tKDX3InputTimingControllerPrimitive::clearStopHandler(tStatus2& status) {
    if (status.isFatal()) return;
    stopResolver_.handler.store(nullptr);
    stopHandlerSet_ = 0;
}

void tKDX3InputTimingControllerPrimitive::setStopObserver(tInputEventCallback* callback, tStatus2& status) {
    if (status.isFatal()) return;
    stopResolver_.callback.store(callback);
    // The argument is the stop argument of the settings now; a later setSettings leaves it.
    stopResolver_.argument.store(static_cast<std::int32_t>(settings_.stopCountBase));
    stopCallbackSet_ = callback != nullptr ? 1 : 0;
}

void tKDX3InputTimingControllerPrimitive::setOverrunHandler(iInputOverrunHandler* handler, tStatus2& status) {
    if (status.isFatal()) return;
    overrunResolver_.handler.store(handler);
    overrunHandlerSet_ = 1;
}

void tKDX3InputTimingControllerPrimitive::clearOverrunHandler(tStatus2& status) {
    if (status.isFatal()) return;
    overrunResolver_.handler.store(nullptr);
    overrunHandlerSet_ = 0;
}

// Gives 0 both when the translator has no code and when the status is fatal or the controller not
// ready, so a caller must look at the status as well.
std::int32_t tKDX3InputTimingControllerPrimitive::checkOverrun(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return 0;
    return translator_->getOverrunErrorCode();
}

void tKDX3InputTimingControllerPrimitive::setScanOverrunHandler(iInputScanOverrunHandler* handler, tStatus2& status) {
    if (status.isFatal()) return;
    scanOverrunResolver_.handler.store(handler);
    scanOverrunHandlerSet_ = 1;
}

void tKDX3InputTimingControllerPrimitive::clearScanOverrunHandler(tStatus2& status) {
    if (status.isFatal()) return;
    scanOverrunResolver_.handler.store(nullptr);
    scanOverrunHandlerSet_ = 0;
}

std::int32_t tKDX3InputTimingControllerPrimitive::checkScanOverrun(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return 0;
    return translator_->getScanOverrunErrorCode();
}

iErrorHandlingHardwareEventNotifier* tKDX3InputTimingControllerPrimitive::getHardwareEventNotifier() {
    return notifier_;
}

// Chooses whether waitForStart reports a time-out or just returns 0. Arming an acquisition with a
// second scan count puts the flag back to 0, and so does a start that re-arms after a stop, so it
// has to be set after those.
void tKDX3InputTimingControllerPrimitive::setReportWaitTimeout(std::uint32_t flag, tStatus2& status) {
    if (status.isFatal()) return;
    reportWaitTimeout_.store(flag);
}

// True when someone outside wants the starts. Then the source stays enabled from arm to disarm
// instead of working one-shot.
bool tKDX3InputTimingControllerPrimitive::startWanted() const {
    return startHandlerSet_ != 0 || startCallbackSet_ != 0;
}

// Wider than startWanted: the resolver is also needed when a second start is used with a nonzero
// startKind, where it signals the main event. It relies on start2Used_, which commitSteps sets, so
// it is meaningful only from there until uncommit.
bool tKDX3InputTimingControllerPrimitive::startInstalled() const {
    return startWanted() || (start2Used_ != 0 && settings_.startKind != 0);
}

bool tKDX3InputTimingControllerPrimitive::stopWanted() const { return stopHandlerSet_ != 0 || stopCallbackSet_ != 0; }

// ---- settings and life cycle

void tKDX3InputTimingControllerPrimitive::setSettings(const nQXVEXOR100::tInputTimingControllerConfig& settings,
                                                      tStatus2& status) {
    if (status.isFatal()) return;
    settings_ = settings;
    // The settings are stored first and checked in place, so after an error the refused settings
    // are still the current ones.
    settings_.validate(status);
}

// Either everything is committed or the finished steps are taken back. The rollback uses its own
// status, so the caller sees the error that caused it.
void tKDX3InputTimingControllerPrimitive::commit(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    commitSteps(status);
    if (status.isFatal()) {
        tStatus2 local;
        uncommit(local);
    }
    // The wake-ups an abort left in the events belonged to the aborted waits.
    if (aborted_.exchange(0) != 0) {
        // The result is not passed on; resetting only removes stale signals that would otherwise
        // end the next wait at once.
        std::int32_t code = 0;
        if (start2Resolver_.event != nullptr) start2Resolver_.event->reset(&code);
        mainEvent_->reset(&code);
    }
}

// Works in two parts: inside the configuration bracket it fills the timer record and writes it
// out, after the bracket it installs the resolvers. An error in the first part means no resolver
// is installed by this call.
void tKDX3InputTimingControllerPrimitive::commitSteps(tStatus2& status) {
    using nQXKDX3100::tKDX3InTimerConfig;
    const auto& s = settings_;
    auto& r = routing_;
    tKDX3InTimerConfig& rec = inTimerConfig_;
    nQXKDX3100::tInTimer& t = *timer();

    if (s.routeCopy != 0) {
        // Routes 10 and 11 become copies of 12 and 13 in routing_ itself, so getRoutingConfig
        // shows the copies afterwards. Equal pairs also make mode1Bit14 come out as 0 below.
        r.route10 = r.route12;
        r.route11 = r.route13;
        r.route9 = 0;
    }
    inTimerHelper_->beginConfiguration(status);
    // The bracket closes whatever happens inside it.
    [&] {
        if (status.isFatal()) return;
        // SI2 runs only if it is used and route10 is 0. For example, route10 = 0, route12 = 5 and
        // si2Use = 0 give si2Enable 0 and siEnable 1; with si2Use = 1 the two values swap.
        rec.si2Enable = (r.route10 == 0 && s.si2Use != 0) ? 1 : 0;
        rec.mode2Bit27 = inputEnumTranslator30(r.route9, status);
        // Translators report an unknown value through the status. Returning here leaves only the
        // lambda, so endConfiguration still runs.
        if (status.isFatal()) return;
        translator_->programTriggerSelect3(r.route10, r.route11, status);
        if (status.isFatal()) return;
        rec.scMode = 2;
        rec.siEnable = (r.route12 == 0 || (r.route10 == 0 && s.si2Use == 0)) ? 1 : 0;
        translator_->programTriggerSelectReg2Group2(r.route12, r.route13, true, status);
        if (status.isFatal()) return;
        rec.ownerWord3 = inputEnumTranslator20(s.mode2Bit24, status);
        if (status.isFatal()) return;
        translator_->programTriggerSelect2(r.route1, r.route2, status);
        storeBit(t.Mode_2_Register, 24, rec.ownerWord3 & 1, &status);
        t.Mode_2_Register.flush(&status, false);
        flushBlock(t.accessor, &status);
        if (status.isFatal()) return;

        // The alternate mode takes no scan counts or start routing from the settings: scMode keeps
        // the 2 set above.
        if (s.alternateStartMode != 0) {
            rec.mode1Select = r.route9 == 0 ? inputEnumTranslator31(r.route7, status) : 0;
            rec.mode1Bit20 = 0;
            if (status.isFatal()) return;
            translator_->programTriggerSelect0(31, 1, false, status);
        } else {
            if (s.scanMode == kContinuous) {
                rec.scMode = 2;
            } else if (s.scanMode == kFinite && s.secondScanCount != 0) {
                // Two counts are in play: with scanCount = 100 and secondScanCount = 20, count A
                // is 100 and count B is 20. start2Used_ then brings in the Start2 and pre-wait
                // resolvers at commit, arm and disarm.
                rec.scMode = 1;
                translator_->programTriggerSelect1(r.route5, r.route6, true, status);
                rec.scCountB = s.secondScanCount;
                start2Used_ = 1;
            } else if (s.scanMode == kFinite) {
                rec.scMode = 0;
                // mode2Option also tells getSampleCount whether a finite run repeats: 0 means one
                // run.
                rec.mode1Bit16Clear = s.mode2Option;
            }
            if (status.isFatal()) return;
            rec.scCountA = s.scanCount;
            rec.mode2Select = inputEnumTranslator32(s.startKind, status);
            if (status.isFatal()) return;
            rec.mode1Select = inputEnumTranslator31(r.route7, status);
            if (status.isFatal()) return;
            rec.mode1Bit20 = inputEnumTranslator12(r.route8, status);
            if (status.isFatal()) return;
            translator_->programTriggerSelect0(r.route3, r.route4, true, status);
        }
        if (status.isFatal()) return;
        rec.divEnable = inputEnumTranslator01(s.dividerMode, status);
        if (status.isFatal()) return;
        rec.ownerWord4 = inputEnumTranslator02(s.spareModeFlag, status);
        if (status.isFatal()) return;
        rec.mode2Bit7 = inputEnumTranslator03(r.route14, status);
        if (status.isFatal()) return;
        // Only the low 16 bits are kept, so 0x10000 becomes 0.
        rec.divCount = s.dividerCount & 0xFFFF;
        // The board services are optional; without them this bit is left alone.
        if (brdServices_ != nullptr) {
            auto& prax = brdServices_->PraxLegacyCompatibility_Register;
            storeBit(prax, 0, 1, &status);
            prax.flush(&status, false);
        }
        // Set only if SI2 is used and its route pair differs from the SI pair. Routes 12/13 = 4/0
        // with 10/11 = 4/0 give 0; changing route11 to 1 gives 1.
        rec.mode1Bit14 = (s.si2Use != 0 && !(r.route12 == r.route10 && r.route13 == r.route11)) ? 1 : 0;
        rec.si2CountA = s.si2FirstCount;
        rec.si2CountB = s.si2ReloadCount;
        rec.siCountA = s.siFirstCount;
        rec.siCountB = s.siReloadCount;
        // Comes after the last field is settled. The record stays in inTimerConfig_ because arm or
        // start loads the timer from it again.
        inTimerHelper_->applyConfiguration(rec, status);
        translator_->setDataModeBit7(s.scanMode == kFinite && s.mode2Option == 0, status);
        fifo_->commit(status);
    }();
    inTimerHelper_->endConfiguration();
    if (status.isFatal()) return;

    // A terminal-count resolver still in place from an earlier commit is not installed a second
    // time.
    if (!slots_[kTerminalCountSlot].installed) {
        install(kTerminalCountSlot, status);
        if (status.isFatal()) return;
    }
    // With a nonzero startKind, waitForStart blocks on the main event, so the terminal-count and
    // start resolvers must signal it. With startKind 0 it blocks on the Start2 resolver's own
    // event and both pointers stay null.
    const bool start2WithEvent = start2Used_ != 0 && s.startKind != 0;
    if (start2Used_ != 0) {
        install(kStart2Slot, status);
        install(kPreWaitRolloverSlot, status);
        if (status.isFatal()) return;
    }
    scTCResolver_.event.store(start2WithEvent ? mainEvent_ : nullptr);
    startResolver_.event.store(start2WithEvent ? mainEvent_ : nullptr);
    if (startInstalled()) {
        install(kStartSlot, status);
        if (status.isFatal()) return;
    }
    // One-shot starts are used only when nobody listens for starts; a handler or callback needs
    // each start interrupt, so its source must not be switched off after the first.
    const bool rearm = start2WithEvent && !startWanted();
    start2Resolver_.rearm.store(rearm ? 1 : 0);
    // The record is handed over only for re-arming; otherwise null, and the Start2 resolver just
    // signals.
    start2Resolver_.startRecord.store(rearm ? source12_ : nullptr);
    startResolver_.oneShot.store(rearm ? 1 : 0);
    if (stopWanted()) {
        install(kStopSlot, status);
        if (status.isFatal()) return;
    }
    if (overrunHandlerSet_ != 0) {
        install(kOverrunSlot, status);
        if (status.isFatal()) return;
    }
    if (scanOverrunHandlerSet_ != 0) install(kScanOverrunSlot, status);
}

// A failure disarms again under a separate status, which keeps the first error for the caller. The
// stop mark is cleared only after full success.
void tKDX3InputTimingControllerPrimitive::arm(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    armSteps(status);
    if (status.isFatal()) {
        tStatus2 local;
        disarm(local);
        return;
    }
    stoppedSinceArm_.store(0);
}

// Interrupt sources are enabled before the timer is armed, so the first events of the run are not
// missed.
void tKDX3InputTimingControllerPrimitive::armSteps(tStatus2& status) {
    fifo_->arm(status);
    if (status.isFatal()) return;
    // Arming again without a disarm leaves the source enabled and its count running; the count
    // starts from zero only after a disarm.
    if (scTCArmed_ == 0) {
        zero(source9_);
        scTCResolver_.fired.store(0);
        enable(source9_, true, status);
        if (status.isFatal()) return;
        scTCArmed_ = 1;
    }
    // Tests startWanted, not startInstalled: in one-shot mode the source stays off here until the
    // Start2 resolver enables it.
    if (startWanted()) {
        startResolver_.startCount = 0;
        zero(source12_);
        enable(source12_, true, status);
        if (status.isFatal()) return;
    }
    if (start2Used_ != 0) {
        reportWaitTimeout_.store(0);
        // Forgets the start of the previous run, so waitForStart really waits again; the events
        // are reset for the same reason.
        startSeen_ = 0;
        std::int32_t code = 0;
        if (start2Resolver_.event != nullptr) start2Resolver_.event->reset(&code);
        mainEvent_->reset(&code);
        mergeCode(code, kEventOpenLine, status);
        // This count forms the upper 32 bits of the pre-wait count, so it has to start at zero
        // with the run.
        zero(source7_);
        enable(source7_, true, status);
        zero(source11_);
        enable(source11_, true, status);
        if (status.isFatal()) return;
    }
    if (stopWanted()) {
        stopResolver_.stopCount = 0;
        translator_->enableSource13(status);
        if (status.isFatal()) return;
    }
    if (overrunHandlerSet_ != 0) {
        enable(source14_, true, status);
        if (status.isFatal()) return;
    }
    if (scanOverrunHandlerSet_ != 0) {
        translator_->enableSource8(status);
        if (status.isFatal()) return;
    }
    // Skipped for a routed start: an armed timer would react to its trigger before start was
    // called, so start does the loading then.
    if (settings_.alternateStartMode != 0 || routing_.route3 == 0) {
        inTimerHelper_->loadAndArm(inTimerConfig_, status);
        if (status.isFatal()) return;
    }
    if (pll_ != nullptr && pllAdapter_ != nullptr) {
        // The adapter stays registered either way; the settings only decide whether the PLL's
        // reports reach it during this run.
        if (settings_.clockObserver != 0) pll_->activate(pllAdapter_, status);
        else pll_->deactivate(pllAdapter_, status);
    }
}

// Lets start follow stop directly: the sources and the timer go through a full disarm and arm
// first, so counts and start marks begin anew. Without a stop since the last arm it does nothing.
void tKDX3InputTimingControllerPrimitive::rearmAfterStop(tStatus2& status) {
    if (status.isFatal() || stoppedSinceArm_.load() == 0) return;
    disarm(status);
    arm(status);
}

// Three ways to begin: a start command for the alternate mode, loading and arming for a routed
// trigger, or the software start command when route3 is 0.
void tKDX3InputTimingControllerPrimitive::start(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    rearmAfterStop(status);
    if (status.isFatal()) return;
    nQXKDX3100::tInTimer& t = *timer();
    if (settings_.alternateStartMode != 0) {
        t.Command_Register.writeRegister(settings_.si2Use != 0 ? kStartCommandWithPolarity : kStartCommand, &status);
        flushBlock(t.accessor, &status);
    } else if (routing_.route3 != 0) {
        // The start comes from the selected trigger: the timer is loaded and armed for it now.
        inTimerHelper_->loadAndArm(inTimerConfig_, status);
    } else {
        t.Command_Register.writeRegister(kTriggeredStartCommand, &status);
        flushBlock(t.accessor, &status);
    }
}

// Only the timer is told to stop. Resolvers and sources stay as they are until disarm, so counts
// can still be read.
void tKDX3InputTimingControllerPrimitive::stop(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    nQXKDX3100::tInTimer& t = *timer();
    t.Command_Register.writeRegister(kStopCommand, &status);
    flushBlock(t.accessor, &status);
    // Marked only if the command went out; it makes the next start re-arm first.
    if (!status.isFatal()) stoppedSinceArm_.store(1);
}

// Undoes arm in roughly the reverse order. Each source is disabled before it is acknowledged, so
// no new interrupt stays pending for the next arm.
void tKDX3InputTimingControllerPrimitive::disarm(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    if (settings_.clockObserver != 0 && pll_ != nullptr && pllAdapter_ != nullptr)
        pll_->deactivate(pllAdapter_, status);
    if (status.isFatal()) return;
    if (scanOverrunHandlerSet_ != 0) translator_->disableSource8(&status);
    translator_->acknowledgeSource8(status);
    if (status.isFatal()) return;
    if (overrunHandlerSet_ != 0) enable(source14_, false, status);
    // Acknowledged even if no handler enabled the source, since the condition can be latched
    // without one. Sources 8, 13, 12 and 9 are treated the same way.
    acknowledge(source14_, status);
    if (status.isFatal()) return;
    if (stopWanted()) translator_->disableSource13(&status);
    translator_->acknowledgeSource13(status);
    if (status.isFatal()) return;
    // Tests startInstalled, because in one-shot mode the Start2 resolver may have enabled this
    // source although arm did not.
    if (startInstalled()) enable(source12_, false, status);
    acknowledge(source12_, status);
    if (status.isFatal()) return;
    if (start2Used_ != 0) {
        enable(source11_, false, status);
        enable(source7_, false, status);
        acknowledge(source11_, status);
        acknowledge(source7_, status);
        if (status.isFatal()) return;
    }
    if (scTCArmed_ != 0) {
        scTCArmed_ = 0;
        enable(source9_, false, status);
    }
    acknowledge(source9_, status);
    if (status.isFatal()) return;
    fifo_->disarm(status);
}

// Takes the resolvers out and then releases the FIFO. Slots that were not installed are passed
// over, so commit can use it to roll back.
void tKDX3InputTimingControllerPrimitive::uncommit(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    // What commit installed, whatever handlers are set now.
    takeOut(kScanOverrunSlot, status);
    takeOut(kOverrunSlot, status);
    takeOut(kStopSlot, status);
    takeOut(kStartSlot, status);
    if (status.isFatal()) return;
    takeOut(kStart2Slot, status);
    takeOut(kPreWaitRolloverSlot, status);
    if (status.isFatal()) return;
    // commitSteps only sets this mark. If it stayed, a later commit without a second scan count
    // would still install the Start2 and pre-wait resolvers.
    start2Used_ = 0;
    takeOut(kTerminalCountSlot, status);
    if (status.isFatal()) return;
    fifo_->uncommit(status);
}

// The register takes the interval minus one, so 1000 is written as 999. Settings and the timer
// record are not changed, so this affects the register only and not what a later load takes from
// the record.
void tKDX3InputTimingControllerPrimitive::setSampleInterval(std::uint32_t interval, tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    nQXKDX3100::tInTimer& t = *timer();
    // 0 wraps to the longest interval the counter holds.
    t.SI_Load_B_Register.setRegister(interval - 1, &status);
    t.SI_Load_B_Register.flush(&status, false);
    flushBlock(t.accessor, &status);
}

// Reads the status register once and reports at most one error, in the order FIFO overflow,
// overrun, scan overrun. With overflow and overrun both set, only the overflow is reported.
void tKDX3InputTimingControllerPrimitive::checkHardwareErrors(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    auto& status1 = timer()->Status_1_Register;
    status1.refresh(&status);
    if (status.isFatal()) return;
    const std::uint32_t bits = status1.shadow;
    if ((bits & kEngineOverflowBit) != 0) {
        kSource.report(status, kAcquisitionOverflow, kEngineOverflowLine);
    } else if ((bits & kOverrunBit) != 0) {
        const std::int32_t code = checkOverrun(status);
        // The bit alone is no error: the translator supplies the code, and 0 means nothing to
        // report.
        if (code != 0) kSource.report(status, code, kOverrunLine);
    } else if ((bits & kScanOverrunBit) != 0) {
        const std::int32_t code = checkScanOverrun(status);
        if (code != 0) kSource.report(status, code, kScanOverrunLine);
    }
}

iInputFIFOPrimitive* tKDX3InputTimingControllerPrimitive::getInputFIFO(tStatus2& status) {
    return status.isFatal() ? nullptr : fifo_;
}

// The same condition sets data mode bit 7 at commit.
bool tKDX3InputTimingControllerPrimitive::isFiniteOneShot() {
    return settings_.scanMode == kFinite && settings_.mode2Option == 0;
}

// ---- waits and counts

std::uint32_t tKDX3InputTimingControllerPrimitive::waitForStart(std::uint32_t timeout, std::uint64_t* sampleIndex,
                                                                tStatus2& status) {
    // Returns 1 and the sample index once the start has been seen, 0 on a time-out or an error.
    // The status tells these two apart, but a time-out is reported there only if
    // setReportWaitTimeout asked for it.
    if (status.isFatal() || !ready(status)) return 0;
    if (aborted_.load() != 0) {
        kSource.report(status, kWaitAborted, kAbortedLine);
        return 0;
    }
    // A start seen once is remembered until the next arm, so repeated calls go straight to the
    // index and do not block on an event already used up.
    if (startSeen_ == 0) {
        bool seen = false;
        std::int32_t code = 0;
        if (settings_.startKind == 0) {
            // The interrupt count is looked at first, so a start that came before this call is
            // found without waiting.
            seen = primaryCount(source11_) != 0;
            if (!seen && start2Resolver_.event != nullptr) seen = start2Resolver_.event->wait(timeout, &code) != 0;
        } else {
            // Likewise, a terminal count already latched makes the wait unnecessary.
            seen = hasSC_TCFired() != 0;
            if (!seen) seen = mainEvent_->wait(timeout, &code) != 0;
        }
        mergeCode(code, kNoStartLine, status);
        if (status.isFatal()) return 0;
        // An abort wakes the wait as a start would: it is no start, and it is not remembered as one.
        if (aborted_.load() != 0) {
            kSource.report(status, kWaitAborted, kAbortedLine);
            return 0;
        }
        if (!seen) {
            // The time-out is reported with the acquisition-overflow code, and only on request.
            if (reportWaitTimeout_.load() != 0) kSource.report(status, kAcquisitionOverflow, kNoStartLine);
            return 0;
        }
        startSeen_ = 1;
    }
    // The index is the rollovers of the pre-wait counter times 2^32, plus its register, plus the
    // second scan count. One rollover, a register of 5 and a count of 20 give 4294967296 + 5 + 20
    // = 4294967321.
    auto& preWait = timer()->SC_PreWaitCntRegister;
    preWait.refresh(&status);
    if (status.isFatal()) return 0;
    const std::uint64_t index =
        ((primaryCount(source7_) << 32) | preWait.shadow) + static_cast<std::uint64_t>(settings_.secondScanCount);
    if (sampleIndex != nullptr) *sampleIndex = index;
    return 1;
}

// Builds a 64-bit count from 32-bit registers and interrupt counts; which ones count depends on
// the scan mode and, with a second scan count, on whether the second start has come.
std::uint64_t tKDX3InputTimingControllerPrimitive::getSampleCount(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return 0;
    nQXKDX3100::tInTimer& t = *timer();
    // Each counter register is read between two reads of the count that its terminal-count
    // interrupt increments. When the count moved in between, the register may show the value before
    // or after the reload: it counts as just reloaded (no samples of the new run yet).
    const std::uint64_t c9 = primaryCount(source9_);
    t.SC_Save_Register.refresh(&status);
    const std::uint32_t sc = t.SC_Save_Register.shadow;
    const std::uint64_t c9Again = primaryCount(source9_);
    const std::uint64_t c7 = primaryCount(source7_);
    const bool reloaded = c9 != c9Again;
    t.SC_PreWaitCntRegister.refresh(&status);
    std::uint32_t pw = t.SC_PreWaitCntRegister.shadow;
    const std::uint64_t c7Again = primaryCount(source7_);
    // Zero stands for "just rolled over" and goes together with the newer count c7Again.
    if (c7 != c7Again) pw = 0;
    const std::uint64_t c11 = primaryCount(source11_);
    if (status.isFatal()) return 0;

    const std::uint32_t samples = settings_.scanCount;         // S
    const std::uint32_t preStart = settings_.secondScanCount;  // P
    // The counter counts down from its load: ~sc is what it counted, ~sc + S what this run took.
    const std::uint32_t counted = reloaded ? 0 : ~sc;
    // The sum is meant to wrap at 32 bits. With S = 100, a register of 99 gives 0 and one of 89
    // gives 10.
    const std::uint32_t ofRun = reloaded ? 0 : static_cast<std::uint32_t>(~sc + samples);
    // Continuous runs: terminal counts are the upper word. With c9Again = 2 and a register of
    // 0xFFFFFFF5, counted is 10 and the result 8589934602.
    if (settings_.scanMode != kFinite) return (c9Again << 32) | counted;
    if (preStart == 0) {
        if (c9Again == 0) return ofRun;
        // A single run that reached its terminal count is complete, whatever the register shows
        // now.
        if (settings_.mode2Option == 0) return samples;
        // Repeating runs add up: three finished runs of 100 and 10 samples of the fourth give 310.
        return c9Again * samples + ofRun;
    }
    // Before the second start the counter is still working off P: with P = 20 and a register of
    // 14, five samples have been taken.
    if (c11 == 0) return (c9Again << 32) | (reloaded ? 0 : static_cast<std::uint32_t>(~sc + preStart));
    // Samples up to the second start. With no rollover, pw = 50 and P = 20 the base is 70; 10
    // samples into S = 100 the result is 80, and after the terminal count it stays at 170.
    const std::uint64_t base = ((c7Again << 32) | pw) + preStart;
    return c9Again == 0 ? base + ofRun : base + samples;
}

void tKDX3InputTimingControllerPrimitive::startTimeout(std::uint64_t timeout, tTimerTimeUnit unit, tStatus2& status) {
    if (status.isFatal()) return;
    // A time-out that has not run out yet is refused (cleared first, the timer could never be found
    // running); one that ran out is started anew.
    std::int32_t running = 0;
    if (waitTimer_.isRunning() && !waitTimer_.isTimeout(&running)) {
        kSource.report(status, nQXQuarl000::nStatusCode::kTimerWrongState, kTimeoutLine);
        return;
    }
    // A fresh timer drops the state of one that ran out.
    waitTimer_ = tWaitTimer();
    std::int32_t code = 0;
    waitTimer_.setTimeout(timeout, unit, &code);
    waitTimer_.start(&code);
    mergeCode(code, kTimeoutLine, status);
}

// False has three causes: no timer was started, the time has run out, or the clock gave an error.
// Only the last is fatal in the status.
bool tKDX3InputTimingControllerPrimitive::isWithinTimeout(tStatus2& status) {
    if (status.isFatal() || !waitTimer_.isRunning()) return false;
    std::int32_t code = 0;
    const bool expired = waitTimer_.isTimeout(&code);
    // A clock that ran backwards is a warning, stored only into a clean status.
    if (code < 0 || status.isSuccess()) mergeCode(code, kTimeoutLine, status);
    return code >= 0 && !expired;
}

// The flag is set before the signals, so a woken waitForStart finds it and reports an abort
// instead of a start. Both events are signalled because the wait may block on either. The flag
// stays until the next commit, and waits before that fail at once.
void tKDX3InputTimingControllerPrimitive::abortWait(tStatus2& status) {
    if (status.isFatal()) return;
    aborted_.store(1);
    signal(start2Resolver_.event);
    signal(mainEvent_);
}

// ---- the single-point and routing faces

void tKDX3InputTimingControllerPrimitive::setTimerBit10(std::uint32_t flag, tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    auto& mode1 = timer()->Mode_1_Register;
    // Only the lowest bit of the flag counts: 2 writes 0.
    storeBit(mode1, 10, flag & 1, &status);
    mode1.flush(&status, false);
}

// Each of the four values becomes a two-bit field: a goes to bits 7:6, b to 17:16, c to 13:12 and
// d to 11:10.
void tKDX3InputTimingControllerPrimitive::setStatusPushingEnables(std::int32_t a, std::int32_t b, std::int32_t c,
                                                                  std::int32_t d, tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    nQXKDX3100::tInTimer& t = *timer();
    auto& enables = t.StatusPushingEnable_Register;
    struct tField {
        std::int32_t value;
        std::uint32_t low;
    };
    for (const tField field : {tField{a, 6}, tField{b, 16}, tField{c, 12}, tField{d, 10}}) {
        const std::uint32_t bits = inputEnumTranslator33(field.value, status);
        // The flush comes after the loop, so a value that cannot be translated ends the call
        // before this method sends anything to the register.
        if (status.isFatal()) return;
        storeBits(enables, field.low + 1, field.low, bits, &status);
    }
    enables.flush(&status, false);
    flushBlock(t.accessor, &status);
}

// Hands out the live record, not a copy. Most routes take effect at the next commit, but arm and
// start read route3 directly, so it must not change between them: start would choose another way
// than arm prepared.
nQXVEXOR100::tKDX3InputTimingConfig* tKDX3InputTimingControllerPrimitive::getRoutingConfig() { return &routing_; }

}  // namespace nQXVEXOP100
