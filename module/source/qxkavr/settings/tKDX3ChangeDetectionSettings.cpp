/*
 * Registers the change-detection settings class with the broker at namespace scope.
 */
#include "source/qxkavr/settings/tKDX3ChangeDetectionSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tKDX3ChangeDetectionSettings)
