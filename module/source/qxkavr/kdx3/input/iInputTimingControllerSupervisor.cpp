/*
 * Registers the interface with the broker as an abstract class.
 */
#include "source/qxkavr/kdx3/input/iInputTimingControllerSupervisor.h"

#include "broker/classRegistration.h"

QX_REGISTER_ABSTRACT_BROKER_CLASS(nQXVEXOR100, iInputTimingControllerSupervisor)
