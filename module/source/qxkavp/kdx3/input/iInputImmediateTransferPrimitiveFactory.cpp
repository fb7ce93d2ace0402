/*
 * Registers the factory interface with the broker as an abstract class.
 */
#include "source/qxkavp/kdx3/input/iInputImmediateTransferPrimitiveFactory.h"

#include "broker/classRegistration.h"

QX_REGISTER_ABSTRACT_BROKER_CLASS(nQXVEXOP100, iInputImmediateTransferPrimitiveFactory)
