/*
 * Enters the transfer factory interface in the broker's registry as an abstract class.
 */
#include "source/qxkavr/ao/iAOImmedTransferPrimitiveFactory.h"

#include "broker/classRegistration.h"

QX_REGISTER_ABSTRACT_BROKER_CLASS(nQXVEXOR100, iAOImmedTransferPrimitiveFactory)
