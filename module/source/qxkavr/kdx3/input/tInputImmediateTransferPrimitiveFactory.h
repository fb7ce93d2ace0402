// Makes and destroys software-timed input transfers for the resource layer, which creates this
// factory by its class name.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/input/iInputImmediateTransferPrimitiveFactory.h"

namespace nQXVEXOR100 {

class tInputImmediateTransferPrimitiveFactory : public nQXVEXOP100::iInputImmediateTransferPrimitiveFactory {
    QX_BROKER_CLASS(tInputImmediateTransferPrimitiveFactory, ::nQXVEXOP100::iInputImmediateTransferPrimitiveFactory)

public:
    // The primitive's allocation flags.
    static constexpr std::uint32_t kAllocationFlags = 4;

    // Null on an error status or when the allocation fails (its code in the status).
    nQXVEXOP100::iInputImmediateTransferPrimitive* createPrimitive(nQXHLOG100::tStatus2& status) override;
    // Deletes a primitive it made and clears the pointer.
    void destroyPrimitive(nQXVEXOP100::iInputImmediateTransferPrimitive*& primitive) override;
};

}  // namespace nQXVEXOR100
