/*
 * Registers the calibration PWM settings class with the broker.
 */
#include "source/qxkavr/settings/tCalPWMSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tCalPWMSettings)
