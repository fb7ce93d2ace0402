// The dispatcher of the general group (board services): sources 0 and 1, under the board-services
// accessor's spin lock.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3GeneralInterruptController.h"
#include "qxkdx3/interruptDispatchers/tKDX3GroupInterruptDispatcher.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3GeneralInterruptDispatcher
    : public tKDX3GroupInterruptDispatcher<tKDX3GeneralInterruptController, tBrdServices, 2> {
public:
    // Every handler null, every count 0. Nothing fails.
    tKDX3GeneralInterruptDispatcher(tBrdServices* map, nQXHLOG100::tStatus2& status);
    ~tKDX3GeneralInterruptDispatcher() override = default;
};

}  // namespace nQXKDX3100
