/*
 * Registers the factory of poly-write output transfers with the broker.
 */
#include "source/qxkavr/ao/tPolyWriteAOImmedTransferPrimitiveFactory.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tPolyWriteAOImmedTransferPrimitiveFactory)
