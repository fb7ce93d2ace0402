/*
 * Sets up the shared group dispatcher for a counter's thirteen sources; resolve itself is
 * inherited.
 */
#include "qxkdx3/interruptDispatchers/tKDX3CounterInterruptDispatcher.h"

namespace nQXKDX3100 {
namespace {

constexpr std::uint32_t kHeldOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
// The base keeps this array's address, not a copy, and reads it at each resolve.
constexpr std::uint32_t kVisitingOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

}  // namespace

tKDX3CounterInterruptDispatcher::tKDX3CounterInterruptDispatcher(tCounter* map, nQXHLOG100::tStatus2&)
    : tKDX3GroupInterruptDispatcher(map, kHeldOrder, kVisitingOrder) {}

}  // namespace nQXKDX3100
