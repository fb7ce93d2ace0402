// The pool of a board's calibration storage: the EEPROM access strategy grants one reservation and
// refuses the next with -50103 until the holder releases. The pool never reports itself partially
// reserved.
#pragma once

#include "source/qxkavr/eeprom/tEEPROMAccessReservationStrategy.h"

#include "qxquarl/status/tStatus2.h"
#include "qxtexhun/classIdentity.h"

#include <qx/ven/iLeafResourcePool.h>
#include <qx/ven/iTypeSafeResource.h>

namespace nQXVEXOR100 {

template <class T> class tEEPROMResourcePool;

template <class T>
class tEEPROMResourcePool<T*> : public nQXVEN100::iLeafResourcePool, public nQXVEN120::iTypeSafeResource<T*> {
    QX_CLASS_IDENTITY(tEEPROMResourcePool, nQXVEN100::iLeafResourcePool)

public:
    explicit tEEPROMResourcePool(T* resource) : nQXVEN120::iTypeSafeResource<T*>(resource) {}
    ~tEEPROMResourcePool() override = default;

    bool isPartiallyReserved(nQXHLOG100::tStatus2&) const override { return false; }
    bool reserve(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override {
        return strategy_.reserve(identifier, status);
    }
    void release(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override {
        strategy_.release(identifier, status);
    }

    const tEEPROMAccessReservationStrategy& getStrategy() const { return strategy_; }

private:
    tEEPROMAccessReservationStrategy strategy_;
};

}  // namespace nQXVEXOR100
