// The dispatcher of an input timer's sources 6, 7, 9, 10, 11, 12 and 14. Stand-alone it locks the
// timer's accessor only when asked to; the analog- and digital-input dispatchers derive from it over
// their block's in-timer sub-map and run its sources inside their own locked resolve.
#pragma once

#include "qxkdx3/iInterruptResolver.h"
#include "qxkdx3/interruptDispatchers/tKDX3DispatchTable.h"
#include "qxkdx3/interruptDispatchers/tKDX3InTimerInterruptController.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3InTimerInterruptDispatcher : public iInterruptResolver {
public:
    using tTable = tKDX3DispatchTable<tKDX3InTimerInterruptController, tInTimer, 7>;
    using tData = tTable::tData;

    // Every handler null, every count 0. Nothing fails.
    tKDX3InTimerInterruptDispatcher(tInTimer* map, nQXHLOG100::tStatus2& status, bool lock);
    // Neither clears handlers nor disables sources.
    virtual ~tKDX3InTimerInterruptDispatcher() = default;
    tKDX3InTimerInterruptDispatcher(const tKDX3InTimerInterruptDispatcher&) = delete;
    tKDX3InTimerInterruptDispatcher& operator=(const tKDX3InTimerInterruptDispatcher&) = delete;

    // 0, touching nothing, when the status holds an error or the lock is refused; otherwise every
    // set source dispatched and 1.
    std::int32_t resolve(const std::uint16_t* statusWords, nQXHLOG100::tStatus2& status) override;

    // The record of an in-timer source; null for a source the timer does not have.
    tData* getInterruptData(std::uint32_t source) { return table_.find(source); }

protected:
    // The in-timer sources of the word, with whatever lock the caller holds.
    void resolveInTimerSources(std::uint16_t word, nQXHLOG100::tStatus2& status);

private:
    tTable table_;
    tInTimer* map_;
    std::uint32_t lock_;
};

}  // namespace nQXKDX3100
