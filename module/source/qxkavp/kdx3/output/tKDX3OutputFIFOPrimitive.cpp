/*
 * Watches, clears and configures an engine's output FIFO through the out-timer helper, and relays
 * the FIFO-error interrupt. One resolver serves both an error handler and an event callback: it
 * enters the interrupt record with the first of them and leaves when neither remains. The cleared
 * mark links clear, clearIfNeeded and forgetCleared, so that repeated requests do not reset an
 * already emptied FIFO. Missing objects are reported into the caller's status when an operation
 * needs them, not at construction. Settings are held by pointer and must be set before
 * programFIFOMode.
 */
#include "source/qxkavp/kdx3/output/tKDX3OutputFIFOPrimitive.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "source/qxkavp/kdx3/output/outputSourceSteps.h"
#include "vexory/qxkavp/output/outputEnumTranslators.gen.h"
#include "source/qxkavp/kdx3/output/outTimerStatus1.h"

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;
using nQXQuarl000::nStatusCode::kActionNotSupported;
using nQXQuarl000::nStatusCode::kMissingObject;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/output/tKDX3OutputFIFOPrimitive");
constexpr std::uint32_t kNoTimerLine = 64;
constexpr std::uint32_t kNoRecordLine = 76;
constexpr std::uint32_t kNoSettingsLine = 88;
constexpr std::uint32_t kUnsupportedLines[] = {153, 162, 171, 180, 189, 198, 207};
constexpr std::uint32_t kSettleLine = 262;

constexpr std::uint32_t kUpdateSource = 12;
constexpr std::uint32_t kErrorSource = 13;
// Reset strobe that empties the FIFO.
constexpr std::uint16_t kFIFOReset = 8;
// How long the FIFO takes to settle after the reset.
constexpr std::uint64_t kSettleNanoseconds = 700;

constexpr std::uint32_t kStateOne = 1;
constexpr std::uint32_t kStateTwo = 2;
constexpr std::uint32_t kStateFull = 3;

nQXKDX3100::tKDX3OutTimerInterruptDispatcher::tData*
recordOf(nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher, std::uint32_t source,
         const nQXHLOG100::tStatus2& status) {
    // An error status gives null as well. The constructor keeps what it gets here, so an object
    // built on a failed status reports the missing record in its later interrupt operations.
    return dispatcher != nullptr && !status.isFatal() ? dispatcher->getInterruptData(source) : nullptr;
}

// Slots 10 to 16 are not supported: -50256 at the slot's own line.
void refuseSlot(std::uint32_t slot, nQXHLOG100::tStatus2& status) {
    if (!status.isFatal()) kSource.report(status, kActionNotSupported, kUnsupportedLines[slot - 10]);
}

}  // namespace

std::uint32_t tKDX3OutputFIFOPrimitive::tKDX3OutputErrorResolver::handlePrimary() {
    // Fetched once into a local, so that the pointer tested is the pointer called even if the
    // handler is cleared meanwhile.
    iOutputErrorHandler* const handler = getHandler();
    return handler != nullptr ? handler->handlePrimary(0) : 0;
}

void tKDX3OutputFIFOPrimitive::tKDX3OutputErrorResolver::handleSecondary() {
    if (iOutputErrorHandler* const handler = getHandler()) handler->handleSecondary();
    // The callback comes after the handler and is independent of it; either may be absent. With 7
    // updates and 1 error counted, it receives index 7 + 1 - 1 = 7.
    if (tOutputEventCallback* const callback = getCallback())
        nOutputSourceSteps::callEventCallback(callback, update_, error_);
}

// The update record is looked up only for its count, which goes into the event index; the resolver
// is installed in the error record alone. The settle timer gets a zero timeout here because clear
// replaces it before each use.
tKDX3OutputFIFOPrimitive::tKDX3OutputFIFOPrimitive(nQXKDX3100::tKDX3OutTimerHelper* helper,
                                                   iKDX3OutputTranslator* translator,
                                                   nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher,
                                                   tStatus2& status)
    : settings_(nullptr), helper_(helper), cleared_(0), translator_(translator), dispatcher_(dispatcher),
      settleTimer_(0, kTimerTimeUnitNanoseconds, 0, nullptr),
      resolver_(recordOf(dispatcher, kUpdateSource, status), recordOf(dispatcher, kErrorSource, status)),
      installed_(0), handlerSet_(0), callbackSet_(0) {}

tKDX3OutputFIFOPrimitive::~tKDX3OutputFIFOPrimitive() {
    // The dispatcher outlives the FIFO; it must not keep faces of this object.
    if (installed_ != 0) {
        // A destructor has no caller to report to, so a failure of the removal ends in this local
        // status.
        tStatus2 local;
        removeResolver(local);
    }
}

