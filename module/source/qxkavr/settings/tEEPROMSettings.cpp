/*
 * Copies, clones and streams the EEPROM settings: an identifier, a number and a wide string,
 * followed by the base part. A write first checks that both texts were stored. A read gathers the
 * three fields in locals and moves them into the object after the base part has been read, so
 * write and read must keep the same order.
 */
#include "source/qxkavr/settings/tEEPROMSettings.h"

#include "broker/classRegistration.h"

#include <utility>

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tEEPROMSettings)

namespace nQXVEXOR100 {

tEEPROMSettings& tEEPROMSettings::operator=(const tEEPROMSettings& other) {
    if (this == &other) return *this;
    eepromIdentifier = other.eepromIdentifier;
    eepromValue = other.eepromValue;
    eepromString = other.eepromString;
    tPrimitiveSettings::operator=(other);
    return *this;
}

// Both texts allocate and assignment returns no status, so a copy that ran out of memory is
// detected by asking the fields afterwards.
void tEEPROMSettings::checkAllocation(std::int32_t& status) const {
    if (eepromIdentifier.hasAllocationFailed() || eepromString.allocationFailed())
        nSettingsField::mergeCode(status, nQXQuarl000::nStatusCode::kOutOfMemory);
}

nQXVUX100::iCloneable* tEEPROMSettings::clone(std::int32_t& status) const {
    return nSettingsFrame::cloneInstance(*this, status);
}

void tEEPROMSettings::writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const {
    checkAllocation(status);  // a field that lost its text is not sent as another one
    if (status < 0) return;
    eepromIdentifier.writeExternal(writer, status);
    writer.writeI32(eepromValue, status);
    writer.writeWideString(eepromString.text(), status);
    tPrimitiveSettings::writeExternal(writer, status);
}

void tEEPROMSettings::readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) {
    if (status < 0) return;
    nQXVEN100::tGeneralIdentifier identifier;
    identifier.readExternal(reader, status);
    const std::int32_t value = reader.readI32(status);
    tSettingsString<wchar_t> text;
    // The string is requested while the earlier reads have succeeded. Otherwise text stays as
    // constructed, and the status check below returns before it is used.
    if (status >= 0) text.take(reader.readWideString(status));
    // take has no status argument, so a failed store has to be turned into a status here.
    if (text.allocationFailed()) nSettingsField::mergeCode(status, nQXQuarl000::nStatusCode::kOutOfMemory);
    if (status < 0) return;
    tPrimitiveSettings::readExternal(reader, status);
    if (status < 0) return;
    eepromIdentifier = std::move(identifier);
    eepromValue = value;
    eepromString = std::move(text);
}

}  // namespace nQXVEXOR100
