// The least of the output hardware-event notifier that the single-point output primitives need: one
// observer at a time (a second attach -50150, at the controller's line 598), installed as the
// controller's second and generic error handler, to which a generic error is relayed.
#pragma once
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/input/iErrorHandlingHardwareEventNotifier.h"
#include "source/qxkavp/kdx3/output/iKDX3OutputTimingControllerPrimitive.h"
#include "source/qxkavrlp/tDeviceCaps.h"
#include <atomic>
namespace nQXVEXOP100 {
class tOutputHardwareEventNotifier : public iErrorHandlingHardwareEventNotifier {
public:
    tOutputHardwareEventNotifier(iKDX3OutputTimingControllerPrimitive* c, const nQXVEXORLP100::tDeviceCaps*) : c_(c) {}
    void addObserver(nQXKDX3R100::iHardwareEventObserver* o, nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        if (o_ != nullptr) { nQXQuarl000::tReportSource("source/qxkavp/kdx3/output/tKDX3OutputTimingControllerPrimitive").report(status, -50150, 598); return; }
        c_->setSecondErrorHandler(this, status);
        c_->setGenericErrorHandler(this, status);
        if (!status.isFatal()) o_ = o;
    }
    void removeObserver(nQXHLOG100::tStatus2& status) override {
        if (status.isFatal() || o_ == nullptr) return;
        c_->clearSecondErrorHandler(status);
        c_->clearGenericErrorHandler(status);
        o_ = nullptr;
    }
    void handleError(nQXHLOG100::tStatus2& status) override { if (o_ != nullptr) o_.load()->notifyError(status.getCode()); }
    nQXKDX3R100::iHardwareEventObserver* observer() const { return o_; }
private:
    iKDX3OutputTimingControllerPrimitive* c_;
    std::atomic<nQXKDX3R100::iHardwareEventObserver*> o_{nullptr};
};
}
