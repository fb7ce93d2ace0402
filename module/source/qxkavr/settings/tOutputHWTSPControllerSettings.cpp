/*
 * Registers the output hardware-timed single-point settings class with the broker.
 */
#include "source/qxkavr/settings/tOutputHWTSPControllerSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tOutputHWTSPControllerSettings)
