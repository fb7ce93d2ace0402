/*
 * Gives the shared block controller its two rows and its register pair for the general sources of
 * board services.
 */
#include "qxkdx3/interruptDispatchers/tKDX3GeneralInterruptController.h"

namespace nQXKDX3100 {

// Enabling source 1 writes 0x00020002 to the first register, acknowledge bit 17 together with
// enable bit 1; disabling it writes 0x00000002 to the second.
struct tKDX3GeneralInterruptSources
    : tInterruptRegisterPair<&tBrdServices::Gen_Interrupt1_Register, &tBrdServices::Gen_Interrupt2_Register> {
    static constexpr nQXQuarl000::tReportSource kReport{
        "qxkdx3/interruptDispatchers/tKDX3GeneralInterruptDispatcher"};
    static constexpr std::uint32_t kAcknowledgeLine = 82;
    static constexpr std::uint32_t kEnableLine = 53;
    static constexpr std::uint32_t kDisableLine = 65;

    // source, acknowledges, acknowledge, enable, disable, registers
    static constexpr tInterruptSourceValues kRows[] = {
        {0, true, 0x00010000, 0x00010001, 0x00000001, 0},
        {1, true, 0x00020000, 0x00020002, 0x00000002, 0},
    };
};

template class tKDX3BlockInterruptController<tBrdServices, tKDX3GeneralInterruptSources>;

}  // namespace nQXKDX3100
