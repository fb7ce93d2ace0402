// The broker class through which the resource layer creates and destroys immediate input transfers
// by class name. Abstract: creating the factory itself by name is refused (-88306).
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/input/iInputImmediateTransferPrimitive.h"

#include <qx/hlog/tStatus2.h>
#include <qx/vux/tObject.h>

namespace nQXVEXOP100 {

class iInputImmediateTransferPrimitiveFactory : public virtual nQXVUX100::tObject {
public:
    // Slots 0, 1: this identity only.
    static inline void* ___classID = nullptr;
    void* ___TEXHUNDynamicCast(void* const* classID) override { return classID == &___classID ? this : nullptr; }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : nullptr;
    }
    // The registration while the module is loaded.
    static inline ::nQXVUX100::tRegistrationSlot ___registration{};

    // The system's factories of this kind: the only classes the resource layer creates through this
    // interface from a class name it was given.
    static constexpr const char* kFactoryClassNames[] = {"nQXVEXOR100::tInputImmediateTransferPrimitiveFactory"};

    ~iInputImmediateTransferPrimitiveFactory() override = default;

    // 7: a new primitive, or null with the status set.
    virtual iInputImmediateTransferPrimitive* createPrimitive(nQXHLOG100::tStatus2& status) = 0;
    // 8: destroys the primitive and nulls the pointer.
    virtual void destroyPrimitive(iInputImmediateTransferPrimitive*& primitive) = 0;

protected:
    iInputImmediateTransferPrimitiveFactory() = default;
};

}  // namespace nQXVEXOP100
