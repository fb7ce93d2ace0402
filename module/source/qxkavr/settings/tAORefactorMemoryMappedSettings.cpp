/*
 * Registers the memory-mapped analog-output settings class with the broker.
 */
#include "source/qxkavr/settings/tAORefactorMemoryMappedSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tAORefactorMemoryMappedSettings)
