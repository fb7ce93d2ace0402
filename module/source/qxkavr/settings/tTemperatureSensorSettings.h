// The settings of the board temperature sensor: the identifier of the primitive its supervisor reserves.
#pragma once

#include "source/qxkavr/settings/tIdentifierSettings.h"

namespace nQXVEXOR100 {

class tTemperatureSensorSettings : public tIdentifierSettings<tTemperatureSensorSettings> {
    QX_BROKER_CLASS(tTemperatureSensorSettings, ::nQXVEN100::tPrimitiveSettings)

    tTemperatureSensorSettings() = default;
    tTemperatureSensorSettings(const tTemperatureSensorSettings& other) = default;
    tTemperatureSensorSettings& operator=(const tTemperatureSensorSettings& other) = default;
    ~tTemperatureSensorSettings() override = default;
};

}  // namespace nQXVEXOR100
