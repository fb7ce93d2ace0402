/*
 * Registers the input DMA transfer settings class with the broker.
 */
#include "source/qxkavr/settings/tInputDMATransferSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tInputDMATransferSettings)
