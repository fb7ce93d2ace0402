// The settings of the calibration reference PWM: the identifier of the primitive its supervisor reserves.
#pragma once

#include "source/qxkavr/settings/tIdentifierSettings.h"

namespace nQXVEXOR100 {

class tCalPWMSettings : public tIdentifierSettings<tCalPWMSettings> {
    QX_BROKER_CLASS(tCalPWMSettings, ::nQXVEN100::tPrimitiveSettings)

    tCalPWMSettings() = default;
    tCalPWMSettings(const tCalPWMSettings& other) = default;
    tCalPWMSettings& operator=(const tCalPWMSettings& other) = default;
    ~tCalPWMSettings() override = default;
};

}  // namespace nQXVEXOR100
