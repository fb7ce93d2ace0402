/*
 * Selects the source of updates, issues software updates and delivers update interrupts to a
 * handler and an event callback. Both clients share one resolver, registered with the dispatcher's
 * update record when the first is set and removed when neither remains. Interrupt enabling is
 * tracked separately from that registration.
 */
#include "source/qxkavp/kdx3/output/tKDX3OutputUpdateSignal.h"

#include "qxkdx3/helperSequences.h"
#include "qxkdx3/iAccessorAtomicOperation.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/output/outputSourceSteps.h"
#include "source/qxkavp/kdx3/output/outTimerStatus1.h"

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/output/tKDX3OutputUpdateSignal");
constexpr std::uint32_t kNoRecordLine = 48;

constexpr std::uint32_t kUpdateSource = 12;
constexpr std::uint32_t kFIFOErrorSource = 13;
constexpr std::uint32_t kUpdateAcknowledge = 0x4000000;
constexpr std::uint32_t kSoftwareUpdateCommand = 0x10000;
constexpr std::uint32_t kUpdateStatusBit = 1u << 21;

}  // namespace

// The Command_1 write of a software update, run by the accessor under its spin lock.
class tKDX3OutputUpdateSignal::tAtomicSoftwareUpdate final : public nQXKDX3100::iAccessorAtomicOperation {
public:
    explicit tAtomicSoftwareUpdate(tKDX3OutputUpdateSignal* signal) : signal_(signal) {}
    void execute(nQXHLOG100::tStatus2* status) override {
        nQXKDX3100::tOutTimer& timer = *signal_->helper_->timer;
        // A null status is accepted and lets the write go ahead; only a status that is already
        // fatal suppresses it.
        if (status == nullptr || !status->isFatal())
            timer.Command_1_Register.writeRegister(kSoftwareUpdateCommand, status);
        flushBlock(timer.accessor, status);
    }

private:
    tKDX3OutputUpdateSignal* signal_;
};

std::uint32_t tKDX3OutputUpdateSignal::tKDX3OutputUpdateResolver::handlePrimary() {
    // One load serves both the test and the call, so clearHandler storing null in between cannot
    // turn the call into a null dereference. With only a callback set there is no handler to ask
    // and the answer is 1.
    iOutputUpdateHandler* const current = handler.load();
    return current != nullptr ? current->handlePrimary() : 1;
}

void tKDX3OutputUpdateSignal::tKDX3OutputUpdateResolver::handleSecondary() {
    // The handler runs before the callback, and either may be absent without affecting the other.
    if (iOutputUpdateHandler* const current = handler.load()) current->handleSecondary();
    tOutputEventCallback* const current = callback.load();
    if (current != nullptr) nOutputSourceSteps::callEventCallback(current, updateRecord, fifoErrorRecord);
}

tKDX3OutputUpdateSignal::tKDX3OutputUpdateSignal(nQXKDX3100::tKDX3OutTimerHelper* helper,
                                                 iKDX3OutputTranslator* translator,
                                                 nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher,
                                                 tStatus2& status)
    : helper_(helper), translator_(translator), installed_(0), handlerSet_(0), enabled_(0), callbackSet_(0) {
    if (status.isFatal()) return;
    if (dispatcher == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoRecordLine);
        return;
    }
    resolver_.updateRecord = dispatcher->getInterruptData(kUpdateSource);
    // This record is fetched only to be handed to the event callback beside the update record; the
    // resolver is never installed on it here.
    resolver_.fifoErrorRecord = dispatcher->getInterruptData(kFIFOErrorSource);
    if (resolver_.updateRecord == nullptr || resolver_.fifoErrorRecord == nullptr)
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoRecordLine);
}

tKDX3OutputUpdateSignal::~tKDX3OutputUpdateSignal() {
    if (installed_ == 0) return;
    // A destructor has no caller status to use, so the removal result goes to a local one and is
    // dropped. The record came from the dispatcher and must still be valid at this point.
    tStatus2 local;
    resolver_.updateRecord->clearHandlers(&resolver_, &resolver_, &local);
}

void tKDX3OutputUpdateSignal::program(tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tOutTimer& timer = *helper_->timer;
    // The select bit depends on the untranslated source: 0 gives 0 and, for example, 5 gives 1. If
    // this write fails, trigger-select group 2 is left untouched.
    timer.Mode_2_Register.setUpdateSourceSelect(source_ != 0 ? 1 : 0, &status);
    timer.Mode_2_Register.flush(&status, false);
    flushBlock(timer.accessor, &status);
    if (!status.isFatal()) translator_->programTriggerSelect2(source_, polarity_, status);
}

