// The dispatcher of the analog-input group: the input-timer sources of the block's in-timer
// (6, 7, 9, 10, 11, 12, 14), then its own sources 8, 13 and 15, all under one lock of the
// analog-input accessor.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3AIInterruptController.h"
#include "qxkdx3/interruptDispatchers/tKDX3InputGroupInterruptDispatcher.h"

#include <qx/hlog/tStatus2.h>

namespace nQXKDX3100 {

class tKDX3AIInterruptDispatcher : public tKDX3InputGroupInterruptDispatcher<tKDX3AIInterruptController, tAI, 3> {
public:
    // The in-timer part over the map's in-timer sub-map, without a lock of its own. Nothing fails.
    tKDX3AIInterruptDispatcher(tAI* map, nQXHLOG100::tStatus2& status);
    ~tKDX3AIInterruptDispatcher() override = default;
};

}  // namespace nQXKDX3100
