// The pool of a group of digital lines whose reservations an outside strategy decides (the static
// digital library's masked strategy, shared with the digital library's own pool of the same lines);
// the pool does not own the strategy. Each granted reservation is counted in the driver's shared
// reservation counter (when the pool has one) and a release that succeeded takes it off again.
#pragma once

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"
#include "qxtexhun/classIdentity.h"

#include <qx/dub/atomic.h>
#include <qx/ven/iLeafResourcePool.h>
#include <qx/ven/iReservationStrategy.h>
#include <qx/ven/iTypeSafeResource.h>

namespace nQXVEXOR100 {

inline constexpr nQXQuarl000::tReportSource kExtStrategyPoolSource("qxkavr/pools/tGenericResourcePoolExtStrategy");

template <class T, class Strategy>
class tGenericResourcePoolExtStrategy : public nQXVEN100::iLeafResourcePool, public nQXVEN120::iTypeSafeResource<T*> {
    QX_CLASS_IDENTITY(tGenericResourcePoolExtStrategy, nQXVEN100::iLeafResourcePool)

public:
    // A pool without a strategy refuses every reservation with -50004.
    tGenericResourcePoolExtStrategy(T* resource, Strategy* strategy, tSyncAtomicU32* counter)
        : nQXVEN120::iTypeSafeResource<T*>(resource), strategy_(strategy), counter_(counter) {}
    ~tGenericResourcePoolExtStrategy() override = default;

    // While the strategy holds any line.
    bool isPartiallyReserved(nQXHLOG100::tStatus2&) const override {
        return strategy_ != nullptr && (strategy_->getLinesHeld() != 0 || strategy_->getMaskedHolders() != 0 ||
                                        strategy_->getWholeHeld() != 0);
    }
    bool reserve(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override {
        if (strategy_ == nullptr) {
            kExtStrategyPoolSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoStrategyLine);
            return false;
        }
        const bool granted = static_cast<nQXVEN100::iReservationStrategy*>(strategy_)->reserve(identifier, status);
        if (granted && counter_ != nullptr) counter_->increment();
        return granted;
    }
    void release(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override {
        if (strategy_ == nullptr) {
            kExtStrategyPoolSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoStrategyLine);
            return;
        }
        nQXHLOG100::tStatus2 local;
        static_cast<nQXVEN100::iReservationStrategy*>(strategy_)->release(identifier, local);
        if (local.isNotFatal() && counter_ != nullptr) counter_->decrement();
        status.assign(local);
    }

    Strategy* getStrategy() const { return strategy_; }
    tSyncAtomicU32* getCounter() const { return counter_; }

    static constexpr std::uint32_t kNoStrategyLine = 48;

private:
    Strategy* strategy_;       // not owned
    tSyncAtomicU32* counter_;  // the driver's, or null
};

}  // namespace nQXVEXOR100