nQXKDX3100::tOutTimer* tKDX3OutputFIFOPrimitive::timerOrReport(tStatus2& status) const {
    // A missing helper and a helper without a timer are reported alike, so a non-null answer also
    // proves that helper_ may be dereferenced.
    nQXKDX3100::tOutTimer* const map = helper_ != nullptr ? helper_->timer : nullptr;
    if (map == nullptr) kSource.report(status, kMissingObject, kNoTimerLine);
    return map;
}

const tKDX3OutputFIFOPrimitive::tSettings* tKDX3OutputFIFOPrimitive::settingsOrReport(tStatus2& status) const {
    if (settings_ == nullptr) kSource.report(status, kMissingObject, kNoSettingsLine);
    return settings_;
}

tKDX3OutputFIFOPrimitive::tRecord* tKDX3OutputFIFOPrimitive::errorRecordOrReport(tStatus2* status) const {
    tRecord* const record = resolver_.errorRecord();
    if (record == nullptr) kSource.report(status, kMissingObject, kNoRecordLine);
    return record;
}

bool tKDX3OutputFIFOPrimitive::statusBit(std::uint32_t bit, tStatus2& status) {
    if (status.isFatal()) return false;
    nQXKDX3100::tOutTimer* const map = timerOrReport(status);
    if (map == nullptr) return false;
    // Bit 17 gives mask 0x20000 and bit 26 gives 0x4000000. The register is read anew on each
    // call, so two calls may see different moments.
    return status1BitsSet(*map, 1u << bit, status);
}

bool tKDX3OutputFIFOPrimitive::fifoStateIs(std::uint32_t state, tStatus2& status) {
    // The timer is not used here; the test makes sure that helper_ and its timer exist before the
    // helper reads the state.
    if (status.isFatal() || timerOrReport(status) == nullptr) return false;
    const std::uint32_t current = helper_->getFIFOState(status);
    // The status is tested again because a failed read could leave a value that happens to equal
    // the wanted state.
    return !status.isFatal() && current == state;
}

bool tKDX3OutputFIFOPrimitive::isFIFOState1(tStatus2& status) { return fifoStateIs(kStateOne, status); }
bool tKDX3OutputFIFOPrimitive::isFIFOFull(tStatus2& status) { return fifoStateIs(kStateFull, status); }
bool tKDX3OutputFIFOPrimitive::isFIFOState2(tStatus2& status) { return fifoStateIs(kStateTwo, status); }
bool tKDX3OutputFIFOPrimitive::readStatusBit17(tStatus2& status) { return statusBit(17, status); }
bool tKDX3OutputFIFOPrimitive::readStatusBit26(tStatus2& status) { return statusBit(26, status); }

void tKDX3OutputFIFOPrimitive::clear(tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tOutTimer* const map = timerOrReport(status);
    if (map == nullptr) return;
    // This has to precede the reset, since the state it tests is the one the reset changes.
    if (isFIFOState1(status)) fillZeros(status);
    map->Reset_Register.writeRegister(kFIFOReset, &status);
    flushBlock(map->accessor, &status);
    // A reset that did not reach the chip leaves the mark down, so that the next clearIfNeeded tries
    // again.
    if (status.isFatal()) return;
    // Set once the reset is written and before the wait: a timer failure is still reported, but
    // the FIFO counts as cleared and clearIfNeeded will not repeat the reset.
    cleared_ = 1;
    // A fresh timer each time: the time a kept one accumulated would count against this settle.
    std::int32_t code = 0;
    settleTimer_ = tSettleTimer(kSettleNanoseconds, kTimerTimeUnitNanoseconds, 0, &code);
    settleTimer_.start(&code);
    settleTimer_.waitForTimeout(&code);
    settleTimer_.stop(&code);
    // The timer calls share their own code, separate from the status, and a negative result is
    // reported once after the last of them. Positive codes are dropped.
    if (code < 0) kSource.report(status, code, kSettleLine);
}

void tKDX3OutputFIFOPrimitive::clearIfNeeded(tStatus2& status) {
    if (status.isFatal() || cleared_ != 0) return;
    clear(status);
}

void tKDX3OutputFIFOPrimitive::unsupported10(tStatus2& s) { refuseSlot(10, s); }
void tKDX3OutputFIFOPrimitive::unsupported11(tStatus2& s) { refuseSlot(11, s); }
void tKDX3OutputFIFOPrimitive::unsupported12(tStatus2& s) { refuseSlot(12, s); }
void tKDX3OutputFIFOPrimitive::unsupported13(tStatus2& s) { refuseSlot(13, s); }
void tKDX3OutputFIFOPrimitive::unsupported14(tStatus2& s) { refuseSlot(14, s); }
void tKDX3OutputFIFOPrimitive::unsupported15(tStatus2& s) { refuseSlot(15, s); }
void tKDX3OutputFIFOPrimitive::unsupported16(tStatus2& s) { refuseSlot(16, s); }

void tKDX3OutputFIFOPrimitive::install(tStatus2& status) {
    // Handler and callback both come through here. When one has already installed the resolver,
    // the second only needs its slot filled, and this returns without touching the record.
    if (installed_ != 0 || status.isFatal()) return;
    tRecord* const record = errorRecordOrReport(&status);
    if (record == nullptr) return;
    record->installHandlers(resolver_.primaryFace(), resolver_.secondaryFace(), &status);
    if (!status.isFatal()) installed_ = 1;
}

