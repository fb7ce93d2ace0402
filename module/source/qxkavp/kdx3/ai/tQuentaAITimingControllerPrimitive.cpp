#include "source/qxkavp/kdx3/ai/tQuentaAITimingControllerPrimitive.h"

#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ai/tQuentaAITimingControllerPrimitive");
constexpr tFpgaAITimingControllerPrimitive::tReports kReports{
    .source = &kSource, .noTimerLine = 64, .overrunLine = 71};

}  // namespace

tQuentaAITimingControllerPrimitive::tQuentaAITimingControllerPrimitive(
    nQXVEXORLP100::tQuenta* fpga, nQXKDX3100::tBrdServices* brdServices,
    nQXKDX3100::tKDX3InTimerHelper* inTimerHelper, iKDX3InputTranslator* translator,
    nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher, iInputFIFOPrimitive* fifo,
    nQXKDX3R100::tPLLPrimitive* pll, tStatus2& status)
    : tFpgaAITimingControllerPrimitive(brdServices, inTimerHelper, translator, dispatcher, fifo, pll, kReports,
                                       status),
      fpga_(fpga) {}

tQuentaAITimingControllerPrimitive::~tQuentaAITimingControllerPrimitive() {
    // The terminal-count resolver may hand this object's handler face on: out before that face goes.
    takeOutResolvers();
    fpga_ = nullptr;
}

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
