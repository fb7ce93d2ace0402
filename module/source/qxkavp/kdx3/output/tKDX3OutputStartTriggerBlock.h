// The start trigger of an output timing engine: trigger-select group 1 of the block (through its
// translator), the out-timer's Mode_2 selection (bits 7-8), and the software start used when no start
// terminal is selected.
#pragma once

#include "qxkdx3/tKDX3OutTimerHelper.h"
#include "source/qxkavp/kdx3/output/iKDX3OutputTranslator.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputTerminal.h"
#include "source/qxkavr/settings/tOutputTimingControllerConfig.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3OutputStartTriggerBlock : public tKDX3OutputTerminal {
public:
    tKDX3OutputStartTriggerBlock(nQXKDX3100::tKDX3OutTimerHelper* helper, iKDX3OutputTranslator* translator);

    void setSettings(nQXVEXOR100::tOutputTimingControllerConfig* settings, tStatus2& status);
    // Group 1 with settings field 6, then Mode_2 bits 7-8 from field 26.
    void program(tStatus2& status);
    // Command_1 start, only when no start terminal is selected.
    void softwareStart(tStatus2& status);
    // Group 1 cleared in the shadow (flushed later with the trigger-select register).
    void clear(tStatus2& status);

private:
    nQXKDX3100::tKDX3OutTimerHelper* helper_;
    iKDX3OutputTranslator* translator_;
    nQXVEXOR100::tOutputTimingControllerConfig* settings_;
};

}  // namespace nQXVEXOP100
