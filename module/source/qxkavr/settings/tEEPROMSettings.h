// The settings of the board's EEPROM supervisor: the identifier of the EEPROM primitive, a value
// and a text carried for the user-mode side. Its settings base is virtual, so its own operations
// come first in its slot order; equality compares the three fields, not the base part.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"

#include <qx/ven/tGeneralIdentifier.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tEEPROMSettings : public virtual nQXVEN100::tPrimitiveSettings {
    QX_BROKER_CLASS(tEEPROMSettings, ::nQXVEN100::tPrimitiveSettings)

    tEEPROMSettings() = default;
    tEEPROMSettings(const tEEPROMSettings& other) : tEEPROMSettings() { *this = other; }
    tEEPROMSettings& operator=(const tEEPROMSettings& other);
    ~tEEPROMSettings() override = default;

    // Identifier, value, then the string; nothing under an error. A string that cannot be stored
    // while reading fails the read with -50352 before the base part is read.
    void writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const override;
    void readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) override;
    nQXVUX100::iCloneable* clone(std::int32_t& status) const override;
    // -50352 when the identifier or the string could not store its text.
    void checkAllocation(std::int32_t& status) const;

    // Identifiers equal, values equal, strings of equal length and characters.
    friend bool operator==(const tEEPROMSettings& a, const tEEPROMSettings& b) {
        return a.eepromIdentifier == b.eepromIdentifier && a.eepromValue == b.eepromValue &&
               a.eepromString == b.eepromString;
    }

    nQXVEN100::tGeneralIdentifier eepromIdentifier;
    std::int32_t eepromValue = 0;
    tSettingsString<wchar_t> eepromString;
};

}  // namespace nQXVEXOR100
