/*
 * Registers with the broker the registrar that works on nVORTZenk::kTopography.
 */
#include "source/qxkavr/routing/tZenkVORTRoutableRegistrar.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tZenkVORTRoutableRegistrar)
