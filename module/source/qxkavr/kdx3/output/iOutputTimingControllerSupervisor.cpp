/*
 * Registers the output timing controller interface with the broker as abstract.
 */
#include "source/qxkavr/kdx3/output/iOutputTimingControllerSupervisor.h"

#include "broker/classRegistration.h"

QX_REGISTER_ABSTRACT_BROKER_CLASS(nQXVEXOR100, iOutputTimingControllerSupervisor)
