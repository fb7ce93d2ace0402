/*
 * Copies, clones and streams the immediate digital settings. Writer and reader share one layout,
 * the six own values and then the base's part, and a status already below zero makes either return
 * at once.
 */
#include "source/qxkavr/settings/tKDX3CDIOImmedDigSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tKDX3CDIOImmedDigSettings)

namespace nQXVEXOR100 {

tKDX3CDIOImmedDigSettings& tKDX3CDIOImmedDigSettings::operator=(const tKDX3CDIOImmedDigSettings& other) {
    if (this == &other) return *this;
    modeKind = other.modeKind;
    modeValue = other.modeValue;
    identifierKind = other.identifierKind;
    value4 = other.value4;
    value5 = other.value5;
    value6 = other.value6;
    tImmedDigSettings::operator=(other);
    return *this;
}

nQXVUX100::iCloneable* tKDX3CDIOImmedDigSettings::clone(std::int32_t& status) const {
    return nSettingsFrame::cloneInstance(*this, status);
}

void tKDX3CDIOImmedDigSettings::writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const {
    if (status < 0) return;
    // The list order is the stream layout. It must match the indexes in readExternal, where
    // values[0] becomes modeKind and values[5] becomes value6.
    for (std::uint32_t value : {modeKind, modeValue, identifierKind, value4, value5, value6})
        writer.writeU32(value, status);
    tImmedDigSettings::writeExternal(writer, status);
}

void tKDX3CDIOImmedDigSettings::readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) {
    if (status < 0) return;
    // The values wait here until the base's part is read too, so a failure on the way leaves the
    // six fields unchanged.
    std::uint32_t values[6];
    for (std::uint32_t& value : values) value = reader.readU32(status);
    if (status < 0) return;
    tImmedDigSettings::readExternal(reader, status);
    if (status < 0) return;
    modeKind = values[0];
    modeValue = values[1];
    identifierKind = values[2];
    value4 = values[3];
    value5 = values[4];
    value6 = values[5];
}

}  // namespace nQXVEXOR100
