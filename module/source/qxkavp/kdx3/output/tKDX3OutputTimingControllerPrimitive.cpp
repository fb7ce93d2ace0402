/*
 * Runs an output timing engine through its life cycle by driving sub-blocks, a FIFO and a PLL
 * around one timer helper and one settings object. The constructor makes the event notifier and
 * the PLL adapter; initialize() makes the sub-blocks and has to succeed before the life-cycle
 * steps work. setSettings() and setTerminalSelections() store values that commit() writes out.
 * After that, arm() prepares the counters, start() enables interrupts and starts, stop() takes the
 * final update count, and disarm() and uncommit() undo the earlier steps. Errors travel in the
 * status argument, and a step entered with a fatal one returns early.
 */
#include "source/qxkavp/kdx3/output/tKDX3OutputTimingControllerPrimitive.h"

#include "qxkdx3/helperSequences.h"
#include "qxkdx3/platformObject.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/output/outTimerStatus1.h"

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;
using nQXQuarl000::nStatusCode::kActionNotSupported;
using nQXQuarl000::nStatusCode::kInvalidArgument;
using nQXQuarl000::nStatusCode::kMissingObject;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/output/tKDX3OutputTimingControllerPrimitive");
// Each of these values goes into an error report together with kSource to tell the places apart.
// This one is shared by the constructor, initialize() and the two bus-interface checks.
constexpr std::uint32_t kMissingCollaboratorLine = 120;
constexpr std::uint32_t kNotifierLine = 131;
constexpr std::uint32_t kAdapterLine = 138;
constexpr std::uint32_t kSubBlockLine = 190;
constexpr std::uint32_t kNotInitializedLine = 240;
constexpr std::uint32_t kGenericHandlerLine = 568;
constexpr std::uint32_t kSecondHandlerLine = 598;
constexpr std::uint32_t kUnsupported22Line = 817;
constexpr std::uint32_t kUnsupported23Line = 827;
constexpr std::uint32_t kNoTerminalsLine = 905;

// Command_1 values.
constexpr std::uint32_t kStopCommand = 0x20000000;
constexpr std::uint32_t kOutputControlCommand = 0x400000;
// Bus-interface global interrupt enable: the analog-output group off, and on again.
constexpr std::uint32_t kOutputGroupOff = 0x20000;
constexpr std::uint32_t kOutputGroupOn = 2;
// Mode_2 bit 26 holds the save registers while they are read.
constexpr std::uint32_t kHoldSavesBit = 26;
// Status_1 bits.
constexpr std::uint32_t kStatusBit23 = 1u << 23;
constexpr std::uint32_t kStatusBit25 = 1u << 25;

// Each sub-block is made only while the status is clean; a failed one is dropped at once.
template <typename T, typename... tArgs> void makeSubBlock(T*& block, nQXHLOG100::tStatus2& status, tArgs&&... args) {
    block = nQXKDX3100::makePlatformObject<T>(status, kSource, kSubBlockLine, std::forward<tArgs>(args)...);
    // A constructor can leave an object behind and still set a fatal status. initialize() tests
    // the pointer and not the status after each call, so such a block has to be gone by then.
    if (block != nullptr && status.isFatal()) nQXKDX3100::destroyPlatformObject(block);
}

}  // namespace

