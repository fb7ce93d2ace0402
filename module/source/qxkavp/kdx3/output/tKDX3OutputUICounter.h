// The update-interval counter of an output timing engine: its source (a terminal, its polarity and
// the interval kind, through the output translators), its two loads, its arm flag, the interval while
// running, and the parked source it is left with at uncommit.
#pragma once

#include "qxkdx3/tKDX3OutTimerHelper.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputTerminal.h"
#include "source/qxkavr/settings/tOutputTimingControllerConfig.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3OutputUICounter : public tKDX3OutputTerminal {
public:
    explicit tKDX3OutputUICounter(nQXKDX3100::tKDX3OutTimerHelper* helper);

    void setSettings(nQXVEXOR100::tOutputTimingControllerConfig* settings, tStatus2& status);
    // The translated source, polarity and kind (settings field 5); a refused value writes nothing.
    void programSource(tStatus2& status);
    // UI_Load_A from settings field 11, UI_Load_B from field 1.
    void load(tStatus2& status);
    void arm(tStatus2& status);
    // UI_Load_B = interval - 1 now (written only when it changed); then settings field 1 = interval.
    void setInterval(std::uint32_t interval, tStatus2& status);
    // Mode_1 bits 22-26 = 28, the source the counter is left with.
    void parkSource(tStatus2& status);

    bool isLoaded() const { return armed_ != 0; }

private:
    nQXKDX3100::tKDX3OutTimerHelper* helper_;
    nQXVEXOR100::tOutputTimingControllerConfig* settings_;
    std::uint32_t armed_;
};

}  // namespace nQXVEXOP100
