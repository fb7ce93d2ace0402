// Another user of a serial-EEPROM board's configuration-port helper that gives port 0 up behind the
// memory holding it: from the bridge write that starts the n-th unmap of port 0's window after it is
// armed (the write that clears the window's target), it unmaps that window and releases port 0
// itself. The unmap under way then finds the window's pages free and reports -50150 at the helper's
// page check; port 0 and the window's pages are free afterwards. Asked to take port 1 over as well,
// it then reserves port 1 and maps the chip's size of it over the same pages: the unmap under way succeeds, and the
// helper refuses port 0 back at its release. One per board (it holds the target register's write
// hook for the board's life).
#pragma once

#include "support/serialEEPROMBoard.h"

#include <qx/hlog/tStatus2.h>
#include <qx/hw/configPorts.h>

#include <cstdint>
#include <memory>

namespace qxtest {

struct tPortGivenUp {
    std::uint32_t unmapsSeen = 0;
    bool givenUp = false;
    // The other user's status: clean unless its own unmap or release was refused.
    nQXHLOG100::tStatus2 status;
};

inline std::shared_ptr<const tPortGivenUp> givePortUpAtUnmap(tSerialEEPROMBoard& board, std::uint32_t nth,
                                                             bool takePort1Over = false) {
    auto state = std::make_shared<tPortGivenUp>();
    nQXKDX3100::tConfigPortHelper& helper = *board.helper;
    const auto chipSize = static_cast<std::uint32_t>(board.chip.bytes().size());
    board.bar.onWrite(qxhw::tConfigPorts::kTargetRegisters,
                      [state, &helper, nth, takePort1Over, chipSize](std::uint64_t, std::uint8_t, std::uint64_t) {
                          if (state->givenUp || ++state->unmapsSeen != nth) return;
                          state->givenUp = true;
                          helper.unmapPortMemory(0, state->status);
                          helper.releasePort(0, state->status);
                          if (!takePort1Over) return;
                          helper.reserveSPIPort(1, 0, state->status);
                          helper.mapPortMemory(1, chipSize, state->status, 0);
                      });
    return state;
}

}  // namespace qxtest