// The objects passed in are borrowed: the destructor destroys only what is made here and in
// initialize(). busInterface is not checked here because only the two output-control methods need
// it, and they test it themselves.
tKDX3OutputTimingControllerPrimitive::tKDX3OutputTimingControllerPrimitive(
    const nQXVEXORLP100::tDeviceCaps* caps, nQXKDX3100::tKDX3OutTimerHelper* helper,
    iKDX3OutputTranslator* translator, tKDX3OutputFIFOPrimitive* fifo, const nQXVUX100::tGUID* deviceGUID,
    nQXKDX3100::tBusInterface* busInterface, nQXKDX3R100::tPLLPrimitive* pll, tStatus2& status)
    : deviceGUID_(deviceGUID), genericErrorHandler_(nullptr), secondErrorHandler_(nullptr), helper_(helper),
      translator_(translator), bcCounter_(nullptr), preStartStrobe_(nullptr), ucCounter_(nullptr),
      uiCounter_(nullptr), triggerSelect0_(nullptr), fifo_(fifo), startTrigger_(nullptr), modeBlock_(nullptr),
      updateSignal_(nullptr), updateCount_(0), countLive_(1), busInterface_(busInterface), eventFlag_(0), pll_(pll),
      pllAdapter_(nullptr), notifier_(nullptr), collaborators_(false), fifoHasCallback_(false) {
    if (status.isFatal()) return;
    if (helper == nullptr || helper->timer == nullptr || translator == nullptr || fifo == nullptr || pll == nullptr) {
        kSource.report(status, kMissingObject, kMissingCollaboratorLine);
        return;
    }
    // Vouches only for the objects passed in, as it is set before the notifier and the adapter
    // exist.
    collaborators_ = true;
    notifier_ = nQXKDX3100::makePlatformObject<tOutputHardwareEventNotifier>(status, kSource, kNotifierLine, this,
                                                                             caps, status);
    if (notifier_ != nullptr && status.isFatal()) nQXKDX3100::destroyPlatformObject(notifier_);
    if (notifier_ == nullptr) return;
    // The adapter is built on the notifier's error face, so the notifier has to be made first and
    // has to outlive it.
    pllAdapter_ = nQXKDX3100::makePlatformObject<tPLLObserverAdapter>(status, kSource, kAdapterLine,
                                                                      notifier_->genericErrorFace(), status);
    if (pllAdapter_ != nullptr && status.isFatal()) nQXKDX3100::destroyPlatformObject(pllAdapter_);
    if (pllAdapter_ == nullptr) return;
    pll_->addObserver(pllAdapter_, status);
}

tKDX3OutputTimingControllerPrimitive::~tKDX3OutputTimingControllerPrimitive() {
    // The FIFO is not owned and can outlive this object, so a callback placed in it must be taken
    // out here. The status is local because a destructor has no caller to report to.
    if (fifoHasCallback_) {
        tStatus2 local;
        fifo_->setEventCallback(nullptr, local);
    }
    // The adapter has to leave the PLL before the notifier goes, or a PLL event could reach a
    // destroyed object.
    releasePLLObserver(pll_, pllAdapter_);
    nQXKDX3100::destroyPlatformObject(notifier_);
    // The sub-blocks go in the reverse of the order in which initialize() made them. After an
    // initialize() that stopped halfway, the later pointers are still null.
    nQXKDX3100::destroyPlatformObject(updateSignal_);
    nQXKDX3100::destroyPlatformObject(modeBlock_);
    nQXKDX3100::destroyPlatformObject(startTrigger_);
    nQXKDX3100::destroyPlatformObject(triggerSelect0_);
    nQXKDX3100::destroyPlatformObject(uiCounter_);
    nQXKDX3100::destroyPlatformObject(ucCounter_);
    nQXKDX3100::destroyPlatformObject(preStartStrobe_);
    nQXKDX3100::destroyPlatformObject(bcCounter_);
}

void tKDX3OutputTimingControllerPrimitive::initialize(nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher,
                                                      tStatus2& status) {
    if (status.isFatal()) return;
    // bcCounter_ is made first, so a non-null pointer marks an earlier call, even one that failed
    // at a later block. Such a repeat gets kInvalidArgument, while a missing collaborator, or a
    // null dispatcher on the first call, gets kMissingObject.
    if (!collaborators_ || dispatcher == nullptr || bcCounter_ != nullptr) {
        kSource.report(status, collaborators_ && bcCounter_ != nullptr ? kInvalidArgument : kMissingObject,
                       kMissingCollaboratorLine);
        return;
    }
    makeSubBlock(bcCounter_, status, helper_, dispatcher);
    if (bcCounter_ == nullptr) return;
    makeSubBlock(preStartStrobe_, status, helper_);
    if (preStartStrobe_ == nullptr) return;
    makeSubBlock(ucCounter_, status, helper_);
    if (ucCounter_ == nullptr) return;
    makeSubBlock(uiCounter_, status, helper_);
    if (uiCounter_ == nullptr) return;
    makeSubBlock(triggerSelect0_, status, helper_, translator_);
    if (triggerSelect0_ == nullptr) return;
    makeSubBlock(startTrigger_, status, helper_, translator_);
    if (startTrigger_ == nullptr) return;
    makeSubBlock(modeBlock_, status, helper_);
    if (modeBlock_ == nullptr) return;
    // This block has to stay the last one made: ready() takes a non-null updateSignal_ as proof
    // that all the other sub-blocks exist.
    makeSubBlock(updateSignal_, status, helper_, translator_, dispatcher, status);
    if (updateSignal_ == nullptr) return;

    // These blocks keep the address of settings_, so setSettings() can replace the contents later
    // without handing the pointer out again. The object itself must never move.
    ucCounter_->setSettings(&settings_, status);
    uiCounter_->setSettings(&settings_, status);
    startTrigger_->setSettings(&settings_, status);
    modeBlock_->setSettings(&settings_, status);
    bcCounter_->setSettings(&settings_, status);
    preStartStrobe_->setSettings(&settings_, status);

    helper_->beginConfiguration(status);
    translator_->reset(status);
    helper_->resetTimer(status);
    helper_->endConfiguration();
    fifo_->setSettingsPointer(&settings_, status);
}

