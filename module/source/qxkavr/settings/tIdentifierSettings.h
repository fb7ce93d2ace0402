// The settings of a supervisor whose settings are only the identifier of the primitive it reserves
// (the calibration reference PWM, the board temperature sensor): the identifier copied with the
// base part, streamed before it, and read in only when the whole read succeeded. tSelf is the
// settings class itself, which a clone copies.
#pragma once

#include "source/qxkavr/settings/identifierStream.h"

#include <cstdint>

namespace nQXVEXOR100 {

template <class tSelf> class tIdentifierSettings : public nQXVEN100::tPrimitiveSettings {
public:
    tIdentifierSettings& operator=(const tIdentifierSettings& other) {
        if (this == &other) return *this;
        primitiveIdentifier = other.primitiveIdentifier;
        tPrimitiveSettings::operator=(other);
        return *this;
    }

    // -50352 when the identifier could not store its name.
    void checkAllocation(std::int32_t& status) const {
        if (primitiveIdentifier.hasAllocationFailed())
            nSettingsField::mergeCode(status, nQXQuarl000::nStatusCode::kOutOfMemory);
    }
    nQXVUX100::iCloneable* clone(std::int32_t& status) const override {
        return nSettingsFrame::cloneInstance(static_cast<const tSelf&>(*this), status);
    }
    void writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const override {
        checkAllocation(status);  // an identifier that lost its name is not sent as another one
        nSettingsFrame::writeIdentifierAndBase(primitiveIdentifier, *this, writer, status);
    }
    void readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) override {
        nSettingsFrame::readIdentifierAndBase(primitiveIdentifier, *this, reader, status);
    }

    nQXVEN100::tGeneralIdentifier primitiveIdentifier;

protected:
    tIdentifierSettings() = default;
    tIdentifierSettings(const tIdentifierSettings& other) : tIdentifierSettings() { *this = other; }
    ~tIdentifierSettings() override = default;
};

}  // namespace nQXVEXOR100
