/*
 * Registers with the broker the registrar that works on nPXIZenk::kTopography.
 */
#include "source/qxkavr/routing/tZenkPXIRoutableRegistrar.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tZenkPXIRoutableRegistrar)
