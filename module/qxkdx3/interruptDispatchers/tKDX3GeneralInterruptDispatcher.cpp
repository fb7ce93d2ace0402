/*
 * Sets up the shared group dispatcher for the two general sources and inherits its resolve.
 */
#include "qxkdx3/interruptDispatchers/tKDX3GeneralInterruptDispatcher.h"

namespace nQXKDX3100 {
namespace {

constexpr std::uint32_t kHeldOrder[] = {0, 1};
// Must list exactly as many sources as the class's template count, or the constructor call does
// not compile.
constexpr std::uint32_t kVisitingOrder[] = {0, 1};

}  // namespace

tKDX3GeneralInterruptDispatcher::tKDX3GeneralInterruptDispatcher(tBrdServices* map, nQXHLOG100::tStatus2&)
    : tKDX3GroupInterruptDispatcher(map, kHeldOrder, kVisitingOrder) {}

}  // namespace nQXKDX3100
