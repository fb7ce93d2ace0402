/*
 * Gives the shared block controller its data for the digital-input group's own sources, which
 * reach the hardware by two routes: change detection through a single register, the others through
 * the input timer's pair. The registerSet column of each row picks the route.
 */
#include "qxkdx3/interruptDispatchers/tKDX3DIInterruptController.h"

#include "qxkdx3/interruptDispatchers/tKDX3InTimerInterruptController.h"

namespace nQXKDX3100 {

struct tKDX3DIInterruptSources {
    static constexpr nQXQuarl000::tReportSource kReport{"qxkdx3/interruptDispatchers/tKDX3DIInterruptDispatcher"};
    static constexpr std::uint32_t kAcknowledgeLine = 101;
    static constexpr std::uint32_t kEnableLine = 66;
    static constexpr std::uint32_t kDisableLine = 81;
    // Rows of the change-detection sources, written through tDI_ChangeDetectIRQ alone.
    static constexpr std::uint32_t kChangeDetection = 1;

    // source, acknowledges, acknowledge, enable, disable, registers
    static constexpr tInterruptSourceValues kRows[] = {
        {0, true, 0x00000001, 0x00000021, 0x00000010, 1},   {1, true, 0x00000002, 0x00000082, 0x00000040, 1},
        {8, true, 0x00400000, 0x00400100, 0x00000100, 0},   {13, true, 0x10000000, 0x10000010, 0x00000010, 0},
        {15, false, 0x00000000, 0x00000080, 0x00000080, 0},
    };

    static void write(tDI& map, const tInterruptSourceValues& row, bool first, std::uint32_t value,
                      nQXHLOG100::tStatus2* status) {
        // Enable and disable share one register on this route, so first is not consulted and the
        // value alone tells them apart: source 0 is enabled with 0x21 (acknowledge 0x01 plus 0x20)
        // and disabled with 0x10.
        if (row.registerSet == kChangeDetection) map.DI_ChangeDetectIRQ_Register.writeRegister(value, status);
        else tInTimerInterruptRegisters::write(map.InTimer, row, first, value, status);
    }
};

// Stands after the struct because instantiating acknowledge and enable needs kRows and write to be
// defined.
template class tKDX3BlockInterruptController<tDI, tKDX3DIInterruptSources>;

}  // namespace nQXKDX3100
