// Makes and destroys per-DAC software-timed output transfers for the immediate-transfer
// supervisor, which creates this factory by its class name.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavr/ao/iAOImmedTransferPrimitiveFactory.h"
#include "source/qxkavr/ao/tAOImmedTransferPrimitive.h"

namespace nQXVEXOR100 {

class tAOImmedTransferPrimitiveFactory : public tAOImmedTransferFactoryOf<tAOImmedTransferPrimitive> {
    QX_BROKER_CLASS(tAOImmedTransferPrimitiveFactory, ::nQXVEXOR100::iAOImmedTransferPrimitiveFactory)
};

}  // namespace nQXVEXOR100
