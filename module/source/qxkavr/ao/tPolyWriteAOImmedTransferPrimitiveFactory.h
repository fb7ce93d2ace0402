// Makes and destroys poly-write software-timed output transfers for the immediate-transfer
// supervisor, which creates this factory by its class name.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavr/ao/iAOImmedTransferPrimitiveFactory.h"
#include "source/qxkavr/ao/tPolyWriteAOImmedTransferPrimitive.h"

namespace nQXVEXOR100 {

class tPolyWriteAOImmedTransferPrimitiveFactory
    : public tAOImmedTransferFactoryOf<tPolyWriteAOImmedTransferPrimitive> {
    QX_BROKER_CLASS(tPolyWriteAOImmedTransferPrimitiveFactory, ::nQXVEXOR100::iAOImmedTransferPrimitiveFactory)
};

}  // namespace nQXVEXOR100
