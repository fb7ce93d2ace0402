// Digital resource library: the pool of a digital primitive one supervisor holds at a time (the PRAX
// timing controllers and communication routing). It works as the module's singular pool: the
// exclusive strategy decides and the pool is partially reserved exactly while held.
#pragma once

#include <qx/ven/iLeafResourcePool.h>
#include <qx/ven/iTypeSafeResource.h>
#include <qx/ven/tExclusiveReservationStrategy.h>

namespace nQXWOF120 {

template <class T> class tDigSingularResourcePool;

template <class T>
class tDigSingularResourcePool<T*> : public nQXVEN100::iLeafResourcePool, public nQXVEN120::iTypeSafeResource<T*> {
public:
    // The identity the library exports for each instance.
    static inline void* ___classID = nullptr;

    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : iLeafResourcePool::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : iLeafResourcePool::___TEXHUNDynamicCast(classID);
    }

    explicit tDigSingularResourcePool(T* resource) : nQXVEN120::iTypeSafeResource<T*>(resource) {}
    ~tDigSingularResourcePool() override = default;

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

}  // namespace nQXWOF120
