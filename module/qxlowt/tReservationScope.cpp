/*
 * Reserves on construction and, at destruction, reads the caller's status through the kept pointer
 * to decide whether to release.
 */
#include "qxlowt/tReservationScope.h"

#include "qxlowt/toolboxReports.h"

namespace nQXLOWT100 {

tReservationScope::tReservationScope(iReserver* reserver, nQXHLOG100::tStatus2& status, bool releaseAlways)
    : reserver_(reserver), status_(&status), reserved_(false), releaseAlways_(releaseAlways) {
    // A null reserver is no error: reserved_ stays false and the destructor does nothing.
    if (holdsError(status) || reserver == nullptr) return;
    reserver->reserveResource(status);
    reserved_ = !holdsError(status);
}

tReservationScope::~tReservationScope() {
    if (!reserved_ || !(releaseAlways_ || holdsError(*status_))) return;
    nQXHLOG100::tStatus2 local;
    reserver_->releaseResource(local);
}

}  // namespace nQXLOWT100
