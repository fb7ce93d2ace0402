/*
 * Registers the temperature sensor settings class with the broker under its name.
 */
#include "source/qxkavr/settings/tTemperatureSensorSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tTemperatureSensorSettings)
