// What the input and output timing-engine helpers share over their engine's map: the
// configuration bracket, and the steps that open and close the reset to the idle state.
#pragma once

#include "qxkdx3/helperSequences.h"

#include <qx/hlog/tStatus2.h>

#include <atomic>
#include <cstdint>

namespace nQXKDX3100 {

template <class tTimerMap> class tKDX3TimerHelperBase {
public:
    explicit tKDX3TimerHelperBase(tTimerMap* timerMap) : timer(timerMap), configurationNesting(0) {}

    // Bracket of one configuration: Reset strobes 2 and 4. The closing strobe is always written.
    void beginConfiguration(nQXHLOG100::tStatus2& status) {
        nHelperSequence::openConfiguration(timer->Reset_Register, configurationNesting, status);
    }
    void endConfiguration() { nHelperSequence::closeConfiguration(timer->Reset_Register, configurationNesting); }

    tTimerMap* timer;
    // Open beginConfiguration calls; changed only atomically, read by nobody.
    std::atomic<std::uint32_t> configurationNesting;

protected:
    ~tKDX3TimerHelperBase() = default;

    // The first write of a reset: the whole engine.
    void startReset(nQXHLOG100::tStatus2& status) { timer->Reset_Register.writeRegister(kResetAll, &status); }
    // The registers' shadows set to 0, in the order given (flushed later with the block).
    template <class... tRegs> static void clearShadows(nQXHLOG100::tStatus2& status, tRegs&... regs) {
        (regs.setRegister(0, &status), ...);
    }
    // The last writes of a reset: every interrupt acknowledged, the engine's configuration memory
    // reset, and the block flushed.
    void finishReset(std::uint16_t configurationMemoryReset, nQXHLOG100::tStatus2& status) {
        timer->Interrupt2_Register.writeRegister(kAllInterrupts, &status);
        timer->Reset_Register.writeRegister(configurationMemoryReset, &status);
        nHelperSequence::flushBlock(timer->accessor, &status);
    }

private:
    static constexpr std::uint16_t kResetAll = 1;
    static constexpr std::uint32_t kAllInterrupts = 0xFFFFFFFF;
};

}  // namespace nQXKDX3100
