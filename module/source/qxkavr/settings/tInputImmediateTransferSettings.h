// The settings of a software-timed input transfer.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"
#include "source/qxkavr/settings/tInputImmediateTransferConfig.h"
#include "source/qxkavr/settings/tInputImmediateTransferParams.h"

namespace nQXVEXOR100 {

class tInputImmediateTransferSettings : public nQXVEN100::tPrimitiveSettings {
    // Lists the transfer's configuration ahead of the supervisor's parameters. Both are held by
    // value below, so each settings object has its own pair of records.
    QX_GENERATED_SETTINGS(tInputImmediateTransferSettings, &tInputImmediateTransferSettings::config,
                          &tInputImmediateTransferSettings::params)

    tInputImmediateTransferConfig config;
    tInputImmediateTransferParams params;
};

}  // namespace nQXVEXOR100
