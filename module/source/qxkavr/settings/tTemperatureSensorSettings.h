// The settings of the board temperature sensor: the identifier of the primitive its supervisor reserves.
#pragma once

#include "source/qxkavr/settings/identifierStream.h"

namespace nQXVEXOR100 {

class tTemperatureSensorSettings : public nQXVEN100::tPrimitiveSettings {
    QX_BROKER_CLASS(tTemperatureSensorSettings, ::nQXVEN100::tPrimitiveSettings)

    tTemperatureSensorSettings() = default;
    tTemperatureSensorSettings(const tTemperatureSensorSettings& other) : tTemperatureSensorSettings() {
        *this = other;
    }
    tTemperatureSensorSettings& operator=(const tTemperatureSensorSettings& other);
    ~tTemperatureSensorSettings() override = default;

    // -50352 when the identifier could not store its name.
    void checkAllocation(std::int32_t& status) const;
    nQXVUX100::iCloneable* clone(std::int32_t& status) const override;
    void writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const override;
    void readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) override;

    nQXVEN100::tGeneralIdentifier primitiveIdentifier;
};

}  // namespace nQXVEXOR100
