/*
 * Registers with the broker the registrar that works on nPXITarvelTwoPFIPort::kTopography.
 */
#include "source/qxkavr/routing/tTarvelTwoPFIPortPXIRoutableRegistrar.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tTarvelTwoPFIPortPXIRoutableRegistrar)
