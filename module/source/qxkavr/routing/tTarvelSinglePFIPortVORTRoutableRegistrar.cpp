/*
 * Registers with the broker the registrar that works on nVORTTarvelSinglePFIPort::kTopography.
 */
#include "source/qxkavr/routing/tTarvelSinglePFIPortVORTRoutableRegistrar.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tTarvelSinglePFIPortVORTRoutableRegistrar)
