/*
 * Registers the input timing settings class with the broker at namespace scope.
 */
#include "source/qxkavr/settings/tInputTimingControllerSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tInputTimingControllerSettings)
