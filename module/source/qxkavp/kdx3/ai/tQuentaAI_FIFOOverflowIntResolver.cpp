/*
 * Answers the interrupt proxy for the FPGA's FIFO overflow: 1 when the overflow was pending and
 * has been handled, 0 when there was nothing to do here. The notifier and the FPGA map are
 * borrowed, so both must outlive the resolver's last call.
 */
#include "source/qxkavp/kdx3/ai/tQuentaAI_FIFOOverflowIntResolver.h"

#include "source/qxkavp/kdx3/ai/fpgaReachable.h"

namespace nQXVEXOP100 {

namespace {
using tPending = nQXVEXORLP100::tQuenta::tInterruptStatus;
constexpr std::uint8_t kOverflowPending = tPending::fieldMask(tPending::kFIFO_OverflowField);
constexpr std::uint8_t kAcknowledge = 0x04;
}  // namespace

tQuentaAI_FIFOOverflowIntResolver::tQuentaAI_FIFOOverflowIntResolver(tInputHardwareEventNotifier* notifier,
                                                                     nQXVEXORLP100::tQuenta* fpga)
    : notifier_(notifier), fpga_(fpga) {}

tQuentaAI_FIFOOverflowIntResolver::~tQuentaAI_FIFOOverflowIntResolver() {
    notifier_ = nullptr;
    fpga_ = nullptr;
}

std::int32_t tQuentaAI_FIFOOverflowIntResolver::resolve(const std::uint16_t*, nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !fpgaReachable(fpga_)) return 0;
    const std::uint8_t pending = fpga_->InterruptStatus.readRegister(&status);
    if (status.isFatal() || (pending & kOverflowPending) == 0) return 0;
    // The notifier hears of the overflow before the acknowledge is written; without a notifier the
    // interrupt is still acknowledged.
    if (notifier_ != nullptr) notifier_->overflowFace()->handleSecondary();
    fpga_->InterruptControl.writeRegister(kAcknowledge, &status);
    return 1;
}

}  // namespace nQXVEXOP100
