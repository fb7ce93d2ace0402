/*
 * Gives the group dispatcher an output timer's sources in two separate orders, one for holding
 * records and one for visiting.
 */
#include "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptDispatcher.h"

namespace nQXKDX3100 {
namespace {

// Must name the same seven sources as kVisitingOrder.
constexpr std::uint32_t kHeldOrder[] = {10, 15, 13, 11, 14, 12, 9};
constexpr std::uint32_t kVisitingOrder[] = {13, 9, 10, 15, 11, 14, 12};

}  // namespace

tKDX3OutTimerInterruptDispatcher::tKDX3OutTimerInterruptDispatcher(tOutTimer* map, nQXHLOG100::tStatus2&)
    : tKDX3GroupInterruptDispatcher(map, kHeldOrder, kVisitingOrder, 15) {}

}  // namespace nQXKDX3100
