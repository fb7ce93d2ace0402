// The settings of an output DMA transfer; registered and carried, read by nothing here.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"
#include "source/qxkavr/settings/tOutputDMATransferConfig.h"
#include "source/qxkavr/settings/tOutputDMATransferParams.h"

namespace nQXVEXOR100 {

class tOutputDMATransferSettings : public nQXVEN100::tPrimitiveSettings {
    QX_GENERATED_SETTINGS(tOutputDMATransferSettings, &tOutputDMATransferSettings::config,
                          &tOutputDMATransferSettings::params)

    tOutputDMATransferConfig config;
    tOutputDMATransferParams params;
};

}  // namespace nQXVEXOR100
