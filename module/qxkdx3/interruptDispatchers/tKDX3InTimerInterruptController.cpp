/*
 * Supplies the register pair and value table for an input timer's sources and instantiates the
 * shared controller template here, where the table is complete; other files see just its forward
 * declaration.
 */
#include "qxkdx3/interruptDispatchers/tKDX3InTimerInterruptController.h"

namespace nQXKDX3100 {

// Each enable word joins the row's acknowledge and disable bits: source 6 has 0x80000000 |
// 0x00000040 = 0x80000040, so enabling writes the acknowledge bit too.
struct tKDX3InTimerInterruptSources : tInTimerInterruptRegisters {
    static constexpr nQXQuarl000::tReportSource kReport{
        "qxkdx3/interruptDispatchers/tKDX3InTimerInterruptDispatcher"};
    static constexpr std::uint32_t kAcknowledgeLine = 120;
    static constexpr std::uint32_t kEnableLine = 79;
    static constexpr std::uint32_t kDisableLine = 97;

    // source, acknowledges, acknowledge, enable, disable, registers
    static constexpr tInterruptSourceValues kRows[] = {
        {6, true, 0x80000000, 0x80000040, 0x00000040, 0},  {7, true, 0x40000000, 0x40000200, 0x00000200, 0},
        {9, true, 0x01000000, 0x01000001, 0x00000001, 0},  {10, true, 0x02000000, 0x02000002, 0x00000002, 0},
        {11, true, 0x04000000, 0x04000004, 0x00000004, 0}, {12, true, 0x08000000, 0x08000008, 0x00000008, 0},
        {14, true, 0x20000000, 0x20000020, 0x00000020, 0},
    };
};

template class tKDX3BlockInterruptController<tInTimer, tKDX3InTimerInterruptSources>;

}  // namespace nQXKDX3100
