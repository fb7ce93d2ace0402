// Digital resource library: the pool of an immediate digital line primitive whose lines several
// supervisors share. An outside masked strategy (not owned) decides each reservation: the same
// strategy the module's own pool of these lines uses, so both pools see one set of held lines.
// Without a strategy every reservation is refused with -50004.
#pragma once

#include <qx/gyb/tStaticDigitalMaskedReservationStrategy.h>
#include <qx/hej/iImmedDigPrim.h>
#include <qx/ven/iLeafResourcePool.h>
#include <qx/ven/iTypeSafeResource.h>

namespace nQXWOF100 {

class tImmedDigResourcePool : public nQXVEN100::iLeafResourcePool,
                              public nQXVEN120::iTypeSafeResource<nQXHEJ100::iImmedDigPrim*> {
public:
    static void* ___classID;

    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : iLeafResourcePool::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : iLeafResourcePool::___TEXHUNDynamicCast(classID);
    }

    tImmedDigResourcePool(nQXHEJ100::iImmedDigPrim* primitive, nQXGYB000::tStaticDigitalMaskedReservationStrategy* strategy)
        : nQXVEN120::iTypeSafeResource<nQXHEJ100::iImmedDigPrim*>(primitive), strategy_(strategy) {}
    ~tImmedDigResourcePool() override = default;

    bool isPartiallyReserved(nQXHLOG100::tStatus2&) const override {
        return strategy_ != nullptr && (strategy_->getLinesHeld() != 0 || strategy_->getWholeHeld() != 0);
    }
    bool reserve(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override;
    void release(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override;

private:
    nQXGYB000::tStaticDigitalMaskedReservationStrategy* strategy_;  // not owned
};

}  // namespace nQXWOF100
