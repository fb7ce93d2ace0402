/*
 * Registers the output FIFO transfer settings class with the broker.
 */
#include "source/qxkavr/settings/tOutputFIFOTransferSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tOutputFIFOTransferSettings)
