// The dispatcher of one block's group status word: the records held in one order, the word visited
// in another, under the block accessor's spin lock. The counter, general, out-timer and B-counter
// dispatchers are this over their block's controller, map and orders.
#pragma once

#include "qxkdx3/iInterruptResolver.h"
#include "qxkdx3/interruptDispatchers/tKDX3DispatchTable.h"

#include <qx/hlog/tStatus2.h>

#include <cstddef>
#include <cstdint>

namespace nQXKDX3100 {

template <class tController, class tMap, std::size_t kCount>
class tKDX3GroupInterruptDispatcher : public iInterruptResolver {
public:
    using tTable = tKDX3DispatchTable<tController, tMap, kCount>;
    using tData = typename tTable::tData;

    // Neither clears handlers nor disables sources.
    virtual ~tKDX3GroupInterruptDispatcher() = default;
    tKDX3GroupInterruptDispatcher(const tKDX3GroupInterruptDispatcher&) = delete;
    tKDX3GroupInterruptDispatcher& operator=(const tKDX3GroupInterruptDispatcher&) = delete;

    // 0, touching nothing, when the status holds an error or the lock is refused; otherwise every
    // set source dispatched and 1.
    std::int32_t resolve(const std::uint16_t* statusWords, nQXHLOG100::tStatus2& status) override {
        return lockedResolve(statusWords, status, [this, &status](std::uint16_t word) {
            table_.visit(word, *visitingOrder_, status, skip_);
        });
    }

    // The record of a source; null for a source the block does not have.
    tData* getInterruptData(std::uint32_t source) { return table_.find(source); }

protected:
    // Every handler null, every count 0. The orders have static storage; skip: the source whose
    // acknowledge is left out (16 for none).
    tKDX3GroupInterruptDispatcher(tMap* map, const std::uint32_t (&heldOrder)[kCount],
                                  const std::uint32_t (&visitingOrder)[kCount], std::uint32_t skip = 16)
        : map_(map), visitingOrder_(&visitingOrder), skip_(skip) {
        table_.bind(heldOrder, map);
    }

    // resolve's frame: visit(word) runs with the block's lock held.
    template <class tVisit>
    std::int32_t lockedResolve(const std::uint16_t* statusWords, nQXHLOG100::tStatus2& status, tVisit&& visit) {
        if (status.isFatal() || statusWords == nullptr || map_ == nullptr) return 0;
        if (!lockForResolve(map_->accessor, status)) return 0;
        visit(*statusWords);
        unlockAfterResolve(map_->accessor, status);
        return 1;
    }

    tTable& table() { return table_; }
    tMap* map() const { return map_; }

private:
    tTable table_;
    tMap* map_;
    const std::uint32_t (*visitingOrder_)[kCount];
    std::uint32_t skip_;
};

}  // namespace nQXKDX3100
