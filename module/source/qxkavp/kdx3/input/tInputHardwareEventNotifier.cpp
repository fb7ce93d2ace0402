#include "source/qxkavp/kdx3/input/tInputHardwareEventNotifier.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tStatus2.h"

#include <qx/dub/thread.h>

namespace nQXVEXOP100 {

tInputHardwareEventNotifier::tInputHardwareEventNotifier(iInputTimingControllerPrimitive* controller,
                                                         const nQXVEXORLP100::tDeviceCaps* catalog,
                                                         nQXHLOG100::tStatus2&)
    : controller_(controller), observer_(nullptr), catalog_(catalog), registered_(false),
      generation_(0), inFlight_{0, 0} {}

tInputHardwareEventNotifier::~tInputHardwareEventNotifier() {
    if (registered_) {
        nQXHLOG100::tStatus2 local;
        removeObserver(local);
    }
}

void tInputHardwareEventNotifier::addObserver(nQXKDX3R100::iHardwareEventObserver* observer,
                                              nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    observer_.store(observer);
    registered_ = true;
    if (controller_ == nullptr) return;
    controller_->setOverrunHandler(overrunFace(), status);
    controller_->setScanOverrunHandler(scanOverrunFace(), status);
    if (iInputFIFOPrimitive* const fifo = controller_->getInputFIFO(status))
        fifo->setOverflowHandler(overflowFace(), status);
    if (iInputFIFOPrimitive* const fifo = controller_->getInputFIFO(status))
        fifo->setGenericErrorHandler(static_cast<iGenericErrorHandler*>(this), status);
}

void tInputHardwareEventNotifier::unregister(nQXHLOG100::tStatus2& status) {
    if (controller_ == nullptr) return;
    if (iInputFIFOPrimitive* const fifo = controller_->getInputFIFO(status)) fifo->clearGenericErrorHandler(status);
    if (iInputFIFOPrimitive* const fifo = controller_->getInputFIFO(status)) fifo->clearOverflowHandler(status);
    controller_->clearScanOverrunHandler(status);
    controller_->clearOverrunHandler(status);
}

void tInputHardwareEventNotifier::removeObserver(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    unregister(status);
    registered_ = false;
    observer_.store(nullptr);
    // A notification that still holds the observer counted itself under the generation it confirmed
    // before this change; those that confirm the new one load the observer after it was cleared.
    const std::uint32_t old = generation_.fetch_add(1) & 1;
    while (inFlight_[old].load() != 0) tThreadUtility::yield(nullptr, nullptr);
}

void tInputHardwareEventNotifier::notifyObserver(std::int32_t code) {
    std::uint32_t generation = 0;
    for (;;) {
        generation = generation_.load();
        inFlight_[generation & 1].fetch_add(1);
        if (generation_.load() == generation) break;
        // A removal moved on meanwhile: count under the new generation.
        inFlight_[generation & 1].fetch_sub(1);
    }
    if (nQXKDX3R100::iHardwareEventObserver* const observer = observer_.load()) observer->notifyError(code);
    inFlight_[generation & 1].fetch_sub(1);
}

void tInputHardwareEventNotifier::stopUnlessExempt() {
    const std::uint32_t bus = catalog_ != nullptr ? catalog_->busKind() : 0;
    if (bus == kNoStopBusA || bus == kNoStopBusB || controller_ == nullptr) return;
    nQXHLOG100::tStatus2 local;
    controller_->stop(local);
}

void tInputHardwareEventNotifier::onOverflow() {
    stopUnlessExempt();
    if (controller_ != nullptr) {
        nQXHLOG100::tStatus2 local;
        controller_->setReportWaitTimeout(1, local);
    }
    notifyObserver(nQXQuarl000::nStatusCode::kAcquisitionOverflow);
}

void tInputHardwareEventNotifier::onOverrun() {
    stopUnlessExempt();
    nQXHLOG100::tStatus2 local;
    const std::int32_t code = controller_ != nullptr ? controller_->checkOverrun(local) : 0;
    notifyObserver(code);
}

void tInputHardwareEventNotifier::onScanOverrun() {
    stopUnlessExempt();
    nQXHLOG100::tStatus2 local;
    const std::int32_t code = controller_ != nullptr ? controller_->checkScanOverrun(local) : 0;
    notifyObserver(code);
}

void tInputHardwareEventNotifier::handleError(nQXHLOG100::tStatus2& status) { notifyObserver(status.code); }

}  // namespace nQXVEXOP100
