/*
 * Turns the overflow bit of a pushed status byte into a notification followed by an acknowledge;
 * the notifier and the FPGA map are tested apart, so a null in one does not stop the other.
 */
#include "source/qxkavp/kdx3/ai/tSolvanderAI_FIFOOverflowIntResolver.h"

namespace nQXVEXOP100 {

namespace {
constexpr std::uint8_t kOverflowPending = 0x08;
}  // namespace

tSolvanderAI_FIFOOverflowIntResolver::tSolvanderAI_FIFOOverflowIntResolver(tInputHardwareEventNotifier* notifier,
                                                                           nQXVEXORLP100::tSolvanderFpgaRegMap* fpga,
                                                                           nQXHLOG100::tStatus2&)
    : notifier_(notifier), fpga_(fpga) {}

tSolvanderAI_FIFOOverflowIntResolver::~tSolvanderAI_FIFOOverflowIntResolver() {
    notifier_ = nullptr;
    fpga_ = nullptr;
}

std::int32_t tSolvanderAI_FIFOOverflowIntResolver::resolve(const std::uint16_t* statusWords,
                                                           nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || statusWords == nullptr) return 0;
    // Looks at the byte at the lowest address, whatever the host's byte order: 0x0A passes the
    // mask (0x0A & 0x08 = 0x08), 0x07 does not.
    const std::uint8_t first = *reinterpret_cast<const std::uint8_t*>(statusWords);
    if ((first & kOverflowPending) == 0) return 0;
    if (notifier_ != nullptr) {
        notifier_->overflowFace()->handlePrimary(0);
        notifier_->overflowFace()->handleSecondary();
    }
    if (fpga_ != nullptr) {
        auto& interrupts = fpga_->SolvanderKmioRegMap.InterruptRegister;
        interrupts.setOverflowAcknowledge(1, &status);
        interrupts.flush(&status, false);
    }
    // Says that the bit was seen, even with both pointers null; a failed register write shows in
    // the status, not here.
    return 1;
}

}  // namespace nQXVEXOP100
