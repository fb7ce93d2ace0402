/*
 * Gives the shared block controller its data for a counter seen as a B-counter: one row each for
 * sources 1, 3 and 6, and the register pair they are written through.
 */
#include "qxkdx3/interruptDispatchers/tKDX3BCounterInterruptController.h"

namespace nQXKDX3100 {

// The order of the two registers matters: the first takes acknowledge and enable values, so source
// 1 is enabled there with 0x80000400 and disabled in the second with 0x00000400.
struct tKDX3BCounterInterruptSources
    : tInterruptRegisterPair<&tCounter::Gi_Interrupt1_Register, &tCounter::Gi_Interrupt2_Register> {
    static constexpr nQXQuarl000::tReportSource kReport{
        "qxkdx3/interruptDispatchers/tKDX3BCounterInterruptDispatcher"};
    static constexpr std::uint32_t kAcknowledgeLine = 115;
    static constexpr std::uint32_t kEnableLine = 84;
    static constexpr std::uint32_t kDisableLine = 97;

    // source, acknowledges, acknowledge, enable, disable, registers
    static constexpr tInterruptSourceValues kRows[] = {
        {1, true, 0x80000000, 0x80000400, 0x00000400, 0},
        {3, true, 0x00100000, 0x00100040, 0x00000040, 0},
        {6, true, 0x20000000, 0x20000200, 0x00000200, 0},
    };
};

template class tKDX3BlockInterruptController<tCounter, tKDX3BCounterInterruptSources>;

}  // namespace nQXKDX3100
