// Resource library: the rule by which a pool grants reservations. A pool hands the identifier it was
// asked for on unchanged; a strategy that refuses reports why into the status and answers false.
#pragma once

#include <qx/hlog/tStatus2.h>

namespace nQXVEN100 {

class iResourceIdentifier;

class iReservationStrategy {
public:
    virtual ~iReservationStrategy() = default;

    // True when the reservation is granted.
    virtual bool reserve(const iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) = 0;
    virtual void release(const iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) = 0;
};

}  // namespace nQXVEN100
