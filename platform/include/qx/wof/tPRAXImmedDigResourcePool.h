// Digital resource library: the pool of the accessory's serial-interface lines (data out, two
// control lines, data in). The lines form one interface, so one holder has the primitive at a time:
// a second reservation is refused with -50103 whatever lines it names. Each granted reservation is
// counted in the device's reservation count when the pool has one; a release that succeeded takes
// it off again. It is an immediate-digital pool, so the immediate digital supervisors take the
// primitive from it as from the port's and the PFI lines' pools.
#pragma once

#include <qx/dub/atomic.h>
#include <qx/hej/iImmedDigPrim.h>
#include <qx/ven/tExclusiveReservationStrategy.h>
#include <qx/wof/tImmedDigResourcePool.h>

namespace nQXWOF100 {

class tPRAXImmedDigResourcePool : public tImmedDigResourcePool {
public:
    static void* ___classID;

    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : tImmedDigResourcePool::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : tImmedDigResourcePool::___TEXHUNDynamicCast(classID);
    }

    // The counter is shared and not owned; null counts nothing.
    explicit tPRAXImmedDigResourcePool(nQXHEJ100::iImmedDigPrim* primitive, tSyncAtomicU32* counter = nullptr)
        : tImmedDigResourcePool(primitive, nullptr), counter_(counter) {}
    ~tPRAXImmedDigResourcePool() override = default;

    bool isPartiallyReserved(nQXHLOG100::tStatus2&) const override { return strategy_.getHeld() != 0; }
    bool reserve(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override;
    void release(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override;

    tSyncAtomicU32* getCounter() const { return counter_; }

private:
    nQXVEN100::tExclusiveReservationStrategy strategy_;
    tSyncAtomicU32* counter_;  // shared, or null
};

}  // namespace nQXWOF100
