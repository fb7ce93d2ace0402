/*
 * Registers the factory with the broker, so it can be created by name.
 */
#include "source/qxkavr/tarvel/tTarvelAOImmedTransferPrimitiveFactory.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tTarvelAOImmedTransferPrimitiveFactory)