void tKDX3OutputFIFOPrimitive::removeResolver(tStatus2& status) {
    tRecord* const record = errorRecordOrReport(&status);
    if (record == nullptr) return;
    record->clearHandlers(nullptr, nullptr, &status);
    // Left at 1 on failure, so that the destructor tries the removal once more.
    if (!status.isFatal()) installed_ = 0;
}

void tKDX3OutputFIFOPrimitive::setErrorHandler(iOutputErrorHandler* handler, tStatus2& status) {
    if (status.isFatal()) return;
    // The slot is filled before the install, so the first interrupt to reach the resolver already
    // finds its handler. If the install fails, slot and flag are taken back.
    nOutputSourceSteps::setClient(
        resolver_.handlerSlot(), handler, handlerSet_, [this](tStatus2& s) { install(s); }, status);
}

void tKDX3OutputFIFOPrimitive::clearErrorHandler(tStatus2& status) {
    if (status.isFatal() || handlerSet_ == 0) return;
    // Emptied before the record is touched: an interrupt arriving in between finds no handler and
    // does nothing for it.
    resolver_.handlerSlot().store(nullptr);
    handlerSet_ = 0;
    // The callback still needs the resolver, so it stays installed while callbackSet_ is 1 and
    // goes with the last client.
    if (installed_ == 0 || callbackSet_ != 0) return;
    tStatus2 local;
    removeResolver(local);
    status.assign(local);
}

void tKDX3OutputFIFOPrimitive::setEventCallback(tOutputEventCallback* callback, tStatus2& status) {
    if (status.isFatal()) return;
    if (callback != nullptr) {
        nOutputSourceSteps::setClient(
            resolver_.callbackSlot(), callback, callbackSet_, [this](tStatus2& s) { install(s); }, status);
        return;
    }
    if (callbackSet_ != 0) {
        resolver_.callbackSlot().store(nullptr);
        callbackSet_ = 0;
    }
    // Also reached when no callback was set. If an earlier removal failed, installed_ is still 1
    // and another call with null tries it again.
    if (installed_ == 0 || handlerSet_ != 0) return;
    tStatus2 local;
    removeResolver(local);
    status.assign(local);
}

std::uint32_t tKDX3OutputFIFOPrimitive::reserved19(tStatus2&) { return 0; }

void tKDX3OutputFIFOPrimitive::acknowledgeErrorInterrupt(tStatus2& status) {
    if (status.isFatal()) return;
    if (tRecord* const record = errorRecordOrReport(&status)) record->getController()->acknowledge(status);
}

void tKDX3OutputFIFOPrimitive::enableErrorInterrupt(tStatus2& status) {
    if (status.isFatal()) return;
    tRecord* const record = errorRecordOrReport(&status);
    if (record == nullptr) return;
    // Event indexes count from this enable.
    record->primaryCount.exchange(0);
    record->secondaryCount.exchange(0);
    // Enabled last: an error arriving at once is counted from 0, and the resets above cannot wipe
    // it out.
    record->getController()->enable(true, &status);
}

void tKDX3OutputFIFOPrimitive::disableErrorInterrupt(tStatus2& status) {
    if (status.isFatal()) return;
    // Unlike the shared disable step, this does not acknowledge the source; a caller that wants
    // that calls acknowledgeErrorInterrupt as well.
    if (tRecord* const record = errorRecordOrReport(&status)) record->getController()->enable(false, &status);
}

void tKDX3OutputFIFOPrimitive::setSettingsPointer(const tSettings* settings, tStatus2& status) {
    if (status.isFatal()) return;
    // Only the address is kept, so the settings must outlive their use here, and a later change to
    // them takes effect at the next programFIFOMode.
    settings_ = settings;
}

void tKDX3OutputFIFOPrimitive::programFIFOMode(tStatus2& status) {
    if (status.isFatal()) return;
    const tSettings* const settings = settingsOrReport(status);
    if (settings == nullptr || timerOrReport(status) == nullptr) return;
    // Translated before the helper is called, so a mode the translator refuses leaves its error
    // and programs nothing. The flag is reduced to 0 or 1 below; a setting of 5 is passed as 1.
    const std::uint32_t mode = translateOutFIFOMode(settings->fifoMode, status);
    if (status.isFatal()) return;
    helper_->programFIFOMode(settings->fifoStartMode, mode, settings->fifoModeFlag != 0 ? 1 : 0, status);
}

void tKDX3OutputFIFOPrimitive::forgetCleared(tStatus2& status) {
    if (status.isFatal()) return;
    // Call this once the FIFO may hold samples again; otherwise clearIfNeeded takes it for empty
    // and skips the reset.
    cleared_ = 0;
}

}  // namespace nQXVEXOP100
