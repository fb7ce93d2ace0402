#include "source/qxkavp/kdx3/ai/tQuentaAITimingControllerPrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

using nQXQuarl000::nStatusCode::kMissingObject;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ai/tQuentaAITimingControllerPrimitive");
constexpr std::uint32_t kNoTimerLine = 64;
constexpr std::uint32_t kOverrunLine = 71;

constexpr std::int32_t kFinite = 2;
constexpr std::uint32_t kOverrunBit = 1u << 11;
// What the FPGA's acquisition control takes to end a finite acquisition.
constexpr std::uint8_t kEndAcquisition = 1;

}  // namespace

tQuentaAITimingControllerPrimitive::tQuentaAITimingControllerPrimitive(
    nQXVEXORLP100::tQuenta* fpga, nQXKDX3100::tBrdServices* brdServices, nQXKDX3100::tKDX3InTimerHelper* inTimerHelper,
    iKDX3InputTranslator* translator, nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher,
    iInputFIFOPrimitive* fifo, nQXKDX3R100::tPLLPrimitive* pll, tStatus2& status)
    : tKDX3InputTimingControllerPrimitive(brdServices, inTimerHelper, translator, dispatcher, fifo, pll, status),
      fpga_(fpga) {}

tQuentaAITimingControllerPrimitive::~tQuentaAITimingControllerPrimitive() {
    fpga_ = nullptr;
}

void tQuentaAITimingControllerPrimitive::commit(tStatus2& status) {
    if (status.isFatal()) return;
    if (getSettings().scanMode == kFinite) setSC_TCHandler(this, status);
    tKDX3InputTimingControllerPrimitive::commit(status);
}

void tQuentaAITimingControllerPrimitive::uncommit(tStatus2& status) {
    if (status.isFatal()) return;
    // Each step on a status of its own, so that an error of the first does not stop the second;
    // merged in order, the caller keeps the first error.
    tStatus2 cleared;
    clearSC_TCHandler(cleared);
    tStatus2 undone;
    tKDX3InputTimingControllerPrimitive::uncommit(undone);
    status.assign(cleared);
    status.assign(undone);
}

void tQuentaAITimingControllerPrimitive::checkHardwareErrors(tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tInTimer* const inTimer = timer();
    if (inTimer == nullptr) {
        kSource.report(status, kMissingObject, kNoTimerLine);
        return;
    }
    auto& status1 = inTimer->Status_1_Register;
    status1.refresh(&status);
    if (status.isFatal() || (status1.shadow & kOverrunBit) == 0) return;
    const std::int32_t code = checkOverrun(status);
    if (code != 0) kSource.report(status, code, kOverrunLine);
}

std::uint32_t tQuentaAITimingControllerPrimitive::handlePrimary() {
    return 2;
}

void tQuentaAITimingControllerPrimitive::handleSecondary() {
    if (fpga_ == nullptr) return;
    const nQXVEXORLP100::tQuentaFPGARegisterAccessor* const accessor = fpga_->accessor;
    // A simulated board's accessor is disabled: nothing reaches the FPGA.
    if (accessor == nullptr || accessor->disabled != 0) return;
    fpga_->AcquisitionCtrl.writeRegister(kEndAcquisition, nullptr);
}

}  // namespace nQXVEXOP100
