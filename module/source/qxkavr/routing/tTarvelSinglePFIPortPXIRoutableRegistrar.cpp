/*
 * Registers with the broker the registrar that works on nPXITarvelSinglePFIPort::kTopography.
 */
#include "source/qxkavr/routing/tTarvelSinglePFIPortPXIRoutableRegistrar.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tTarvelSinglePFIPortPXIRoutableRegistrar)
