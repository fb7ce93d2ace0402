// The mode bits of an output timing engine (Mode_1 bits 16 and 17, Mode_2 bits 19 to 21) from the
// settings, through the output translators.
#pragma once

#include "qxkdx3/tKDX3OutTimerHelper.h"
#include "source/qxkavr/settings/tOutputTimingControllerConfig.h"

#include <qx/hlog/tStatus2.h>

namespace nQXVEXOP100 {

class tKDX3OutputModeBlock {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    explicit tKDX3OutputModeBlock(nQXKDX3100::tKDX3OutTimerHelper* helper);
    tKDX3OutputModeBlock(const tKDX3OutputModeBlock&) = delete;
    tKDX3OutputModeBlock& operator=(const tKDX3OutputModeBlock&) = delete;

    void setSettings(nQXVEXOR100::tOutputTimingControllerConfig* settings, tStatus2& status);
    // Settings fields 9, 5, 12, 13 and 14; a refused value writes nothing.
    void program(tStatus2& status);

private:
    nQXKDX3100::tKDX3OutTimerHelper* helper_;
    nQXVEXOR100::tOutputTimingControllerConfig* settings_;
};

}  // namespace nQXVEXOP100
