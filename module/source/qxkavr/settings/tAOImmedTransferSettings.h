// The settings of a software-timed analog-output transfer.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"
#include "source/qxkavr/settings/tAOImmedTransferConfig.h"
#include "source/qxkavr/settings/tAOImmedTransferParams.h"

namespace nQXVEXOR100 {

class tAOImmedTransferSettings : public nQXVEN100::tPrimitiveSettings {
    // The macro receives a member pointer to each part, config before params. A part declared
    // below but not listed here would be unknown to it.
    QX_GENERATED_SETTINGS(tAOImmedTransferSettings, &tAOImmedTransferSettings::config,
                          &tAOImmedTransferSettings::params)

    tAOImmedTransferConfig config;
    tAOImmedTransferParams params;
};

}  // namespace nQXVEXOR100
