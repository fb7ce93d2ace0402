// The settings of an input DMA transfer; registered and carried, read by nothing here.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"
#include "source/qxkavr/settings/tInputDMATransferConfig.h"
#include "source/qxkavr/settings/tInputDMATransferParams.h"

namespace nQXVEXOR100 {

class tInputDMATransferSettings : public nQXVEN100::tPrimitiveSettings {
    QX_GENERATED_SETTINGS(tInputDMATransferSettings, &tInputDMATransferSettings::config,
                          &tInputDMATransferSettings::params)

    tInputDMATransferConfig config;
    tInputDMATransferParams params;
};

}  // namespace nQXVEXOR100
