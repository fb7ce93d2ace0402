// The dispatcher of the analog-input group: the input-timer sources of the block's in-timer
// (6, 7, 9, 10, 11, 12, 14), then its own sources 8, 13 and 15, all under one lock of the
// analog-input accessor.
// The in-timer part's records are reached through the base:
// dispatcher.tKDX3InTimerInterruptDispatcher::getInterruptData(6).
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3AIInterruptController.h"
#include "qxkdx3/interruptDispatchers/tKDX3InTimerInterruptDispatcher.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3AIInterruptDispatcher : public tKDX3InTimerInterruptDispatcher {
public:
    using tTable = tKDX3DispatchTable<tKDX3AIInterruptController, tAI, 3>;
    using tData = tTable::tData;

    // The in-timer part over the map's in-timer sub-map, without a lock of its own. Nothing fails.
    tKDX3AIInterruptDispatcher(tAI* map, nQXHLOG100::tStatus2& status);
    ~tKDX3AIInterruptDispatcher() override = default;

    // 0, touching nothing, when the status holds an error or the lock is refused; otherwise every
    // set source dispatched and 1.
    std::int32_t resolve(const std::uint16_t* statusWords, nQXHLOG100::tStatus2& status) override;

    // The record of one of the block's own sources; null for any other.
    tData* getInterruptData(std::uint32_t source) { return table_.find(source); }

private:
    tTable table_;
    tAI* map_;
};

}  // namespace nQXKDX3100