bool tKDX3OutputTimingControllerPrimitive::ready(tStatus2& status) const {
    // The status is not looked at here, so callers test isFatal() first and ask ready() only on a
    // clean one.
    if (updateSignal_ != nullptr) return true;
    kSource.report(status, kMissingObject, kNotInitializedLine);
    return false;
}

void tKDX3OutputTimingControllerPrimitive::setSettings(const tSettings& settings, tStatus2& status) {
    if (status.isFatal()) return;
    // Through a fresh copy: a copy assignment keeps the failure mark of an earlier channel order that
    // ran out of memory, which would fail every later user of the pooled controller.
    settings_ = tSettings(settings);
    // Validation runs after the copy, so refused values are already stored. The caller has to heed
    // the status before going on to commit().
    settings_.validate(status);
}

// ---- life cycle

void tKDX3OutputTimingControllerPrimitive::commitSteps(tStatus2& status) {
    // Runs inside the begin and end of a configuration. The sub-block calls leave the status check
    // to the callee, as the mode and start-trigger blocks do, while the calls on fifo_ are guarded
    // here.
    triggerSelect0_->program(status);
    startTrigger_->program(status);
    uiCounter_->programSource(status);
    modeBlock_->program(status);
    bcCounter_->load(status);
    ucCounter_->load(status);
    if (!status.isFatal()) fifo_->programFIFOMode(status);
    if (!status.isFatal()) fifo_->programChannelOrder(status);
    if (!status.isFatal()) fifo_->clearIfNeeded(status);
    updateSignal_->program(status);
}

void tKDX3OutputTimingControllerPrimitive::commit(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    helper_->beginConfiguration(status);
    commitSteps(status);
    // Called even after a failed step, so that the configuration opened above is closed again in
    // every case.
    helper_->endConfiguration();
    if (status.isFatal()) {
        // A commit that failed halfway is rolled back. uncommit() does nothing on a fatal status,
        // so it gets a fresh one, and the caller still sees the error that stopped the commit.
        tStatus2 local;
        uncommit(local);
    }
}

void tKDX3OutputTimingControllerPrimitive::arm(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    fifo_->clearIfNeeded(status);
    // commitSteps() programmed only the source of uiCounter_, so its load happens here. The other
    // two counters were loaded there and are made ready again here, which lets one commit serve
    // several arms.
    uiCounter_->load(status);
    ucCounter_->reload(status);
    bcCounter_->strobeLoad(status);
    triggerSelect0_->setModeBit(0, status);
    if (status.isFatal()) return;
    // From here until stop(), getUpdateCount() reads the hardware. The return above means that an
    // arm which failed before this point keeps the count of the previous run.
    updateCount_ = 0;
    countLive_ = 1;
    // The unwanted case deactivates explicitly, because an arm under earlier settings may have
    // left the adapter active, and disarm() deactivates it only if clockObserver is set at that
    // time.
    if (settings_.clockObserver != 0) pll_->activate(pllAdapter_, status);
    else pll_->deactivate(pllAdapter_, status);
}

