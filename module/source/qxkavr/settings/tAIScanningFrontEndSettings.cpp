/*
 * Registers the settings class, without which cloneInstance cannot make a copy.
 */
#include "source/qxkavr/settings/tAIScanningFrontEndSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tAIScanningFrontEndSettings)
