/*
 * Registers the software-timed analog-output settings class with the broker.
 */
#include "source/qxkavr/settings/tAOImmedTransferSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tAOImmedTransferSettings)
