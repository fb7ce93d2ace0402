#include "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptDispatcher.h"

namespace nQXKDX3100 {
namespace {

constexpr std::uint32_t kHeldOrder[] = {10, 15, 13, 11, 14, 12, 9};
constexpr std::uint32_t kVisitingOrder[] = {13, 9, 10, 15, 11, 14, 12};

}  // namespace

tKDX3OutTimerInterruptDispatcher::tKDX3OutTimerInterruptDispatcher(tOutTimer* map, nQXHLOG100::tStatus2&)
    : map_(map) {
    table_.bind(kHeldOrder, map);
}

std::int32_t tKDX3OutTimerInterruptDispatcher::resolve(const std::uint16_t* statusWords,
                                                       nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || statusWords == nullptr || map_ == nullptr) return 0;
    if (!lockForResolve(map_->accessor, status)) return 0;
    table_.visit(*statusWords, kVisitingOrder, status, 15);
    unlockAfterResolve(map_->accessor, status);
    return 1;
}

}  // namespace nQXKDX3100
