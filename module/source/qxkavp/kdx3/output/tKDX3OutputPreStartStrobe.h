// The pre-start strobe of an output timing engine: the Mode_2 bit 18 pulse that primes the output
// FIFO before a start, and the wait until the engine shows idle again (Status_1 bit 10 clear).
#pragma once

#include "qxkdx3/tKDX3OutTimerHelper.h"
#include "source/qxkavr/settings/tOutputTimingControllerConfig.h"

#include <qx/hlog/tStatus2.h>

namespace nQXVEXOP100 {

class tKDX3OutputPreStartStrobe {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    explicit tKDX3OutputPreStartStrobe(nQXKDX3100::tKDX3OutTimerHelper* helper);
    tKDX3OutputPreStartStrobe(const tKDX3OutputPreStartStrobe&) = delete;
    tKDX3OutputPreStartStrobe& operator=(const tKDX3OutputPreStartStrobe&) = delete;

    void setSettings(nQXVEXOR100::tOutputTimingControllerConfig* settings, tStatus2& status);
    // Mode_2 written with bit 18 set, then with it clear (both forced).
    void pulse(tStatus2& status);
    // Status_1 bit 10 read afresh; false on an error status.
    bool isBusy(tStatus2& status);
    // Polls isBusy, yielding between reads, for at most one second: still busy then reports -200621.
    void waitIdle(tStatus2& status);

private:
    nQXKDX3100::tKDX3OutTimerHelper* helper_;
    nQXVEXOR100::tOutputTimingControllerConfig* settings_;
};

}  // namespace nQXVEXOP100
