/*
 * Registers with the broker the registrar that works on nVORTQuenta::kTopography.
 */
#include "source/qxkavr/routing/tQuentaVORTRoutableRegistrar.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tQuentaVORTRoutableRegistrar)
