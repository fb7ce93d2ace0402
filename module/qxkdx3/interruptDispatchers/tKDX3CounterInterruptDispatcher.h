// The dispatcher of one counter's group status word: sources 0 to 12 in order, under the counter
// accessor's spin lock.
#pragma once

#include "qxkdx3/iInterruptResolver.h"
#include "qxkdx3/interruptDispatchers/tKDX3CounterInterruptController.h"
#include "qxkdx3/interruptDispatchers/tKDX3DispatchTable.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3CounterInterruptDispatcher : public iInterruptResolver {
public:
    using tTable = tKDX3DispatchTable<tKDX3CounterInterruptController, tCounter, 13>;
    using tData = tTable::tData;

    // Every handler null, every count 0. Nothing fails.
    tKDX3CounterInterruptDispatcher(tCounter* map, nQXHLOG100::tStatus2& status);
    // Neither clears handlers nor disables sources.
    virtual ~tKDX3CounterInterruptDispatcher() = default;
    tKDX3CounterInterruptDispatcher(const tKDX3CounterInterruptDispatcher&) = delete;
    tKDX3CounterInterruptDispatcher& operator=(const tKDX3CounterInterruptDispatcher&) = delete;

    // 0, touching nothing, when the status holds an error or the lock is refused; otherwise every
    // set source dispatched and 1.
    std::int32_t resolve(const std::uint16_t* statusWords, nQXHLOG100::tStatus2& status) override;

    // The record of a source; null for a source the block does not have.
    tData* getInterruptData(std::uint32_t source) { return table_.find(source); }

private:
    tTable table_;
    tCounter* map_;
};

}  // namespace nQXKDX3100
