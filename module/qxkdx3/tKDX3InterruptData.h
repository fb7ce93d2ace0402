// The per-source record of a block's dispatcher: the source's controller, the two handlers one
// observer installs, and how often each was called. Handlers change by atomic exchange while the
// dispatcher may be resolving on another thread; the counts change only atomically.
#pragma once

#include "qxkdx3/iKDX3BusAccessor.h"
#include "qxquarl/status/tStatus2.h"

#include <qx/dub/atomic.h>
#include <qx/hlog/tStatus2.h>

#include <atomic>
#include <cstdint>

namespace nQXKDX3100 {

template <class tPrimary, class tSecondary, class tController> class tKDX3InterruptData {
public:
    tKDX3InterruptData() : controller_(nullptr), primary_(nullptr), secondary_(nullptr) {}
    virtual ~tKDX3InterruptData() = default;
    tKDX3InterruptData(const tKDX3InterruptData&) = delete;
    tKDX3InterruptData& operator=(const tKDX3InterruptData&) = delete;

    // The dispatcher links each record to its source's controller once, while it is built.
    void bind(tController* controller) { controller_ = controller; }
    tController* getController() const { return controller_; }

    void setHandlers(tPrimary* primary, tSecondary* secondary) {
        primary_.exchange(primary);
        secondary_.exchange(secondary);
    }

    // The pair exchanged under the block accessor's spin lock, which a resolve holds while it visits
    // the source: a dispatch calls the old pair or the new one, never one of each. Not to be called
    // from a handler (the lock is held there).
    void installHandlers(tPrimary* primary, tSecondary* secondary, nQXHLOG100::tStatus2* status) {
        exchangeUnderLock(primary, secondary, status);
    }

    // Takes the block accessor's spin lock for the exchange, so that a resolve in progress on another
    // thread has finished with the handlers when this returns and their owner may destroy them. Not
    // to be called from a handler (the lock is held there). The arguments are not used.
    void clearHandlers(tPrimary*, tSecondary*, nQXHLOG100::tStatus2* status) {
        exchangeUnderLock(nullptr, nullptr, status);
    }

    // For the dispatcher: the handler as installed now (the loads are sequentially consistent).
    tPrimary* loadPrimary() const { return primary_.load(); }
    tSecondary* loadSecondary() const { return secondary_.load(); }

    tSyncAtomicU32 primaryCount;
    tSyncAtomicU32 secondaryCount;

private:
    void exchangeUnderLock(tPrimary* primary, tSecondary* secondary, nQXHLOG100::tStatus2* status) {
        if (status != nullptr && status->isFatal()) return;
        iKDX3BusAccessor* const accessor = controller_ != nullptr ? controller_->getAccessor() : nullptr;
        nQXHLOG100::tStatus2 local;
        // An accessor without its lock has no resolve running either: the exchange goes ahead.
        const bool locked = accessor != nullptr && accessor->lock(local);
        primary_.exchange(primary);
        secondary_.exchange(secondary);
        if (locked) {
            nQXHLOG100::tStatus2 unlockStatus;
            accessor->unlock(unlockStatus);
        }
        if (status != nullptr) status->assign(local);
    }

    tController* controller_;
    std::atomic<tPrimary*> primary_;
    std::atomic<tSecondary*> secondary_;
};

}  // namespace nQXKDX3100
