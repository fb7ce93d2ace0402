// Busy wait of count nanoseconds on the precise time base.
#pragma once

#include "qxquarl/status/tStatus2.h"

#include <cstdint>

// Does nothing on a status in error. A negative count waits no longer than a count of 0.
void spinWait(std::int32_t count, nQXHLOG100::tStatus2& status);
