// The dispatcher of an output timer's group (the out-timer sub-map of the analog- or digital-output
// block): sources in the order 13, 9, 10, 15, 11, 14, 12, under the block accessor's spin lock.
// Source 15 has nothing to acknowledge and is not acknowledged.
#pragma once

#include "qxkdx3/iInterruptResolver.h"
#include "qxkdx3/interruptDispatchers/tKDX3DispatchTable.h"
#include "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptController.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3OutTimerInterruptDispatcher : public iInterruptResolver {
public:
    using tTable = tKDX3DispatchTable<tKDX3OutTimerInterruptController, tOutTimer, 7>;
    using tData = tTable::tData;

    // Every handler null, every count 0. Nothing fails.
    tKDX3OutTimerInterruptDispatcher(tOutTimer* map, nQXHLOG100::tStatus2& status);
    // Neither clears handlers nor disables sources.
    virtual ~tKDX3OutTimerInterruptDispatcher() = default;
    tKDX3OutTimerInterruptDispatcher(const tKDX3OutTimerInterruptDispatcher&) = delete;
    tKDX3OutTimerInterruptDispatcher& operator=(const tKDX3OutTimerInterruptDispatcher&) = delete;

    // 0, touching nothing, when the status holds an error or the lock is refused; otherwise every
    // set source dispatched and 1.
    std::int32_t resolve(const std::uint16_t* statusWords, nQXHLOG100::tStatus2& status) override;

    // The record of a source; null for a source the block does not have.
    tData* getInterruptData(std::uint32_t source) { return table_.find(source); }

private:
    tTable table_;
    tOutTimer* map_;
};

}  // namespace nQXKDX3100
