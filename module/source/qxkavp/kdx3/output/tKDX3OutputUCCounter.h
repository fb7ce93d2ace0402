// The update counter of an output timing engine: the updates of the first and of each later buffer
// pass, its reload, its save register and its arm flag.
#pragma once

#include "qxkdx3/tKDX3OutTimerHelper.h"
#include "source/qxkavr/settings/tOutputTimingControllerConfig.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3OutputUCCounter {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    explicit tKDX3OutputUCCounter(nQXKDX3100::tKDX3OutTimerHelper* helper);
    tKDX3OutputUCCounter(const tKDX3OutputUCCounter&) = delete;
    tKDX3OutputUCCounter& operator=(const tKDX3OutputUCCounter&) = delete;

    void setSettings(nQXVEXOR100::tOutputTimingControllerConfig* settings, tStatus2& status);
    // Settings fields 2 and 3 (0: the first count again).
    void load(tStatus2& status);
    void reload(tStatus2& status);
    // UC_Save read afresh; 0 on an error status.
    std::uint32_t readSave(tStatus2& status);
    // The helper's UC arm flag.
    void arm(tStatus2& status);

private:
    nQXKDX3100::tKDX3OutTimerHelper* helper_;
    nQXVEXOR100::tOutputTimingControllerConfig* settings_;
};

}  // namespace nQXVEXOP100