void tKDX3OutputTimingControllerPrimitive::start(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    if (settings_.fifoStartMode != 0) {
        preStartStrobe_->pulse(status);
        if (settings_.fifoStartWait != 0) {
            preStartStrobe_->waitIdle(status);
            // Acknowledged after the wait and before the interrupt is enabled, so an error flagged
            // while the FIFO was being primed does not fire at once.
            if (!status.isFatal()) fifo_->acknowledgeErrorInterrupt(status);
        }
        // fifoInterruptHold keeps the interrupt off only at this point: a registered event
        // callback, seen through eventFlag_, still enables it below.
        if (settings_.fifoInterruptHold == 0 && !status.isFatal()) fifo_->enableErrorInterrupt(status);
    }
    if (eventFlag_ != 0) {
        updateSignal_->enableInterrupt(status);
        if (!status.isFatal()) fifo_->enableErrorInterrupt(status);
    }
    bcCounter_->enableInterrupt(status);
    uiCounter_->arm(status);
    ucCounter_->arm(status);
    bcCounter_->prepareStart(status);
    helper_->arm(status);
    // This has to stay last: with source 0 the write starts the engine, so the interrupts and
    // counters must be ready by then.
    startTrigger_->softwareStart(status);
}

void tKDX3OutputTimingControllerPrimitive::stop(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    helper_->timer->Command_1_Register.writeRegister(kStopCommand, &status);
    if (status.isFatal()) return;
    // The helper's arm flags change only once the stop command has gone through, so a failed write
    // leaves them as they were.
    helper_->armBC = 0;
    helper_->armUC = 0;
    helper_->armUI = 0;
    // computeUpdateCount() does not test countLive_, so the final count is still taken after this.
    // Later getUpdateCount() calls return that stored value and leave the hardware alone.
    countLive_ = 0;
    computeUpdateCount(status);
    bcCounter_->disableInterrupt(status);
    updateSignal_->disableInterrupt(status);
    if (!status.isFatal()) fifo_->disableErrorInterrupt(status);
    // Acknowledging after the disable keeps a pending error from being carried over into the next
    // start().
    if (!status.isFatal()) fifo_->acknowledgeErrorInterrupt(status);
}

void tKDX3OutputTimingControllerPrimitive::disarm(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    if (settings_.clockObserver != 0) pll_->deactivate(pllAdapter_, status);
    triggerSelect0_->setModeBit(0, status);
    if (!status.isFatal()) fifo_->forgetCleared(status);
}

void tKDX3OutputTimingControllerPrimitive::uncommit(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    fifo_->forgetCleared(status);
    triggerSelect0_->disable(status);
    uiCounter_->parkSource(status);
    updateSignal_->clear(status);
    bcCounter_->removeResolver(status);
    startTrigger_->clear(status);
    if (status.isFatal()) return;
    helper_->beginConfiguration(status);
    // startTrigger_->clear() changed only the shadow, so the cleared trigger selection reaches the
    // hardware with this flush. If one of the steps above failed, the return skips it.
    translator_->flushTriggerSelect(status);
    helper_->endConfiguration();
}

// ---- the update count

