/*
 * Counts reservations without looking at the identifier: reserve adds one, release takes one back.
 */
#include "report.h"

#include <qx/gyb/tProgPowerupReservationStrategy.h>

namespace nQXGYB000 {

bool tProgPowerupReservationStrategy::reserve(const nQXVEN100::iResourceIdentifier*, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return false;
    held_.increment();
    return true;
}

void tProgPowerupReservationStrategy::release(const nQXVEN100::iResourceIdentifier*, nQXHLOG100::tStatus2& status) {
    // Retries when another thread changed the count: read 2, found 1, then swap 1 for 0. Stopping
    // at zero keeps the count from wrapping.
    for (std::uint32_t held = held_.load(); held != 0;) {
        const std::uint32_t seen = held_.compareExchange(held, held - 1);
        if (seen == held) return;
        held = seen;
    }
    detail::reportError(status, qxstatus::kInvalidArgument, "gyb/tProgPowerupReservationStrategy", 24);
}

}  // namespace nQXGYB000
