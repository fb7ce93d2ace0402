// The pool of a resource any number of supervisors may hold at once (the immediate digital write
// redirector): every reservation is granted, whatever the status, and a release changes nothing.
#pragma once

#include "qxquarl/status/tStatus2.h"
#include "qxtexhun/classIdentity.h"

#include <qx/ven/iLeafResourcePool.h>
#include <qx/ven/iTypeSafeResource.h>

namespace nQXVEXOR100 {

template <class T> class tInfiniteResourcePool;

template <class T>
class tInfiniteResourcePool<T*> : public nQXVEN100::iLeafResourcePool, public nQXVEN120::iTypeSafeResource<T*> {
    QX_CLASS_IDENTITY(tInfiniteResourcePool, nQXVEN100::iLeafResourcePool)

public:
    explicit tInfiniteResourcePool(T* resource) : nQXVEN120::iTypeSafeResource<T*>(resource) {}
    ~tInfiniteResourcePool() override = default;

    bool isPartiallyReserved(nQXHLOG100::tStatus2&) const override { return false; }
    bool reserve(const nQXVEN100::iResourceIdentifier*, nQXHLOG100::tStatus2&) override { return true; }
    void release(const nQXVEN100::iResourceIdentifier*, nQXHLOG100::tStatus2&) override {}
};

}  // namespace nQXVEXOR100
