#include "report.h"

#include <qx/ven/tExclusiveReservationStrategy.h>

namespace nQXVEN100 {

bool tExclusiveReservationStrategy::reserve(const iResourceIdentifier*, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return false;
    if (held_.compareExchange(0, 1) == 0) return true;
    detail::reportError(status, kResourceReserved, "ven/tExclusiveReservationStrategy", 21);
    return false;
}

void tExclusiveReservationStrategy::release(const iResourceIdentifier*, nQXHLOG100::tStatus2&) {
    held_.store(0);
}

}  // namespace nQXVEN100
