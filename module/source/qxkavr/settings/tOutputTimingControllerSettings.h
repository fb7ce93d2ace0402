// The settings of an output timing engine.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"
#include "source/qxkavr/settings/tOutputTimingControllerConfig.h"
#include "source/qxkavr/settings/tOutputTimingControllerParams.h"

namespace nQXVEXOR100 {

// Joins the engine's configuration with the supervisor's parameters. The scheduler supervisor
// index sits in config here, whereas the change-detection settings keep theirs in params.
class tOutputTimingControllerSettings : public nQXVEN100::tPrimitiveSettings {
    QX_GENERATED_SETTINGS(tOutputTimingControllerSettings, &tOutputTimingControllerSettings::config,
                          &tOutputTimingControllerSettings::params)

    tOutputTimingControllerConfig config;
    tOutputTimingControllerParams params;
};

}  // namespace nQXVEXOR100
