// Trigger-select group 0 of an output block (through the block's translator) and the out-timer's
// Mode_2 bit 17 that goes with it.
#pragma once

#include "qxkdx3/tKDX3OutTimerHelper.h"
#include "source/qxkavp/kdx3/output/iKDX3OutputTranslator.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3OutputTriggerSelect0Block {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    tKDX3OutputTriggerSelect0Block(nQXKDX3100::tKDX3OutTimerHelper* helper, iKDX3OutputTranslator* translator);
    tKDX3OutputTriggerSelect0Block(const tKDX3OutputTriggerSelect0Block&) = delete;
    tKDX3OutputTriggerSelect0Block& operator=(const tKDX3OutputTriggerSelect0Block&) = delete;

    // Settings values, taking effect at program.
    void setTerminal(std::uint32_t source, std::uint32_t polarity, tStatus2& status);
    void program(tStatus2& status);
    // Mode_2 bit 17 = flag & 1, flushed.
    void setModeBit(std::uint32_t flag, tStatus2& status);
    // The group's enable bit cleared in the shadow (flushed later with the trigger-select register).
    void disable(tStatus2& status);

private:
    nQXKDX3100::tKDX3OutTimerHelper* helper_;
    iKDX3OutputTranslator* translator_;
    std::uint32_t source_;
    std::uint32_t polarity_;
};

}  // namespace nQXVEXOP100
