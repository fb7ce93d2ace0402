#include "source/qxkavp/kdx3/ai/tQuentaAITimingControllerPrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ai/tQuentaAITimingControllerPrimitive");
constexpr std::uint32_t kNoTimerLine = 64;
constexpr std::uint32_t kOverrunLine = 71;

constexpr std::int32_t kFinite = 2;

}  // namespace

tQuentaAITimingControllerPrimitive::tQuentaAITimingControllerPrimitive(
    nQXVEXORLP100::tQuenta* fpga, nQXKDX3100::tBrdServices* brdServices,
    nQXKDX3100::tKDX3InTimerHelper* inTimerHelper, iKDX3InputTranslator* translator,
    nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher, iInputFIFOPrimitive* fifo,
    nQXKDX3R100::tPLLPrimitive* pll, tStatus2& status)
    : tKDX3InputTimingControllerPrimitive(brdServices, inTimerHelper, translator, dispatcher, fifo, pll, status),
      fpga_(fpga) {}

tQuentaAITimingControllerPrimitive::~tQuentaAITimingControllerPrimitive() {
    // The terminal-count resolver may hand this object's handler face on: out before that face goes.
    takeOutResolvers();
    fpga_ = nullptr;
}

void tQuentaAITimingControllerPrimitive::commit(tStatus2& status) {
    if (status.isFatal()) return;
    if (getSettings().scanMode == kFinite) setSC_TCHandler(this, status);
    tKDX3InputTimingControllerPrimitive::commit(status);
}

void tQuentaAITimingControllerPrimitive::uncommit(tStatus2& status) { uncommitClearingSC_TCHandler(status); }

void tQuentaAITimingControllerPrimitive::checkHardwareErrors(tStatus2& status) {
    checkOverrunOnly(kSource, kNoTimerLine, kOverrunLine, status);
}

std::uint32_t tQuentaAITimingControllerPrimitive::handlePrimary() { return 2; }

void tQuentaAITimingControllerPrimitive::handleSecondary() {
    if (fpga_ == nullptr) return;
    const nQXVEXORLP100::tQuentaFPGARegisterAccessor* const accessor = fpga_->accessor;
    // A simulated board's accessor is disabled: nothing reaches the FPGA.
    if (accessor == nullptr || accessor->disabled != 0) return;
    // The scan counter's terminal count ends a finite acquisition in the FPGA too.
    fpga_->AcquisitionCtrl.writeField(nQXVEXORLP100::tQuenta::tAcquisitionCtrl::kEndAcquisitionField, 1, nullptr,
                                      false);
}

}  // namespace nQXVEXOP100
