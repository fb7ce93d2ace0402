// The settings of change detection on the digital port and PFI lines.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"
#include "source/qxkavr/settings/tKDX3ChangeDetectionConfig.h"
#include "source/qxkavr/settings/tKDX3ChangeDetectionParams.h"

namespace nQXVEXOR100 {

class tKDX3ChangeDetectionSettings : public nQXVEN100::tPrimitiveSettings {
    QX_GENERATED_SETTINGS(tKDX3ChangeDetectionSettings, &tKDX3ChangeDetectionSettings::config,
                          &tKDX3ChangeDetectionSettings::params)

    tKDX3ChangeDetectionConfig config;
    tKDX3ChangeDetectionParams params;
};

}  // namespace nQXVEXOR100
