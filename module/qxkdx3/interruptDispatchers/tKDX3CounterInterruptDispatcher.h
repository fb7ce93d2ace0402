// The dispatcher of one counter's group status word: sources 0 to 12 in order, under the counter
// accessor's spin lock.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3CounterInterruptController.h"
#include "qxkdx3/interruptDispatchers/tKDX3GroupInterruptDispatcher.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3CounterInterruptDispatcher
    : public tKDX3GroupInterruptDispatcher<tKDX3CounterInterruptController, tCounter, 13> {
public:
    // Every handler null, every count 0. Nothing fails.
    tKDX3CounterInterruptDispatcher(tCounter* map, nQXHLOG100::tStatus2& status);
    ~tKDX3CounterInterruptDispatcher() override = default;
};

}  // namespace nQXKDX3100
