// The dispatcher of the general group (board services): sources 0 and 1, under the board-services
// accessor's spin lock.
#pragma once

#include "qxkdx3/iInterruptResolver.h"
#include "qxkdx3/interruptDispatchers/tKDX3DispatchTable.h"
#include "qxkdx3/interruptDispatchers/tKDX3GeneralInterruptController.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3GeneralInterruptDispatcher : public iInterruptResolver {
public:
    using tTable = tKDX3DispatchTable<tKDX3GeneralInterruptController, tBrdServices, 2>;
    using tData = tTable::tData;

    // Every handler null, every count 0. Nothing fails.
    tKDX3GeneralInterruptDispatcher(tBrdServices* map, nQXHLOG100::tStatus2& status);
    // Neither clears handlers nor disables sources.
    virtual ~tKDX3GeneralInterruptDispatcher() = default;
    tKDX3GeneralInterruptDispatcher(const tKDX3GeneralInterruptDispatcher&) = delete;
    tKDX3GeneralInterruptDispatcher& operator=(const tKDX3GeneralInterruptDispatcher&) = delete;

    // 0, touching nothing, when the status holds an error or the lock is refused; otherwise every
    // set source dispatched and 1.
    std::int32_t resolve(const std::uint16_t* statusWords, nQXHLOG100::tStatus2& status) override;

    // The record of a source; null for a source the block does not have.
    tData* getInterruptData(std::uint32_t source) { return table_.find(source); }

private:
    tTable table_;
    tBrdServices* map_;
};

}  // namespace nQXKDX3100
