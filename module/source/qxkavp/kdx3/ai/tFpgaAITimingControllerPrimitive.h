// What the analog-input timing controllers of the boards whose FPGA must learn that a finite
// acquisition has ended share (Quenta, Malvora, Solvander): the KDX3 input timing controller that, in
// a finite acquisition, is its own scan-counter terminal-count handler between commit and uncommit,
// answers the terminal count's primary half with 2, and checks the overrun only among the hardware
// errors. Each family writes the end into its FPGA (handleSecondary) and reports under its own file
// and lines. The class adds no virtual slot of its own.
#pragma once

#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/input/iInputSC_TCHandler.h"
#include "source/qxkavp/kdx3/input/tKDX3InputTimingControllerPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tFpgaAITimingControllerPrimitive : public tKDX3InputTimingControllerPrimitive, public iInputSC_TCHandler {
public:
    // The family's report source and the lines of the overrun check made here on its behalf.
    struct tReports {
        const nQXQuarl000::tReportSource* source;
        std::uint32_t noTimerLine;
        std::uint32_t overrunLine;
    };

    ~tFpgaAITimingControllerPrimitive() override;

    // A finite acquisition makes this controller the terminal-count handler, then the base commits.
    void commit(tStatus2& status) override;
    // Clears the terminal-count handler, then the base uncommit, each on a status of its own: an error
    // of the first does not stop the second; the caller keeps the first error.
    void uncommit(tStatus2& status) override;
    // Status_1 bit 11 only: the translator's overrun code; bits 10 and 15 are not examined.
    void checkHardwareErrors(tStatus2& status) override;

    // The terminal-count handler face (deferred level, under the block accessor's spin lock).
    std::uint32_t handlePrimary() override;

protected:
    // Builds the base with the arguments and keeps the family's reports.
    tFpgaAITimingControllerPrimitive(nQXKDX3100::tBrdServices* brdServices,
                                     nQXKDX3100::tKDX3InTimerHelper* inTimerHelper, iKDX3InputTranslator* translator,
                                     nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher,
                                     iInputFIFOPrimitive* fifo, nQXKDX3R100::tPLLPrimitive* pll,
                                     const tReports& reports, tStatus2& status);

private:
    tReports reports_;
};

}  // namespace nQXVEXOP100
