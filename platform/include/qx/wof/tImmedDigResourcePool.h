// Digital resource library: the pool of an immediate digital line primitive whose lines several
// supervisors share. Each reservation is decided either by the module's own pool of these lines
// (not owned), which decides through its masked strategy and counts what it grants, or by an outside
// masked strategy (not owned); either way both pools see one set of held lines. With neither every
// reservation is refused with -50004.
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

    tImmedDigResourcePool(nQXHEJ100::iImmedDigPrim* primitive,
                          nQXGYB000::tStaticDigitalMaskedReservationStrategy* strategy)
        : nQXVEN120::iTypeSafeResource<nQXHEJ100::iImmedDigPrim*>(primitive), masked_(nullptr), strategy_(strategy) {}
    // Over the module's masked pool of the primitive: reservations and releases go through it. The
    // status and the flags word are the library's form of the call; nothing is reported here.
    tImmedDigResourcePool(nQXVEN100::iLeafResourcePool* masked, nQXHEJ100::iImmedDigPrim* primitive,
                          nQXHLOG100::tStatus2& status, std::uint32_t flags)
        : nQXVEN120::iTypeSafeResource<nQXHEJ100::iImmedDigPrim*>(primitive), masked_(masked), strategy_(nullptr) {
        (void)status;
        (void)flags;
    }
    ~tImmedDigResourcePool() override = default;

    bool isPartiallyReserved(nQXHLOG100::tStatus2& status) const override {
        if (masked_ != nullptr) return masked_->isPartiallyReserved(status);
        return strategy_ != nullptr && (strategy_->getLinesHeld() != 0 || strategy_->getWholeHeld() != 0);
    }
    bool reserve(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override;
    void release(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override;

    nQXVEN100::iLeafResourcePool* getMaskedPool() const { return masked_; }

private:
    nQXVEN100::iLeafResourcePool* masked_;                          // not owned
    nQXGYB000::tStaticDigitalMaskedReservationStrategy* strategy_;  // not owned
};

}  // namespace nQXWOF100
