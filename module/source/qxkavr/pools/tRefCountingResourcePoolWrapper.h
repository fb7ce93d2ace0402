// A pool that counts, in a counter of the driver, how many times the wrapped pool is reserved now
// (the power-up pool, whose strategy admits several holders): the wrapped pool decides each
// reservation and counts in its own shared counter when it has one. When both count in the same
// counter (the driver's reservation count), the wrapper leaves the counting to the wrapped pool, so
// that the counter moves by one per reservation held. The wrapper answers a cast to the wrapped
// pool's class with itself.
#pragma once

#include "qxquarl/status/tStatus2.h"
#include "qxtexhun/classIdentity.h"

#include <qx/dub/atomic.h>

#include <utility>

namespace nQXVEXOR100 {

template <class Pool, class T> class tRefCountingResourcePoolWrapper;

template <class Pool, class T> class tRefCountingResourcePoolWrapper<Pool, T*> : public Pool {
    QX_CLASS_IDENTITY(tRefCountingResourcePoolWrapper, Pool)

public:
    // The wrapped pool's construction arguments, then the counter (which must be set: a null counter
    // counts nothing).
    template <class... Args>
    explicit tRefCountingResourcePoolWrapper(tSyncAtomicU32* counter, Args&&... args)
        : Pool(std::forward<Args>(args)...), counter_(counter) {}
    ~tRefCountingResourcePoolWrapper() override = default;

    bool isPartiallyReserved(nQXHLOG100::tStatus2&) const override { return false; }
    bool reserve(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override {
        const bool granted = Pool::reserve(identifier, status);
        if (granted && countsHere()) counter_->increment();
        return granted;
    }
    void release(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override {
        nQXHLOG100::tStatus2 local;
        Pool::release(identifier, local);
        if (local.isNotFatal() && countsHere()) counter_->decrement();
        status.assign(local);
    }

    tSyncAtomicU32* getWrapperCounter() const { return counter_; }

private:
    bool countsHere() const { return counter_ != nullptr && counter_ != Pool::getCounter(); }

    tSyncAtomicU32* counter_;
};

}  // namespace nQXVEXOR100
