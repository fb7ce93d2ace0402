/*
 * Registers the input hardware-timed single-point settings class with the broker.
 */
#include "source/qxkavr/settings/tInputHWTSPControllerSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tInputHWTSPControllerSettings)
