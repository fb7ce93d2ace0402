/*
 * Holds the register values for the thirteen sources of a counter and instantiates the shared
 * block controller over them. Its acknowledge and enable look up the row of the bound source, then
 * write that row's value through the register pair the struct inherits.
 */
#include "qxkdx3/interruptDispatchers/tKDX3CounterInterruptController.h"

namespace nQXKDX3100 {

// A source's bit in the status word is not its bit in the registers: source 12 is acknowledged
// with bit 24 (0x01000000) and enabled with bit 3 (0x00000008). For source 0 acknowledge returns
// without a write or an error.
struct tKDX3CounterInterruptSources
    : tInterruptRegisterPair<&tCounter::Gi_Interrupt1_Register, &tCounter::Gi_Interrupt2_Register> {
    static constexpr nQXQuarl000::tReportSource kReport{
        "qxkdx3/interruptDispatchers/tKDX3CounterInterruptDispatcher"};
    static constexpr std::uint32_t kAcknowledgeLine = 171;
    static constexpr std::uint32_t kEnableLine = 120;
    static constexpr std::uint32_t kDisableLine = 143;

    // source, acknowledges, acknowledge, enable, disable, registers
    static constexpr tInterruptSourceValues kRows[] = {
        {0, false, 0x00000000, 0x00000200, 0x00000200, 0}, {1, true, 0x80000000, 0x80000400, 0x00000400, 0},
        {2, true, 0x40000000, 0x40000800, 0x00000800, 0},  {3, true, 0x00080000, 0x00081000, 0x00001000, 0},
        {4, true, 0x00200000, 0x00202000, 0x00002000, 0},  {5, true, 0x00400000, 0x00404000, 0x00004000, 0},
        {6, true, 0x20000000, 0x20008000, 0x00008000, 0},  {7, true, 0x08000000, 0x08000100, 0x00000100, 0},
        {8, true, 0x10000000, 0x10000080, 0x00000080, 0},  {9, true, 0x00100000, 0x00100040, 0x00000040, 0},
        {10, true, 0x04000000, 0x04000020, 0x00000020, 0}, {11, true, 0x02000000, 0x02000010, 0x00000010, 0},
        {12, true, 0x01000000, 0x01000008, 0x00000008, 0},
    };
};

// The header declares this instantiation extern, so other files link against the one made here.
template class tKDX3BlockInterruptController<tCounter, tKDX3CounterInterruptSources>;

}  // namespace nQXKDX3100
