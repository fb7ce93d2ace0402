// The settings of output hardware-timed single-point I/O.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"
#include "source/qxkavr/settings/tOutputHWTSPControllerConfig.h"
#include "source/qxkavr/settings/tOutputHWTSPControllerParams.h"

namespace nQXVEXOR100 {

// Joins the controller's configuration with the supervisor's parameters. Copying config needs
// storage for its channel list, and a copy that cannot get it is noted only in that list's own
// flag.
class tOutputHWTSPControllerSettings : public nQXVEN100::tPrimitiveSettings {
    QX_GENERATED_SETTINGS(tOutputHWTSPControllerSettings, &tOutputHWTSPControllerSettings::config,
                          &tOutputHWTSPControllerSettings::params)

    tOutputHWTSPControllerConfig config;
    tOutputHWTSPControllerParams params;
};

}  // namespace nQXVEXOR100
