/*
 * Links an output timing engine's error and terminal-count handlers to one attached observer.
 * Attaching stores the observer, registers this object's faces with the controller and, if wanted,
 * its FIFO, and remembers which optional branches it took; detaching uses that memory to undo the
 * same ones. Events then arrive through the faces, are reduced to an error code or a terminal
 * count, and go out through the observer slot, which both the attaching side and the notifications
 * use.
 */
#include "source/qxkavp/kdx3/output/tOutputHardwareEventNotifier.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"


namespace nQXVEXOP100 {

namespace {

// A second attach is refused as the controller refuses a second error handler: with its report.
constexpr nQXQuarl000::tReportSource
    kControllerSource("source/qxkavp/kdx3/output/tKDX3OutputTimingControllerPrimitive");
constexpr std::uint32_t kSecondAttachLine = 598;
constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/output/tOutputHardwareEventNotifier");
constexpr std::uint32_t kNoFIFOLine = 71;

}  // namespace

tOutputHardwareEventNotifier::tOutputHardwareEventNotifier(iKDX3OutputTimingControllerPrimitive* controller,
                                                           const nQXVEXORLP100::tDeviceCaps* caps)
    : controller_(controller), caps_(caps), attached_(false), withBufferCount_(false), withFIFOError_(false) {}

// The status is left untouched; this overload just delegates.
tOutputHardwareEventNotifier::tOutputHardwareEventNotifier(iKDX3OutputTimingControllerPrimitive* controller,
                                                           const nQXVEXORLP100::tDeviceCaps* caps,
                                                           nQXHLOG100::tStatus2&)
    : tOutputHardwareEventNotifier(controller, caps) {}

// A fresh status is needed because removeObserver does nothing on a fatal one; whatever the detach
// reports is dropped here.
tOutputHardwareEventNotifier::~tOutputHardwareEventNotifier() {
    if (attached_) {
        nQXHLOG100::tStatus2 local;
        removeObserver(local);
    }
}

void tOutputHardwareEventNotifier::addObserver(nQXKDX3R100::iHardwareEventObserver* observer,
                                               nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (attached_) {
        kControllerSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kSecondAttachLine);
        return;
    }
    // Stored before any handler is registered, so an event that arrives halfway through the
    // registrations already finds its observer.
    observer_.store(observer);
    // Without a controller there is nothing to register, yet the notifier counts as attached: a
    // second attach is refused and a detach still clears the observer.
    if (controller_ == nullptr) {
        attached_ = true;
        return;
    }
    const bool bufferCount = controller_->wantsBufferCountEvents();
    const bool fifoError = controller_->wantsFIFOErrorEvents();
    iOutputFIFOPrimitive* const fifo = fifoError ? controller_->getOutputFIFO() : nullptr;
    // Each step runs only on a clean status; the flags note the steps that took.
    bool bc = false, second = false, generic = false, fifoSet = false;
    if (bufferCount) {
        controller_->setBC_TCHandler(terminalCountFace(), status);
        bc = !status.isFatal();
    }
    controller_->setSecondErrorHandler(genericErrorFace(), status);
    second = !status.isFatal();
    controller_->setGenericErrorHandler(genericErrorFace(), status);
    generic = !status.isFatal();
    if (fifoError && !status.isFatal()) {
        if (fifo == nullptr) {
            kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoFIFOLine);
        } else {
            fifo->setErrorHandler(fifoErrorFace(), status);
            fifoSet = !status.isFatal();
        }
    }
    // Only the steps that took are undone. If setGenericErrorHandler fails after the two before it
    // succeeded, bc and second are true, generic and fifoSet false, so just the second error
    // handler and the terminal-count handler are cleared.
    if (status.isFatal()) {
        unregister(bc, second, generic, fifoSet, status);
        observer_.clear();
        return;
    }
    attached_ = true;
    withBufferCount_ = bufferCount;
    withFIFOError_ = fifoError;
}

void tOutputHardwareEventNotifier::unregister(bool bc, bool second, bool generic, bool fifo,
                                              nQXHLOG100::tStatus2& status) {
    if (controller_ == nullptr) return;
    // After a failed attach the caller's status is already fatal, and the clearing calls would be
    // handed that error; they get a clean one instead.
    nQXHLOG100::tStatus2 local;
    if (fifo) {
        if (iOutputFIFOPrimitive* const f = controller_->getOutputFIFO()) f->clearErrorHandler(local);
    }
    if (second) controller_->clearSecondErrorHandler(local);
    if (generic) controller_->clearGenericErrorHandler(local);
    if (bc) controller_->clearBC_TCHandler(local);
    status.assign(local);
}

void tOutputHardwareEventNotifier::removeObserver(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !attached_) return;
    // Both error handlers are passed as true because an attach with a controller completes only
    // when both were set.
    unregister(withBufferCount_, true, true, withFIFOError_, status);
    attached_ = false;
    observer_.clear();
}

// Bit 26 set gives kFIFOErrorCode; bit 26 clear and bit 25 set gives the controller's own code;
// both clear, or no FIFO and bit 25 clear, gives kUnderflowCode. The code is settled before the
// stop, and the observer is told after it.
void tOutputHardwareEventNotifier::onFIFOError() {
    if (controller_ == nullptr) return;
    nQXHLOG100::tStatus2 local;
    std::int32_t code = kFIFOErrorCode;
    iOutputFIFOPrimitive* const fifo = controller_->getOutputFIFO();
    if (fifo == nullptr || !fifo->readStatusBit26(local)) {
        code = kUnderflowCode;
        if (controller_->readStatusBit25(local)) code = controller_->getStatusBit25Code();
    }
    // Without caps the kind is 0, which is neither 4 nor 9, so the engine is stopped.
    const std::uint32_t bus = caps_ != nullptr ? caps_->busKind() : 0;
    if (bus != kNoStopBusA && bus != kNoStopBusB) {
        // An error from the status reads must not keep the stop from running.
        local.clear();
        controller_->stop(local);
    }
    observer_.notify([code](nQXKDX3R100::iHardwareEventObserver& observer) { observer.notifyError(code); });
}

void tOutputHardwareEventNotifier::onTerminalCount() {
    observer_.notify([](nQXKDX3R100::iHardwareEventObserver& observer) { observer.notifyTerminalCount(); });
}

// The code is copied out first, so the observer gets a plain number and the caller's status stays
// as it was.
void tOutputHardwareEventNotifier::handleError(nQXHLOG100::tStatus2& status) {
    const std::int32_t code = status.code;
    observer_.notify([code](nQXKDX3R100::iHardwareEventObserver& observer) { observer.notifyError(code); });
}

}  // namespace nQXVEXOP100
