// The register sequences of the analog-input block: configuration-FIFO entries and bypass, the
// trigger-select groups, the data mode and the block's reset, with the helper of its input timer.
#pragma once

#include "qxkdx3/tAI.gen.h"
#include "qxkdx3/tKDX3InTimerHelper.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3AIHelper {
public:
    // One configuration-FIFO entry: seven words, each one field of the entry register (bits 14, 13,
    // 12, 9-11, 6-8, 4-5 and 0-3, in this order).
    struct tConfigFIFOEntry {
        std::uint32_t words[7];
    };
    // The bypass register from nine words (see programConfigFIFOBypass).
    struct tConfigFIFOBypass {
        std::uint32_t words[9];
    };

    explicit tKDX3AIHelper(tAI* map);

    // Each call writes the entry register, also when the entry equals the previous one.
    void writeConfigFIFOEntry(std::uint32_t entry, nQXHLOG100::tStatus2& status);
    void pushConfigFIFOEntry(const tConfigFIFOEntry& entry, nQXHLOG100::tStatus2& status);
    void programConfigFIFOBypass(const tConfigFIFOBypass& bypass, nQXHLOG100::tStatus2& status);
    void programTriggerSelect0(std::uint32_t source, std::uint32_t polarity, std::uint32_t edge,
                               nQXHLOG100::tStatus2& status);
    void programTriggerSelect1(std::uint32_t source, std::uint32_t polarity, std::uint32_t edge,
                               nQXHLOG100::tStatus2& status);
    void programTriggerSelect2(std::uint32_t source, std::uint32_t polarity, nQXHLOG100::tStatus2& status);
    void programTriggerSelect3(std::uint32_t source, std::uint32_t polarity, nQXHLOG100::tStatus2& status);
    // The group in bits 16-23 of the second trigger-select register.
    void programTriggerSelectReg2Group2(std::uint32_t source, std::uint32_t polarity, std::uint32_t edge,
                                        nQXHLOG100::tStatus2& status);
    void programDataMode(std::uint32_t flag, nQXHLOG100::tStatus2& status);
    // Clears the block's writable shadows (dirty where they change); they reach the hardware with the
    // next flush of each.
    void reset(nQXHLOG100::tStatus2& status);

    tAI* map;
    tKDX3InTimerHelper inTimer;
};

}  // namespace nQXKDX3100
