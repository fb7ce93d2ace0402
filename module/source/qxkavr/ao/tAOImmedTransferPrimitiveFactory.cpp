/*
 * Registers the concrete factory, so the broker can create it by name.
 */
#include "source/qxkavr/ao/tAOImmedTransferPrimitiveFactory.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tAOImmedTransferPrimitiveFactory)
