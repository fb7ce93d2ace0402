/*
 * Resolves the digital-input group word in two passes under one lock, first the in-timer sources
 * and then the block's own.
 */
#include "qxkdx3/interruptDispatchers/tKDX3DIInterruptDispatcher.h"

namespace nQXKDX3100 {
namespace {

// The block's own sources, held and visited in this order after the in-timer part's.
constexpr std::uint32_t kSources[] = {0, 1, 8, 13, 15};

}  // namespace

tKDX3DIInterruptDispatcher::tKDX3DIInterruptDispatcher(tDI* map, nQXHLOG100::tStatus2& status)
    : tKDX3InTimerInterruptDispatcher(map != nullptr ? &map->InTimer : nullptr, status, false), map_(map) {
    // These controllers write through the whole block map, while the in-timer part gets only its
    // sub-map.
    table_.bind(kSources, map);
}

std::int32_t tKDX3DIInterruptDispatcher::resolve(const std::uint16_t* statusWords, nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || statusWords == nullptr || map_ == nullptr) return 0;
    if (!lockForResolve(map_->accessor, status)) return 0;
    // Read once under the lock, so both passes work on the same word.
    const std::uint16_t word = *statusWords;
    resolveInTimerSources(word, status);
    table_.visit(word, kSources, status);
    // Reached even when a source reported an error, so the lock is not left held; the return value
    // 1 means the word was visited, and failures show in the status.
    unlockAfterResolve(map_->accessor, status);
    return 1;
}

}  // namespace nQXKDX3100
