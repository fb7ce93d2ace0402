/*
 * Turns registrar calls into node factory calls by adding the descriptor from topography().
 * Registration checks the counter list, translates the names into a mask and lays the separate
 * routables out in sub-block order before the factory builds and registers the node. Unregistering
 * uses the same descriptor, so the table reference returns to the record it came from.
 */
#include "source/qxkavr/routing/tTopographyRoutableRegistrar.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavr/routing/tRoutingDeviceNodeFactory.h"

namespace nQXVEXOR100 {

namespace {
constexpr nQXQuarl000::tReportSource kSource("qxkavr/routing/tTopographyRoutableRegistrar");
constexpr std::uint32_t kShortCounterListLine = 38;
constexpr std::uint32_t kCounters = 4;
}  // namespace

void tTopographyRoutableRegistrar::unregisterRoutes(const nQXVUX100::tGUID& device, tStatus2& status) {
    nRoutingDeviceNodeFactory::destroyRoutingDeviceNode(topography(), device, status);
}

std::uintptr_t tTopographyRoutableRegistrar::forwardA(std::uintptr_t first, std::uintptr_t second) {
    return nRoutingDeviceNodeFactory::forwardA(first, second);
}

std::uintptr_t tTopographyRoutableRegistrar::forwardB(std::uintptr_t first, std::uintptr_t second) {
    return nRoutingDeviceNodeFactory::forwardB(first, second);
}

nQXGOX210::tRoutingDeviceNode* tTopographyRoutableRegistrar::registerRoutes(
    const nQXVUX100::tGUID& device, iDeviceNode* node, tRoutable* ai, tRoutable* ao, tRoutable* brdServices,
    tRoutable* const* counters, std::uint32_t counterCount, tRoutable* di, tRoutable* dout, tRoutable* inTimer,
    tRoutable* pll, tRoutable* triggers, const char* const* names, tStatus2& status) {
    if (status.isFatal()) return nullptr;
    // Checked before counters[3] is read; counters beyond the fourth are ignored.
    if (counters == nullptr || counterCount < kCounters) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kShortCounterListLine);
        return nullptr;
    }
    // The same names can give different masks on different topographies, because the bit comes
    // from the descriptor's own name table.
    const std::uint32_t mask = nRoutingDeviceNodeFactory::subBlockMask(topography(), names);
    // The order must match the factory's slices: counters[0] lands in sub-block 3, whose records
    // start at byte 972.
    const nRoutingDeviceNodeFactory::tRoutables routables{
        {ai, ao, brdServices, counters[0], counters[1], counters[2], counters[3], di, dout, inTimer, pll, triggers}};
    return nRoutingDeviceNodeFactory::createRoutingDeviceNode(topography(), node, device, routables, mask, status);
}

}  // namespace nQXVEXOR100
