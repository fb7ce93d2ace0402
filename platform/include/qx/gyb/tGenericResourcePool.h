// Static digital library: the pool of a static digital resource with its own strategy inside (the
// watchdog and its interrupt handler, exclusive; the power-up states, shared). Each granted
// reservation is counted in a shared counter when the pool has one; a release that succeeded takes it
// off again, and a release error is merged into the caller's status.
#pragma once

#include <qx/dub/atomic.h>
#include <qx/gyb/tProgPowerupReservationStrategy.h>
#include <qx/ven/iLeafResourcePool.h>
#include <qx/ven/iTypeSafeResource.h>
#include <qx/ven/tExclusiveReservationStrategy.h>

namespace nQXGYB000 {

// Whether a pool's own strategy counts as partially reserved: while held for the exclusive
// strategy, never for the power-up strategy.
inline bool isStrategyPartiallyReserved(const nQXVEN100::tExclusiveReservationStrategy& strategy) {
    return strategy.getHeld() != 0;
}
inline bool isStrategyPartiallyReserved(const tProgPowerupReservationStrategy&) { return false; }

template <class Strategy, class T>
class tGenericResourcePool : public nQXVEN100::iLeafResourcePool, public nQXVEN120::iTypeSafeResource<T*> {
public:
    // The identity the library exports for each instance.
    static inline void* ___classID = nullptr;

    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : iLeafResourcePool::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : iLeafResourcePool::___TEXHUNDynamicCast(classID);
    }

    tGenericResourcePool(T* resource, tSyncAtomicU32* counter)
        : nQXVEN120::iTypeSafeResource<T*>(resource), counter_(counter) {}
    ~tGenericResourcePool() override = default;

    bool isPartiallyReserved(nQXHLOG100::tStatus2&) const override { return isStrategyPartiallyReserved(strategy_); }
    bool reserve(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override {
        const bool granted = strategy_.reserve(identifier, status);
        if (granted && counter_ != nullptr) counter_->increment();
        return granted;
    }
    void release(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override {
        nQXHLOG100::tStatus2 local;
        strategy_.release(identifier, local);
        if (local.isNotFatal() && counter_ != nullptr) counter_->decrement();
        mergeStatus(status, local);
    }

    const Strategy& getStrategy() const { return strategy_; }
    tSyncAtomicU32* getCounter() const { return counter_; }

private:
    // A code 0 is ignored, an error stays, success takes any code, a warning only an error.
    static void mergeStatus(nQXHLOG100::tStatus2& status, const nQXHLOG100::tStatus2& local) {
        if (local.code == 0 || status.code < 0 || (status.code > 0 && local.code > 0)) return;
        nQXHLOG100::tStatus2::_assign(&status, local);
    }

    Strategy strategy_;
    tSyncAtomicU32* counter_;  // shared, or null
};

}  // namespace nQXGYB000
