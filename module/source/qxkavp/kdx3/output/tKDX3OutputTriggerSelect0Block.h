// Trigger-select group 0 of an output block (through the block's translator) and the out-timer's
// Mode_2 bit 17 that goes with it.
#pragma once

#include "qxkdx3/tKDX3OutTimerHelper.h"
#include "source/qxkavp/kdx3/output/iKDX3OutputTranslator.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputTerminal.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3OutputTriggerSelect0Block : public tKDX3OutputTerminal {
public:
    tKDX3OutputTriggerSelect0Block(nQXKDX3100::tKDX3OutTimerHelper* helper, iKDX3OutputTranslator* translator);

    void program(tStatus2& status);
    // Mode_2 bit 17 = flag & 1, flushed.
    void setModeBit(std::uint32_t flag, tStatus2& status);
    // The group's enable bit cleared in the shadow (flushed later with the trigger-select register).
    void disable(tStatus2& status);

private:
    nQXKDX3100::tKDX3OutTimerHelper* helper_;
    iKDX3OutputTranslator* translator_;
};

}  // namespace nQXVEXOP100
