/*
 * Supplies the table and register writer that fit the shared block controller to analog-input
 * sources 8, 13 and 15, and instantiates it where both are defined.
 */
#include "qxkdx3/interruptDispatchers/tKDX3AIInterruptController.h"

#include "qxkdx3/interruptDispatchers/tKDX3InTimerInterruptController.h"

namespace nQXKDX3100 {

struct tKDX3AIInterruptSources {
    static constexpr nQXQuarl000::tReportSource kReport{"qxkdx3/interruptDispatchers/tKDX3AIInterruptDispatcher"};
    // The three line numbers are reported with kReport's path as fixed values, so editing this
    // file does not move them.
    static constexpr std::uint32_t kAcknowledgeLine = 91;
    static constexpr std::uint32_t kEnableLine = 60;
    static constexpr std::uint32_t kDisableLine = 73;

    // source, acknowledges, acknowledge, enable, disable, registers
    static constexpr tInterruptSourceValues kRows[] = {
        {8, true, 0x00400000, 0x00400100, 0x00000100, 0},
        {13, true, 0x10000000, 0x10000010, 0x00000010, 0},
        {15, false, 0x00000000, 0x00000080, 0x00000080, 0},
    };

    // Enabling source 8 sends 0x00400100 with first true, disabling it sends 0x00000100 with first
    // false; acknowledging source 15 never gets here, as its row has acknowledges false.
    static void write(tAI& map, const tInterruptSourceValues& row, bool first, std::uint32_t value,
                      nQXHLOG100::tStatus2* status) {
        tInTimerInterruptRegisters::write(map.InTimer, row, first, value, status);
    }
};

template class tKDX3BlockInterruptController<tAI, tKDX3AIInterruptSources>;

}  // namespace nQXKDX3100
