// The settings of the remoting calibration manager; registered and carried, read by nothing here.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"
#include "source/qxkavr/settings/tRemotingCalibrationManagerParams.h"

namespace nQXVEXOR100 {

class tRemotingCalibrationManagerSettings : public nQXVEN100::tPrimitiveSettings {
    QX_GENERATED_SETTINGS(tRemotingCalibrationManagerSettings, &tRemotingCalibrationManagerSettings::params)

    tRemotingCalibrationManagerParams params;
};

}  // namespace nQXVEXOR100
