/*
 * Registers with the broker the registrar that works on nnovortZenk::kTopography.
 */
#include "source/qxkavr/routing/tZenkNoVORTRoutableRegistrar.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tZenkNoVORTRoutableRegistrar)
