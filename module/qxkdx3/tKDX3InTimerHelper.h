// The register sequences of one input timing engine (the tInTimer inside an analog-input,
// digital-input or generic-timer map): idle state, configuration, counter loads and arming.
#pragma once

#include "qxkdx3/tInTimer.gen.h"
#include "qxkdx3/tKDX3InTimerConfig.h"
#include "qxkdx3/tKDX3TimerHelperBase.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3InTimerHelper : public tKDX3TimerHelperBase<tInTimer> {
public:
    // mode1Bit0 is what resetTimer puts into Mode_1 bit 0: 1 in an analog-input block, else 0.
    tKDX3InTimerHelper(tInTimer* timer, std::uint32_t mode1Bit0);

    void resetTimer(nQXHLOG100::tStatus2& status);
    // Mode bits, the divider and the scan counter. The Mode_1 selector and bit 20 stay dirty in the
    // shadow: programSI, which loadAndArm always runs, flushes them.
    void applyConfiguration(const tKDX3InTimerConfig& config, nQXHLOG100::tStatus2& status);
    // The status may be null: then every step runs.
    void programSI(const tKDX3InTimerConfig& config, nQXHLOG100::tStatus2* status);
    void programSI2(const tKDX3InTimerConfig& config, nQXHLOG100::tStatus2* status);
    // Loads the counters, arms, and waits for Status_1 Armed (-201417 when it does not come up).
    void loadAndArm(const tKDX3InTimerConfig& config, nQXHLOG100::tStatus2& status);

    std::uint32_t mode1Bit0;
};

}  // namespace nQXKDX3100
