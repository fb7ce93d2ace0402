/*
 * Registers the software-timed input transfer settings class with the broker.
 */
#include "source/qxkavr/settings/tInputImmediateTransferSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tInputImmediateTransferSettings)
