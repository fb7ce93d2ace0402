/*
 * Registers the output DMA transfer settings class with the broker.
 */
#include "source/qxkavr/settings/tOutputDMATransferSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tOutputDMATransferSettings)
