/*
 * Registers with the broker the registrar that works on nPXISolvander::kTopography.
 */
#include "source/qxkavr/routing/tSolvanderPXIRoutableRegistrar.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tSolvanderPXIRoutableRegistrar)
