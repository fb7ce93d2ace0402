/*
 * Registers the abstract registrar interface as a class of the broker.
 */
#include "source/qxkavr/routing/iVexorRoutableRegistrar.h"

#include "broker/classRegistration.h"

QX_REGISTER_ABSTRACT_BROKER_CLASS(nQXVEXOR100, iVexorRoutableRegistrar)
