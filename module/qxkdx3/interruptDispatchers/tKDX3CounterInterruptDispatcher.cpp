#include "qxkdx3/interruptDispatchers/tKDX3CounterInterruptDispatcher.h"

namespace nQXKDX3100 {
namespace {

constexpr std::uint32_t kHeldOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr std::uint32_t kVisitingOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

}  // namespace

tKDX3CounterInterruptDispatcher::tKDX3CounterInterruptDispatcher(tCounter* map, nQXHLOG100::tStatus2&) : map_(map) {
    table_.bind(kHeldOrder, map);
}

std::int32_t tKDX3CounterInterruptDispatcher::resolve(const std::uint16_t* statusWords,
                                                      nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || statusWords == nullptr || map_ == nullptr) return 0;
    if (!lockForResolve(map_->accessor, status)) return 0;
    table_.visit(*statusWords, kVisitingOrder, status);
    unlockAfterResolve(map_->accessor, status);
    return 1;
}

}  // namespace nQXKDX3100
