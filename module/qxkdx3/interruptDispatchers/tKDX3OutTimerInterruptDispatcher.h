// The dispatcher of an output timer's group (the out-timer sub-map of the analog- or digital-output
// block): sources in the order 13, 9, 10, 15, 11, 14, 12, under the block accessor's spin lock.
// Source 15 has nothing to acknowledge and is not acknowledged.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptController.h"
#include "qxkdx3/interruptDispatchers/tKDX3GroupInterruptDispatcher.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3OutTimerInterruptDispatcher
    : public tKDX3GroupInterruptDispatcher<tKDX3OutTimerInterruptController, tOutTimer, 7> {
public:
    // Every handler null, every count 0. Nothing fails.
    tKDX3OutTimerInterruptDispatcher(tOutTimer* map, nQXHLOG100::tStatus2& status);
    ~tKDX3OutTimerInterruptDispatcher() override = default;
};

}  // namespace nQXKDX3100
