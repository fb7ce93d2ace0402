// The register sequences of one output timing engine (the tOutTimer inside an analog-output or
// digital-output map): idle state, the buffer, update and interval counters, mode bits, arming, and
// the output FIFO's state.
#pragma once

#include "qxkdx3/tKDX3TimerHelperBase.h"
#include "qxkdx3/tOutTimer.gen.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3OutTimerHelper : public tKDX3TimerHelperBase<tOutTimer> {
public:
    explicit tKDX3OutTimerHelper(tOutTimer* timer);

    void resetTimer(nQXHLOG100::tStatus2& status);
    // Arms the counters whose flags are set (also none) and waits for Status_1 bit 0 (-50152).
    void arm(nQXHLOG100::tStatus2& status);
    void loadBC(std::uint32_t count, nQXHLOG100::tStatus2& status);
    // secondCount 0 loads the second register from count as well.
    void loadUC(std::uint32_t count, std::uint32_t secondCount, nQXHLOG100::tStatus2& status);
    void reloadUC(nQXHLOG100::tStatus2& status);
    void loadUI(std::uint32_t first, std::uint32_t second, nQXHLOG100::tStatus2& status);
    // kind 1 selects the first interval source mode, any other kind the second.
    void programUISource(std::uint32_t source, std::uint32_t polarity, std::uint32_t kind,
                         nQXHLOG100::tStatus2& status);
    void programMode2Select(std::uint32_t value, std::uint32_t flag, nQXHLOG100::tStatus2& status);
    void programModeBits(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t e,
                         nQXHLOG100::tStatus2& status);
    void programFIFOMode(std::uint32_t mode2Flag, std::uint32_t mode1Bits, std::uint32_t mode1Flag,
                         nQXHLOG100::tStatus2& status);
    // 1 when Status_1 bit 28 is set, else 3 for FIFO_Full, else 2 for bit 29, else 0; each test reads
    // Status_1 afresh. Entered with an error: 1, nothing read.
    std::uint32_t getFIFOState(nQXHLOG100::tStatus2& status);

    // Counters that arm adds to its strobe; set by the output timing controller's sub-blocks.
    std::uint32_t armBC;
    std::uint32_t armUC;
    std::uint32_t armUI;
};

}  // namespace nQXKDX3100
