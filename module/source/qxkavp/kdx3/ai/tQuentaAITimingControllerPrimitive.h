// The analog-input timing controller of the Quenta and Malvora boards: the FPGA boards' input timing
// controller that, in a finite acquisition, is its own scan-counter terminal-count handler and tells
// the board FPGA that the acquisition has ended.
//
// Between commit and uncommit of a finite acquisition the terminal count reaches handleSecondary,
// which writes 1 to the FPGA's acquisition control. A continuous acquisition leaves the terminal-count
// handler alone. The hardware error check looks at the overrun only.
#pragma once

#include "qxkavrlp/vexory/tQuenta.gen.h"
#include "source/qxkavp/kdx3/ai/tFpgaAITimingControllerPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tQuentaAITimingControllerPrimitive : public tFpgaAITimingControllerPrimitive {
public:
    QX_CLASS_IDENTITY(tQuentaAITimingControllerPrimitive, tKDX3InputTimingControllerPrimitive)

    // Builds the base with the remaining arguments, then stores the FPGA map (not owned; null: an
    // FPGA that cannot be reached).
    tQuentaAITimingControllerPrimitive(nQXVEXORLP100::tQuenta* fpga, nQXKDX3100::tBrdServices* brdServices,
                                       nQXKDX3100::tKDX3InTimerHelper* inTimerHelper,
                                       iKDX3InputTranslator* translator,
                                       nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher,
                                       iInputFIFOPrimitive* fifo, nQXKDX3R100::tPLLPrimitive* pll, tStatus2& status);
    ~tQuentaAITimingControllerPrimitive() override;

    // Writes 1 to the FPGA's acquisition control while the FPGA accessor is enabled; reports nothing.
    void handleSecondary() override;

private:
    nQXVEXORLP100::tQuenta* fpga_;  // not owned
};

}  // namespace nQXVEXOP100
