#include "source/qxkavr/settings/tTemperatureSensorSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tTemperatureSensorSettings)

namespace nQXVEXOR100 {

tTemperatureSensorSettings& tTemperatureSensorSettings::operator=(const tTemperatureSensorSettings& other) {
    if (this == &other) return *this;
    primitiveIdentifier = other.primitiveIdentifier;
    tPrimitiveSettings::operator=(other);
    return *this;
}

void tTemperatureSensorSettings::checkAllocation(std::int32_t& status) const {
    if (primitiveIdentifier.hasAllocationFailed())
        nSettingsField::mergeCode(status, nQXQuarl000::nStatusCode::kOutOfMemory);
}

nQXVUX100::iCloneable* tTemperatureSensorSettings::clone(std::int32_t& status) const {
    return nSettingsFrame::cloneInstance(*this, status);
}

void tTemperatureSensorSettings::writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const {
    checkAllocation(status);  // an identifier that lost its name is not sent as another one
    nSettingsFrame::writeIdentifierAndBase(primitiveIdentifier, *this, writer, status);
}

void tTemperatureSensorSettings::readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) {
    nSettingsFrame::readIdentifierAndBase(primitiveIdentifier, *this, reader, status);
}

}  // namespace nQXVEXOR100
