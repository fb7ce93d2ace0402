/*
 * Hooks a timing controller into its own terminal-count handling for finite scans, wrapping the
 * base commit and uncommit. The reports structure is copied at construction and used only by the
 * overrun check, so errors found there carry the family's file and lines.
 */
#include "source/qxkavp/kdx3/ai/tFpgaAITimingControllerPrimitive.h"

namespace nQXVEXOP100 {

namespace {

constexpr std::int32_t kFinite = 2;

}  // namespace

tFpgaAITimingControllerPrimitive::tFpgaAITimingControllerPrimitive(
    nQXKDX3100::tBrdServices* brdServices, nQXKDX3100::tKDX3InTimerHelper* inTimerHelper,
    iKDX3InputTranslator* translator, nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher,
    iInputFIFOPrimitive* fifo, nQXKDX3R100::tPLLPrimitive* pll, const tReports& reports, tStatus2& status)
    : tKDX3InputTimingControllerPrimitive(brdServices, inTimerHelper, translator, dispatcher, fifo, pll, status),
      reports_(reports) {}

tFpgaAITimingControllerPrimitive::~tFpgaAITimingControllerPrimitive() = default;

void tFpgaAITimingControllerPrimitive::commit(tStatus2& status) {
    if (status.isFatal()) return;
    // Registered ahead of the base commit so the handler is in place before the base does its
    // work. An error here is not tested; it travels into the base commit in the same status.
    if (getSettings().scanMode == kFinite) setSC_TCHandler(this, status);
    tKDX3InputTimingControllerPrimitive::commit(status);
}

void tFpgaAITimingControllerPrimitive::uncommit(tStatus2& status) { uncommitClearingSC_TCHandler(status); }

void tFpgaAITimingControllerPrimitive::checkHardwareErrors(tStatus2& status) {
    checkOverrunOnly(*reports_.source, reports_.noTimerLine, reports_.overrunLine, status);
}

std::uint32_t tFpgaAITimingControllerPrimitive::handlePrimary() { return 2; }

}  // namespace nQXVEXOP100
