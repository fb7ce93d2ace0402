/*
 * Registers with the broker the registrar that works on nPXIQuenta::kTopography.
 */
#include "source/qxkavr/routing/tQuentaPXIRoutableRegistrar.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tQuentaPXIRoutableRegistrar)
