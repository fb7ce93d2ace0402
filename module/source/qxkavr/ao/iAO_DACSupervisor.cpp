/*
 * Enters the DAC supervisor interface in the broker's registry as abstract.
 */
#include "source/qxkavr/ao/iAO_DACSupervisor.h"

#include "broker/classRegistration.h"

QX_REGISTER_ABSTRACT_BROKER_CLASS(nQXVEXOR100, iAO_DACSupervisor)
