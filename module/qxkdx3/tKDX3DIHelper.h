// The register sequences of the digital-input block: trigger-select groups, change-detection masks
// and sample point, the block's reset, with the helper of its input timer.
#pragma once

#include "qxkdx3/tDI.gen.h"
#include "qxkdx3/tKDX3InTimerHelper.h"
#include "qxkdx3/tKDX3TriggerSelectGroups.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3DIHelper : public tKDX3TriggerSelectGroups<tDI, &tDI::DI_Trigger_Select_Register, tTriggerSide::kInput> {
public:
    explicit tKDX3DIHelper(tDI* map);

    void programChangeDetectSP(std::uint32_t high, std::uint32_t low, nQXHLOG100::tStatus2& status);
    void reset(nQXHLOG100::tStatus2& status);
    // The rising and falling masks of the lines and of the PFI lines.
    void programChangeDetection(std::uint32_t rising, std::uint32_t falling, std::uint32_t pfiRising,
                                std::uint32_t pfiFalling, nQXHLOG100::tStatus2& status);

    tKDX3InTimerHelper inTimer;
};

}  // namespace nQXKDX3100