void tKDX3OutputUpdateSignal::clear(tStatus2& status) {
    // The translator keeps bits 0 to 25 of the trigger-select shadow and zeroes 26 to 31; the
    // register itself changes at its flushTriggerSelect.
    if (!status.isFatal()) translator_->clearTriggerSelect2(status);
}

void tKDX3OutputUpdateSignal::install(tStatus2& status) {
    // The second client finds the resolver already installed and adds no second registration.
    if (status.isFatal() || installed_ != 0) return;
    if (resolver_.updateRecord == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoRecordLine);
        return;
    }
    resolver_.updateRecord->installHandlers(&resolver_, &resolver_, &status);
    // Marked only on success, so a failed install can be tried again and the destructor does not
    // remove a registration that was never made.
    if (!status.isFatal()) installed_ = 1;
}

void tKDX3OutputUpdateSignal::removeWhenUnused(tStatus2& status) {
    // Clearing one client must not cut off the other, so the registration stays while either flag
    // is set.
    if (installed_ == 0 || handlerSet_ != 0 || callbackSet_ != 0) return;
    tStatus2 local;
    resolver_.updateRecord->clearHandlers(&resolver_, &resolver_, &local);
    // After a failed removal the flag stays set, and the destructor tries again.
    if (!local.isFatal()) installed_ = 0;
    status.assign(local);
}

void tKDX3OutputUpdateSignal::setHandler(iOutputUpdateHandler* handler, tStatus2& status) {
    if (status.isFatal()) return;
    nOutputSourceSteps::setClient(
        resolver_.handler, handler, handlerSet_, [this](tStatus2& s) { install(s); }, status);
}

void tKDX3OutputUpdateSignal::clearHandler(tStatus2& status) {
    if (status.isFatal()) return;
    // The pointer is emptied before the registration is removed, so an interrupt arriving in
    // between finds no handler to call.
    resolver_.handler.store(nullptr);
    handlerSet_ = 0;
    removeWhenUnused(status);
}

void tKDX3OutputUpdateSignal::setEventCallback(tOutputEventCallback* callback, tStatus2& status) {
    if (status.isFatal()) return;
    if (callback != nullptr) {
        nOutputSourceSteps::setClient(
            resolver_.callback, callback, callbackSet_, [this](tStatus2& s) { install(s); }, status);
        return;
    }
    // A null callback means removal; when none was set, only the check for an unused registration
    // remains.
    if (callbackSet_ != 0) {
        resolver_.callback.store(nullptr);
        callbackSet_ = 0;
    }
    removeWhenUnused(status);
}

void tKDX3OutputUpdateSignal::enableInterrupt(tStatus2& status) {
    nOutputSourceSteps::enable(resolver_.updateRecord, enabled_, true, kSource, kNoRecordLine, status);
}

void tKDX3OutputUpdateSignal::disableInterrupt(tStatus2& status) {
    nOutputSourceSteps::disable(resolver_.updateRecord, enabled_, kSource, kNoRecordLine, status);
}

void tKDX3OutputUpdateSignal::acknowledgeInterrupt(tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tOutTimer& timer = *helper_->timer;
    // The whole word is written with just bit 26 set, rather than merged into earlier register
    // contents.
    timer.Interrupt1_Register.writeRegister(kUpdateAcknowledge, &status);
    flushBlock(timer.accessor, &status);
}

bool tKDX3OutputUpdateSignal::readStatusBit21(tStatus2& status) {
    // An already fatal status also gives false, so false alone does not prove that the bit is
    // clear.
    if (status.isFatal()) return false;
    return status1BitsSet(*helper_->timer, kUpdateStatusBit, status);
}

void tKDX3OutputUpdateSignal::atomicSoftwareUpdate(tStatus2& status) {
    if (status.isFatal()) return;
    // The operation lives on this stack frame, so the accessor must be done with it when the call
    // returns. No waiting happens here; the controller's softwareUpdate waits for Status_1 bit 10
    // to clear beforehand.
    tAtomicSoftwareUpdate operation(this);
    helper_->timer->accessor->runAtomicOperation(operation, &status);
}

}  // namespace nQXVEXOP100
