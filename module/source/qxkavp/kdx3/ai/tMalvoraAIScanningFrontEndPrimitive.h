// The scanning front end of the Malvora boards: as the Quenta one (channel order, gains and input
// source in the board FPGA, the settling time from the caps' delays, waited out inside commit) over
// the Malvora FPGA, which selects its source by multiplexer bank and source code and is busy after
// each channel it takes: the front end waits for it to become idle after the clear of the channel
// order and after each channel (a disabled accessor, on a simulated board, counts as idle). Built by
// the board's analog-input subsystem with plain construction.
#pragma once

#include "qxkavrlp/vexory/tMalvora.gen.h"
#include "source/qxkavp/kdx3/ai/tFpgaAIScanningFrontEndPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tMalvoraAIScanningFrontEndPrimitive : public tFpgaAIScanningFrontEndPrimitive {
public:
    // Caps and channel count from the catalog row (-50004 without its analog-input record); a gain
    // table of one entry per physical channel (-50352 when memory is short: the front end then stays
    // unusable, state 5). On a real board the source goes to 6 and the channel order is cleared.
    tMalvoraAIScanningFrontEndPrimitive(const nQXVEXORLP100::tDeviceCaps* catalog, nQXVEXORLP100::tMalvora* map,
                                        std::uint32_t simulated, tStatus2& status);
    ~tMalvoraAIScanningFrontEndPrimitive() override;

    // The channel order cleared, state 1, the source back to 6.
    void uncommit(tStatus2& status) override;
    // -50003 for terminals the table refuses, -50150 for a range the caps lack or a physical channel
    // beyond the gain table (refused before its writes), -200621 when the FPGA stays busy.
    void programChannelList(tStatus2& status) override;
    // The channel order cleared, then the idle wait.
    void beginChannelProgram(tStatus2& status) override;

    // Polls the channel-configuration register until its busy bit (2) clears, yielding between
    // polls, for at most one second (-200621).
    void waitUntilIdle(tStatus2& status);

private:
    nQXVEXORLP100::tMalvora* map_;
};

}  // namespace nQXVEXOP100
