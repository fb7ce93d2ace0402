/*
 * Registers the settings class with the broker; its behaviour sits in templates.
 */
#include "source/qxkavr/tarvel/tAOBankSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tAOBankSettings)
