/*
 * Relays the errors of an acquisition to one observer as status codes. Adding stores the observer
 * and then registers this object's faces with the controller and the FIFO; removing takes them out
 * again and waits in the slot. In between, an overflow or overrun event passes through
 * stopUnlessExempt, gets its code and ends in notifyObserver. Failures of the calls made inside an
 * event stay in a local status.
 */
#include "source/qxkavp/kdx3/input/tInputHardwareEventNotifier.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tStatus2.h"


namespace nQXVEXOP100 {

tInputHardwareEventNotifier::tInputHardwareEventNotifier(iInputTimingControllerPrimitive* controller,
                                                         const nQXVEXORLP100::tDeviceCaps* catalog,
                                                         nQXHLOG100::tStatus2&)
    : controller_(controller), catalog_(catalog), registered_(false) {}

tInputHardwareEventNotifier::~tInputHardwareEventNotifier() {
    // removeObserver does nothing on a fatal status, so it gets a fresh one here.
    if (registered_) {
        nQXHLOG100::tStatus2 local;
        removeObserver(local);
    }
}

void tInputHardwareEventNotifier::addObserver(nQXKDX3R100::iHardwareEventObserver* observer,
                                              nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    // Stored before the handlers are registered, so that an event arriving during the registration
    // already finds its observer.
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
    // The handlers are taken out first, so that clear then waits only for events already under
    // way.
    unregister(status);
    registered_ = false;
    observer_.clear();
}

void tInputHardwareEventNotifier::notifyObserver(std::int32_t code) {
    observer_.notify([code](nQXKDX3R100::iHardwareEventObserver& observer) { observer.notifyError(code); });
}

void tInputHardwareEventNotifier::stopUnlessExempt() {
    // Without a catalog the bus counts as 0, which is not exempt, so the controller is stopped.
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
    // The code is the check's return value, not its status. Without a controller the observer is
    // still called, with 0.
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
