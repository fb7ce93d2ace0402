// A counter's group word seen as a B-counter: sources 1, 3 and 6, under the counter accessor's spin
// lock. Source 6 counts only when bit 11 of the counter's tGi_Status is set as well.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3BCounterInterruptController.h"
#include "qxkdx3/interruptDispatchers/tKDX3GroupInterruptDispatcher.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3BCounterInterruptDispatcher
    : public tKDX3GroupInterruptDispatcher<tKDX3BCounterInterruptController, tCounter, 3> {
public:
    // Every handler null, every count 0.
    explicit tKDX3BCounterInterruptDispatcher(tCounter* map);
    ~tKDX3BCounterInterruptDispatcher() override = default;

    std::int32_t resolve(const std::uint16_t* statusWords, nQXHLOG100::tStatus2& status) override;
};

}  // namespace nQXKDX3100
