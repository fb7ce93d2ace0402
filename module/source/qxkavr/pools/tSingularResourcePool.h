// The pool of a primitive that one supervisor holds at a time (a front end, a timing controller, a
// DAC, ...): the resource library's exclusive strategy decides, and the pool is reported partially
// reserved exactly while it is held. The primitive may be null when the board lacks it; the pool is
// reservable all the same and the reserver reports the missing primitive.
#pragma once

#include "qxquarl/status/tStatus2.h"
#include "qxtexhun/classIdentity.h"

#include <qx/ven/iLeafResourcePool.h>
#include <qx/ven/iTypeSafeResource.h>
#include <qx/ven/tExclusiveReservationStrategy.h>

namespace nQXVEXOR100 {

template <class T> class tSingularResourcePool;

template <class T>
class tSingularResourcePool<T*> : public nQXVEN100::iLeafResourcePool, public nQXVEN120::iTypeSafeResource<T*> {
    QX_CLASS_IDENTITY(tSingularResourcePool, nQXVEN100::iLeafResourcePool)

public:
    explicit tSingularResourcePool(T* resource) : nQXVEN120::iTypeSafeResource<T*>(resource) {}
    ~tSingularResourcePool() override = default;

    bool isPartiallyReserved(nQXHLOG100::tStatus2&) const override { return strategy_.getHeld() != 0; }
    bool reserve(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override {
        return strategy_.reserve(identifier, status);
    }
    void release(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override {
        strategy_.release(identifier, status);
    }

private:
    nQXVEN100::tExclusiveReservationStrategy strategy_;
};

}  // namespace nQXVEXOR100
