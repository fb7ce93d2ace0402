/*
 * Supplies the register pair and value table for an output timer's sources and instantiates the
 * shared controller template over them.
 */
#include "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptController.h"

namespace nQXKDX3100 {

// Where a source acknowledges, its enable word is acknowledge | disable: source 9 has 0x00010000 |
// 0x00000200 = 0x00010200. Source 15 has no acknowledge bit, so its enable and disable words are
// both 0x00000100 and just the register written tells them apart.
struct tKDX3OutTimerInterruptSources
    : tInterruptRegisterPair<&tOutTimer::Interrupt1_Register, &tOutTimer::Interrupt2_Register> {
    static constexpr nQXQuarl000::tReportSource kReport{
        "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptDispatcher"};
    static constexpr std::uint32_t kAcknowledgeLine = 122;
    static constexpr std::uint32_t kEnableLine = 83;
    static constexpr std::uint32_t kDisableLine = 100;

    // source, acknowledges, acknowledge, enable, disable, registers
    static constexpr tInterruptSourceValues kRows[] = {
        {9, true, 0x00010000, 0x00010200, 0x00000200, 0},   {10, true, 0x01000000, 0x01000001, 0x00000001, 0},
        {11, true, 0x02000000, 0x02000002, 0x00000002, 0},  {12, true, 0x04000000, 0x04000004, 0x00000004, 0},
        {13, true, 0x20000000, 0x20000020, 0x00000020, 0},  {14, true, 0x00800000, 0x00800040, 0x00000040, 0},
        {15, false, 0x00000000, 0x00000100, 0x00000100, 0},
    };
};

template class tKDX3BlockInterruptController<tOutTimer, tKDX3OutTimerInterruptSources>;

}  // namespace nQXKDX3100
