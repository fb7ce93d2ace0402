// A counter's group word seen as a B-counter: sources 1, 3 and 6, under the counter accessor's spin
// lock. Source 6 counts only when bit 11 of the counter's tGi_Status is set as well.
#pragma once

#include "qxkdx3/iInterruptResolver.h"
#include "qxkdx3/interruptDispatchers/tKDX3BCounterInterruptController.h"
#include "qxkdx3/interruptDispatchers/tKDX3DispatchTable.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3BCounterInterruptDispatcher : public iInterruptResolver {
public:
    using tTable = tKDX3DispatchTable<tKDX3BCounterInterruptController, tCounter, 3>;
    using tData = tTable::tData;

    // Every handler null, every count 0.
    explicit tKDX3BCounterInterruptDispatcher(tCounter* map);
    virtual ~tKDX3BCounterInterruptDispatcher() = default;
    tKDX3BCounterInterruptDispatcher(const tKDX3BCounterInterruptDispatcher&) = delete;
    tKDX3BCounterInterruptDispatcher& operator=(const tKDX3BCounterInterruptDispatcher&) = delete;

    std::int32_t resolve(const std::uint16_t* statusWords, nQXHLOG100::tStatus2& status) override;

    tData* getInterruptData(std::uint32_t source) { return table_.find(source); }

private:
    tTable table_;
    tCounter* map_;
};

}  // namespace nQXKDX3100
