// The settings of input hardware-timed single-point I/O.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"
#include "source/qxkavr/settings/tInputHWTSPControllerConfig.h"
#include "source/qxkavr/settings/tInputHWTSPControllerParams.h"

namespace nQXVEXOR100 {

class tInputHWTSPControllerSettings : public nQXVEN100::tPrimitiveSettings {
    // Names the two parts by member pointer, the controller's configuration first and the
    // supervisor's parameters second. Another part would need its own pointer in this argument
    // list.
    QX_GENERATED_SETTINGS(tInputHWTSPControllerSettings, &tInputHWTSPControllerSettings::config,
                          &tInputHWTSPControllerSettings::params)

    tInputHWTSPControllerConfig config;
    tInputHWTSPControllerParams params;
};

}  // namespace nQXVEXOR100