void tKDX3OutputTimingControllerPrimitive::computeUpdateCount(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    // A pass is one buffer of a updates followed by n - 1 buffers of b updates. With a = 100, b =
    // 50 and n = 4 that is 100 + 3 * 50 = 250 updates, the value of perPass below.
    const std::uint32_t a = settings_.updateCount;
    const std::uint32_t b = settings_.secondUpdateCount;
    const std::uint32_t n = settings_.bufferCount;
    const std::uint64_t terminalCounts = bcCounter_->getTerminalCount();

    nQXKDX3100::tOutTimer& timer = *helper_->timer;
    // One hold covers both reads, so u and bSave belong to the same moment. Without it the update
    // counter could roll into the next buffer between the reads, and the result would be wrong by
    // about a buffer.
    storeBit(timer.Mode_2_Register, kHoldSavesBit, 1, &status);
    timer.Mode_2_Register.flush(&status, false);
    const std::uint32_t u = ucCounter_->readSave(status);
    const std::uint32_t bSave = bcCounter_->readSave(status);
    storeBit(timer.Mode_2_Register, kHoldSavesBit, 0, &status);
    timer.Mode_2_Register.flush(&status, false);
    flushBlock(timer.accessor, &status);

    // The counters wrap: N - 1 and N - 2 - b are taken in 32 bits, so that a buffer count of 0 (passes
    // loaded as 0xFFFFFFFF) counts right past its first pass.
    const std::uint64_t perPass = static_cast<std::uint64_t>(static_cast<std::uint32_t>(n - 1u)) * b + a;
    std::uint64_t count;
    // With the flag set, the saved counter values are ignored and the result is whole passes only:
    // two terminal counts of the 250-update pass give 500. Clearing the flag means that the next
    // call uses the counters again, and it also changes what hasBufferCountTerminated() returns.
    if (bcCounter_->getTerminalFlag() != 0) {
        if (!status.isFatal()) bcCounter_->clearTerminalFlag();
        count = status.isFatal() ? 0 : perPass * terminalCounts;
    } else if (static_cast<std::uint32_t>(n - bSave) == 1u) {
        // First buffer of a pass: the buffer counter still holds n - 1 and the update counter runs
        // down from a - 1. With a = 100 and u = 40, 59 updates are done in this pass.
        count = (status.isFatal() ? 0 : perPass * terminalCounts) + static_cast<std::uint32_t>(a - 1u - u);
    } else {
        // Later buffers: the first one is complete, the current one has done b - 1 - u updates,
        // and n - 2 - bSave full ones lie between. With a = 100, b = 50, n = 4, bSave = 1 and u =
        // 9 this is 140 + 50 = 190, and two earlier passes of 250 make it 690.
        count = (status.isFatal() ? 0 : perPass * terminalCounts) + (std::uint64_t{a} + b - 1u - u) +
                static_cast<std::uint64_t>(static_cast<std::uint32_t>(n - 2u - bSave)) * b;
    }
    updateCount_ = count;
}

const std::uint64_t* tKDX3OutputTimingControllerPrimitive::getUpdateCount(tStatus2& status) {
    if (countLive_ != 0 && !status.isFatal()) computeUpdateCount(status);
    // The caller gets the address of the member and not a copy, so the value behind it changes
    // with the next live read, arm() or stop(). On an error status the pointer is still valid and
    // shows the last stored count.
    return &updateCount_;
}

// ---- register operations

void tKDX3OutputTimingControllerPrimitive::setTriggerSelect0ModeBit(std::uint32_t flag, tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    triggerSelect0_->setModeBit(flag, status);
}

void tKDX3OutputTimingControllerPrimitive::softwareUpdate(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    // A software update must not overlap the priming of the FIFO, so this call can block for up to
    // a second.
    preStartStrobe_->waitIdle(status);
    updateSignal_->atomicSoftwareUpdate(status);
}

bool tKDX3OutputTimingControllerPrimitive::readStatusBit25(tStatus2& status) {
    // Where it cannot read, this answers true, and missing collaborators are not reported. The
    // readers of bits 21 and 23 answer false when entered with an error. Only the helper is
    // needed, so it also works before initialize().
    if (status.isFatal() || !collaborators_) return true;
    auto& status1 = helper_->timer->Status_1_Register;
    status1.refresh(&status);
    return status.isFatal() || (status1.shadow & kStatusBit25) != 0;
}

void tKDX3OutputTimingControllerPrimitive::setUpdateInterval(std::uint32_t interval, tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    uiCounter_->setInterval(interval, status);
}

bool tKDX3OutputTimingControllerPrimitive::readStatusBit21(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return false;
    return updateSignal_->readStatusBit21(status);
}

void tKDX3OutputTimingControllerPrimitive::acknowledgeUpdateInterrupt(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    updateSignal_->acknowledgeInterrupt(status);
}

// start() turns this interrupt on only when an event callback is registered, whereas stop() turns
// it off in either case.
void tKDX3OutputTimingControllerPrimitive::enableUpdateInterrupt(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    updateSignal_->enableInterrupt(status);
}

void tKDX3OutputTimingControllerPrimitive::disableUpdateInterrupt(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    updateSignal_->disableInterrupt(status);
}

