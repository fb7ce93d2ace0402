// The dispatcher of an input block's group (analog or digital input): the sources of the block's
// in-timer, then the block's own sources, all under one lock of the block's accessor.
// The in-timer part's records are reached through that base:
// dispatcher.tKDX3InTimerInterruptDispatcher::getInterruptData(6).
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3DispatchTable.h"
#include "qxkdx3/interruptDispatchers/tKDX3InTimerInterruptDispatcher.h"

#include <qx/hlog/tStatus2.h>

#include <cstddef>
#include <cstdint>

namespace nQXKDX3100 {

template <class tController, class tMap, std::size_t kCount>
class tKDX3InputGroupInterruptDispatcher : public tKDX3InTimerInterruptDispatcher {
public:
    using tTable = tKDX3DispatchTable<tController, tMap, kCount>;
    using tData = typename tTable::tData;

    ~tKDX3InputGroupInterruptDispatcher() override = default;

    // 0, touching nothing, when the status holds an error or the lock is refused; otherwise every
    // set source dispatched and 1.
    std::int32_t resolve(const std::uint16_t* statusWords, nQXHLOG100::tStatus2& status) override {
        if (status.isFatal() || statusWords == nullptr || map_ == nullptr) return 0;
        if (!lockForResolve(map_->accessor, status)) return 0;
        const std::uint16_t word = *statusWords;
        resolveInTimerSources(word, status);
        table_.visit(word, *sources_, status);
        unlockAfterResolve(map_->accessor, status);
        return 1;
    }

    // The record of one of the block's own sources; null for any other.
    tData* getInterruptData(std::uint32_t source) { return table_.find(source); }

protected:
    // The in-timer part over the map's in-timer sub-map, without a lock of its own; the block's own
    // sources (static storage) held and visited in their order after the in-timer part's. Nothing
    // fails.
    tKDX3InputGroupInterruptDispatcher(tMap* map, const std::uint32_t (&sources)[kCount],
                                       nQXHLOG100::tStatus2& status)
        : tKDX3InTimerInterruptDispatcher(map != nullptr ? &map->InTimer : nullptr, status, false), map_(map),
          sources_(&sources) {
        table_.bind(sources, map);
    }

private:
    tTable table_;
    tMap* map_;
    const std::uint32_t (*sources_)[kCount];
};

}  // namespace nQXKDX3100
