// The scanning front end of the Solvander boards: as the Quenta one (channel order, gains and input
// source in the board FPGA, the settling time from the caps' delays, waited out inside commit) over
// the 32-bit shadowed registers of the Solvander FPGA's acquisition map, with its own terminal table
// and calibration control, and no idle channel or range group. Arm and disarm do nothing. Built by
// the board's analog-input subsystem with plain construction.
#pragma once

#include "qxkavrlp/vexory/tSolvanderFpgaRegMap.gen.h"
#include "source/qxkavp/kdx3/ai/tFpgaAIScanningFrontEndPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tSolvanderAIScanningFrontEndPrimitive : public tFpgaAIScanningFrontEndPrimitive {
public:
    // Caps and channel count from the catalog row (-50004 without its analog-input record); a gain
    // table of one entry per physical channel (-50352 when memory is short: the front end then stays
    // unusable, state 5). On a real board the calibration source goes to 0.
    tSolvanderAIScanningFrontEndPrimitive(const nQXVEXORLP100::tDeviceCaps* catalog,
                                          nQXVEXORLP100::tSolvanderFpgaRegMap* map, std::uint32_t simulated,
                                          tStatus2& status);
    ~tSolvanderAIScanningFrontEndPrimitive() override;

    // State 1, the calibration source back to 0.
    void uncommit(tStatus2& status) override;
    // -50003 for terminals the table refuses, -50150 for a range the caps lack or a physical channel
    // beyond the gain table (refused before its writes).
    void programChannelList(tStatus2& status) override;
    // The clear-channel-order strobe: written 1, then 0 again in the shadow.
    void beginChannelProgram(tStatus2& status) override;

private:
    nQXVEXORLP100::tSolvanderFpgaRegMap* map_;
};

}  // namespace nQXVEXOP100