void tKDX3OutputTimingControllerPrimitive::programOutputControl(std::uint32_t value, tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    if (busInterface_ == nullptr) {
        kSource.report(status, kMissingObject, kMissingCollaboratorLine);
        return;
    }
    nQXKDX3100::tOutTimer& timer = *helper_->timer;
    // The interrupt group goes off before the control register changes and is still off on return.
    // restoreOutputControl() turns it on again, so the two calls belong together.
    busInterface_->GlobalInterruptEnable_Register.writeRegister(kOutputGroupOff, &status);
    flushBlock(timer.accessor, &status);
    // The register takes the count less one, so 4 is passed as 3. A value of 0 would wrap to
    // 0xFFFFFFFF, so callers have to pass at least 1.
    timer.Output_Control_Register.setChannelCount(value - 1u, &status);
    timer.Output_Control_Register.flush(&status, false);
    flushBlock(timer.accessor, &status);
    timer.Command_1_Register.writeRegister(kOutputControlCommand, &status);
    flushBlock(timer.accessor, &status);
}

void tKDX3OutputTimingControllerPrimitive::restoreOutputControl(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    if (busInterface_ == nullptr) {
        kSource.report(status, kMissingObject, kMissingCollaboratorLine);
        return;
    }
    nQXKDX3100::tOutTimer& timer = *helper_->timer;
    // The engine is stopped before the interrupt group comes back on. Unlike stop(), this leaves
    // the helper's arm flags, countLive_ and the stored update count as they are.
    timer.Command_1_Register.writeRegister(kStopCommand, &status);
    flushBlock(timer.accessor, &status);
    busInterface_->GlobalInterruptEnable_Register.writeRegister(kOutputGroupOn, &status);
    flushBlock(timer.accessor, &status);
}

std::uint32_t tKDX3OutputTimingControllerPrimitive::unsupported22(tStatus2& status) {
    if (!status.isFatal()) kSource.report(status, kActionNotSupported, kUnsupported22Line);
    // All ones is returned whether or not a new error was reported, so callers have to look at the
    // status and not use the number.
    return 0xFFFFFFFF;
}

std::uint32_t tKDX3OutputTimingControllerPrimitive::unsupported23(tStatus2& status) {
    if (!status.isFatal()) kSource.report(status, kActionNotSupported, kUnsupported23Line);
    return 0xFFFFFFFF;
}

bool tKDX3OutputTimingControllerPrimitive::wantsBufferCountEvents() {
    // Both conditions must hold, and 1 is also the select value for which the mode block passes a
    // set bit. Only stored settings are read, so the answer follows setSettings() at once, even
    // before a commit.
    return settings_.updateSourceKind == 0 && settings_.mode1Bit16Select == 1;
}

bool tKDX3OutputTimingControllerPrimitive::wantsFIFOErrorEvents() { return settings_.mode2Bit21 == 1; }

bool tKDX3OutputTimingControllerPrimitive::readStatusBit23(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return false;
    return status1BitsSet(*helper_->timer, kStatusBit23, status);
}

std::uint32_t tKDX3OutputTimingControllerPrimitive::hasBufferCountTerminated() {
    // There is no status to report through, so before initialize() the answer is simply 0.
    return bcCounter_ != nullptr ? bcCounter_->getTerminalFlag() : 0;
}

// ---- handlers and the callback

void tKDX3OutputTimingControllerPrimitive::setBC_TCHandler(iOutputBC_TCHandler* handler, tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    bcCounter_->setHandler(handler, status);
}

void tKDX3OutputTimingControllerPrimitive::clearBC_TCHandler(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    bcCounter_->clearHandler(status);
}

void tKDX3OutputTimingControllerPrimitive::keepFirst(std::atomic<iGenericErrorHandler*>& slot,
                                                     iGenericErrorHandler* handler, std::uint32_t line,
                                                     tStatus2& status) {
    // The compare-exchange fills the slot only if it is empty, in one atomic step: of two threads
    // setting a handler at once, one wins and the other gets kInvalidArgument. A null handler is
    // refused, and so is setting the same handler twice; the slot has to be cleared first.
    iGenericErrorHandler* expected = nullptr;
    if (handler == nullptr || !slot.compare_exchange_strong(expected, handler))
        kSource.report(status, kInvalidArgument, line);
}

