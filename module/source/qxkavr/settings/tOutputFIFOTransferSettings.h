// The settings of a software write into an output data FIFO.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"
#include "source/qxkavr/settings/tOutputFIFOTransferConfig.h"
#include "source/qxkavr/settings/tOutputFIFOTransferParams.h"

namespace nQXVEXOR100 {

class tOutputFIFOTransferSettings : public nQXVEN100::tPrimitiveSettings {
    QX_GENERATED_SETTINGS(tOutputFIFOTransferSettings, &tOutputFIFOTransferSettings::config,
                          &tOutputFIFOTransferSettings::params)

    tOutputFIFOTransferConfig config;
    tOutputFIFOTransferParams params;
};

}  // namespace nQXVEXOR100
