/*
 * Grants one reservation at a time through the atomic held_, whatever the identifier says.
 */
#include "report.h"

#include <qx/ven/tExclusiveReservationStrategy.h>

namespace nQXVEN100 {

bool tExclusiveReservationStrategy::reserve(const iResourceIdentifier*, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return false;
    // compareExchange returns the former value: 0 means this call set held_ to 1, 1 means it was
    // already taken.
    if (held_.compareExchange(0, 1) == 0) return true;
    detail::reportError(status, kResourceReserved, "ven/tExclusiveReservationStrategy", 21);
    return false;
}

void tExclusiveReservationStrategy::release(const iResourceIdentifier*, nQXHLOG100::tStatus2& status) {
    // Clears held_ even on a fatal status; releasing what is not held is an error.
    if (held_.exchange(0) == 0)
        detail::reportError(status, qxstatus::kInvalidArgument, "ven/tExclusiveReservationStrategy", 28);
}

}  // namespace nQXVEN100
