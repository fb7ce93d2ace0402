// The settings of an input timing engine.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"
#include "source/qxkavr/settings/tInputTimingControllerConfig.h"
#include "source/qxkavr/settings/tInputTimingControllerParams.h"

namespace nQXVEXOR100 {

// Holds the two records of an input timing engine side by side. Both are handed to the settings
// macro as member pointers, config first, so a further record would have to be added to that list
// too.
class tInputTimingControllerSettings : public nQXVEN100::tPrimitiveSettings {
    QX_GENERATED_SETTINGS(tInputTimingControllerSettings, &tInputTimingControllerSettings::config,
                          &tInputTimingControllerSettings::params)

    tInputTimingControllerConfig config;
    tInputTimingControllerParams params;
};

}  // namespace nQXVEXOR100
