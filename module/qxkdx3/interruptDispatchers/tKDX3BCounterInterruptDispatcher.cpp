#include "qxkdx3/interruptDispatchers/tKDX3BCounterInterruptDispatcher.h"

namespace nQXKDX3100 {
namespace {

constexpr std::uint32_t kSources[] = {1, 3, 6};
constexpr std::uint32_t kQualifiedSource = 6;
// The bit of tGi_Status that must accompany source 6.
constexpr std::uint32_t kQualifyingStatusBit = 1u << 11;

}  // namespace

tKDX3BCounterInterruptDispatcher::tKDX3BCounterInterruptDispatcher(tCounter* map) : map_(map) {
    table_.bind(kSources, map);
}

std::int32_t tKDX3BCounterInterruptDispatcher::resolve(const std::uint16_t* statusWords,
                                                       nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || statusWords == nullptr || map_ == nullptr) return 0;
    if (!lockForResolve(map_->accessor, status)) return 0;
    const std::uint16_t word = *statusWords;
    for (std::uint32_t source : kSources) {
        if ((word & (1u << source)) == 0) continue;
        if (source == kQualifiedSource) {
            map_->Gi_Status_Register.refresh(&status);
            if (status.isFatal() || (map_->Gi_Status_Register.shadow & kQualifyingStatusBit) == 0) continue;
        }
        tTable::dispatch(*table_.find(source), status, true);
    }
    unlockAfterResolve(map_->accessor, status);
    return 1;
}

}  // namespace nQXKDX3100
