// The dispatcher of the digital-input group: the input-timer sources of the block's in-timer, then
// its own sources 0, 1 (change detection), 8, 13 and 15, all under one lock of the digital-input
// accessor.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3DIInterruptController.h"
#include "qxkdx3/interruptDispatchers/tKDX3InputGroupInterruptDispatcher.h"

#include <qx/hlog/tStatus2.h>

namespace nQXKDX3100 {

class tKDX3DIInterruptDispatcher : public tKDX3InputGroupInterruptDispatcher<tKDX3DIInterruptController, tDI, 5> {
public:
    // The in-timer part over the map's in-timer sub-map, without a lock of its own. Nothing fails.
    tKDX3DIInterruptDispatcher(tDI* map, nQXHLOG100::tStatus2& status);
    ~tKDX3DIInterruptDispatcher() override = default;
};

}  // namespace nQXKDX3100
