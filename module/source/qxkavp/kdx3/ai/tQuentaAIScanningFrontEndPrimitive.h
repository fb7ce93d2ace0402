// The scanning front end of the Quenta boards, whose input multiplexer, gains and calibration source
// sit in the board FPGA (8-bit registers behind the configuration port): for each channel in scan
// order its physical channel goes into the channel-order register and its gain code into the
// channel-configuration register, then the input source (a channel pair or an internal source) into
// the calibration registers. The settling time is the largest of the caps' delays the changes of this
// programming need; commit waits it out before it returns. Arm and disarm do nothing. Built by the
// board's analog-input subsystem with plain construction.
#pragma once

#include "qxkavrlp/vexory/tQuenta.gen.h"
#include "source/qxkavp/kdx3/ai/tFpgaAIScanningFrontEndPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tQuentaAIScanningFrontEndPrimitive : public tFpgaAIScanningFrontEndPrimitive {
public:
    // Caps and channel count from the catalog row (-50004 without its analog-input record); a gain
    // table of one entry per physical channel (-50352 when memory is short: the front end then stays
    // unusable, state 5). On a real board the calibration source goes to 0.
    tQuentaAIScanningFrontEndPrimitive(const nQXVEXORLP100::tDeviceCaps* catalog, nQXVEXORLP100::tQuenta* map,
                                       std::uint32_t simulated, tStatus2& status);
    ~tQuentaAIScanningFrontEndPrimitive() override;

    // State 1, the calibration source back to 0.
    void uncommit(tStatus2& status) override;
    // -50003 for terminals the table refuses, -50150 for a range the caps lack or a physical channel
    // beyond the gain table (refused before its writes).
    void programChannelList(tStatus2& status) override;
    void beginChannelProgram(tStatus2& status) override;

private:
    void selectRangeGroup(tStatus2& status);

    nQXVEXORLP100::tQuenta* map_;
};

}  // namespace nQXVEXOP100