void tKDX3OutputTimingControllerPrimitive::setGenericErrorHandler(iGenericErrorHandler* handler, tStatus2& status) {
    if (!status.isFatal()) keepFirst(genericErrorHandler_, handler, kGenericHandlerLine, status);
}

void tKDX3OutputTimingControllerPrimitive::clearGenericErrorHandler(tStatus2& status) {
    // Empties the slot whichever handler is in it, after which keepFirst() accepts a new one.
    if (!status.isFatal()) genericErrorHandler_.store(nullptr);
}

void tKDX3OutputTimingControllerPrimitive::setSecondErrorHandler(iGenericErrorHandler* handler, tStatus2& status) {
    if (!status.isFatal()) keepFirst(secondErrorHandler_, handler, kSecondHandlerLine, status);
}

void tKDX3OutputTimingControllerPrimitive::clearSecondErrorHandler(tStatus2& status) {
    if (!status.isFatal()) secondErrorHandler_.store(nullptr);
}

void tKDX3OutputTimingControllerPrimitive::setUpdateHandler(iOutputUpdateHandler* handler, tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    updateSignal_->setHandler(handler, status);
}

void tKDX3OutputTimingControllerPrimitive::clearUpdateHandler(tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    updateSignal_->clearHandler(status);
}

void tKDX3OutputTimingControllerPrimitive::setEventCallback(tOutputEventCallback* callback, tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    // The update signal takes the callback first. If that fails, the FIFO, fifoHasCallback_ and
    // eventFlag_ keep their earlier state.
    updateSignal_->setEventCallback(callback, status);
    if (status.isFatal()) return;
    // The branch follows the settings stored at this moment, so setSettings() has to come before
    // the callback is set.
    if (settings_.fifoStartMode != 0) {
        // The FIFO's error interrupt is enabled at start instead; its resolver keeps no callback.
        if (callback != nullptr) {
            eventFlag_ = 1;
            return;
        }
        // The FIFO may still hold a callback that was set while fifoStartMode was 0, so a null
        // callback is passed on to it in this mode too.
        fifo_->setEventCallback(nullptr, status);
        fifoHasCallback_ = false;
        eventFlag_ = 0;
        return;
    }
    fifo_->setEventCallback(callback, status);
    if (status.isFatal()) return;
    // Remembered so that the destructor knows whether it has to take the callback out of the FIFO.
    fifoHasCallback_ = callback != nullptr;
    eventFlag_ = callback != nullptr ? 1 : 0;
}

iOutputFIFOPrimitive* tKDX3OutputTimingControllerPrimitive::getOutputFIFO() { return fifo_; }

std::int32_t tKDX3OutputTimingControllerPrimitive::getStatusBit25Code() {
    // The constructor stores translator_ before checking it, so it can be null here, and without a
    // status the only answer left is 0.
    return translator_ != nullptr ? translator_->getStatusBit25Code() : 0;
}

void tKDX3OutputTimingControllerPrimitive::setTerminalSelections(const tOutputTimingControllerTerminals* terminals,
                                                                 tStatus2& status) {
    if (status.isFatal() || !ready(status)) return;
    if (terminals == nullptr) {
        kSource.report(status, kMissingObject, kNoTerminalsLine);
        return;
    }
    const tOutputTimingControllerTerminals& t = *terminals;
    // These calls only store the values, and the hardware follows at the next commit(). A
    // startSource of 0 leaves the start to the software command in start().
    triggerSelect0_->setTerminal(t.triggerSelect0Source, t.triggerSelect0Polarity, status);
    startTrigger_->setTerminal(t.startSource, t.startPolarity, status);
    uiCounter_->setTerminal(t.uiSource, t.uiPolarity, status);
    updateSignal_->setTerminal(t.updateSource, t.updatePolarity, status);
}

// The notifier stays owned by this object, and the result is null if the constructor stopped
// before or while making it.
tOutputHardwareEventNotifier* tKDX3OutputTimingControllerPrimitive::getHardwareEventNotifier() { return notifier_; }

}  // namespace nQXVEXOP100
