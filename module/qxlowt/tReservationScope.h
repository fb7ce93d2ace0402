// Ties a reservation to one operation: the constructor reserves on a clean status, the destructor
// releases what it reserved (on a status of its own, discarded) when the operation ended with an
// error, or always when asked to. The status must outlive the scope.
#pragma once

#include "qxlowt/iReserver.h"

namespace nQXLOWT100 {

class tReservationScope {
public:
    tReservationScope(iReserver* reserver, nQXHLOG100::tStatus2& status, bool releaseAlways);
    ~tReservationScope();
    tReservationScope(const tReservationScope&) = delete;
    tReservationScope& operator=(const tReservationScope&) = delete;

    bool isReserved() const { return reserved_; }

private:
    iReserver* reserver_;
    nQXHLOG100::tStatus2* status_;
    bool reserved_;
    bool releaseAlways_;
};

}  // namespace nQXLOWT100
