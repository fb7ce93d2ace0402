// Makes and destroys the Tarvel boards' software-timed output transfers for the immediate-transfer
// supervisor, which creates this factory by its class name.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavr/ao/iAOImmedTransferPrimitiveFactory.h"
#include "source/qxkavr/tarvel/tTarvelAOImmedTransferPrimitive.h"

namespace nQXVEXOR100 {

class tTarvelAOImmedTransferPrimitiveFactory : public tAOImmedTransferFactoryOf<tTarvelAOImmedTransferPrimitive> {
    QX_BROKER_CLASS(tTarvelAOImmedTransferPrimitiveFactory, ::nQXVEXOR100::iAOImmedTransferPrimitiveFactory)
};

}  // namespace nQXVEXOR100
