/*
 * Binds one controller per in-timer source to the map, then hands the first status word to the
 * table, under the accessor's lock if the constructor was told to take it.
 */
#include "qxkdx3/interruptDispatchers/tKDX3InTimerInterruptDispatcher.h"

namespace nQXKDX3100 {
namespace {

// The controllers and records are held, and the word visited, in this order.
constexpr std::uint32_t kSources[] = {6, 7, 9, 10, 11, 12, 14};

}  // namespace

tKDX3InTimerInterruptDispatcher::tKDX3InTimerInterruptDispatcher(tInTimer* map, nQXHLOG100::tStatus2&, bool lock)
    : map_(map), lock_(lock ? 1 : 0) {
    table_.bind(kSources, map);
}

void tKDX3InTimerInterruptDispatcher::resolveInTimerSources(std::uint16_t word, nQXHLOG100::tStatus2& status) {
    table_.visit(word, kSources, status);
}

std::int32_t tKDX3InTimerInterruptDispatcher::resolve(const std::uint16_t* statusWords,
                                                      nQXHLOG100::tStatus2& status) {
    // A null map is refused here because the lock itself is reached through the map's accessor.
    if (status.isFatal() || statusWords == nullptr || map_ == nullptr) return 0;
    const bool locking = lock_ != 0;
    if (locking && !lockForResolve(map_->accessor, status)) return 0;
    // The word is read after the lock is taken; further status words are ignored.
    resolveInTimerSources(*statusWords, status);
    if (locking) unlockAfterResolve(map_->accessor, status);
    return 1;
}

}  // namespace nQXKDX3100
