// The settings of a board's analog trigger: what it compares, its condition and thresholds, and
// the identifier of the primitive its supervisor reserves. Value 5 travels before the channel,
// against the order in which they are held.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"

#include <qx/ven/tGeneralIdentifier.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tAnalogTriggerSettings : public nQXVEN100::tPrimitiveSettings {
    QX_BROKER_CLASS(tAnalogTriggerSettings, ::nQXVEN100::tPrimitiveSettings)

    tAnalogTriggerSettings() = default;
    tAnalogTriggerSettings(const tAnalogTriggerSettings& other) : tAnalogTriggerSettings() { *this = other; }
    tAnalogTriggerSettings& operator=(const tAnalogTriggerSettings& other);
    ~tAnalogTriggerSettings() override = default;

    // -50352 when the identifier could not store its name.
    void checkAllocation(std::int32_t& status) const;
    nQXVUX100::iCloneable* clone(std::int32_t& status) const override;
    // Fields 1 to 10 in stream order, then the identifier, then the base part; nothing under an error.
    void writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const override;
    void readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) override;

    std::int32_t source = 0;     // what the trigger compares
    std::int32_t condition = 0;  // through the board's condition translator
    std::uint32_t level1 = 0;    // first threshold
    std::uint32_t level2 = 0;    // second threshold
    std::uint32_t channel = 0;   // the analog-input channel of source 1
    std::int32_t value5 = 0;
    std::uint32_t value7 = 0xFFFFFFFF;
    std::uint32_t value8 = 0xFFFFFFFF;
    std::uint32_t value9 = 0xFFFFFFFF;
    std::uint32_t value10 = 0xFFFFFFFF;
    nQXVEN100::tGeneralIdentifier triggerIdentifier;

private:
    void copyValues(const tAnalogTriggerSettings& other);  // every field but the identifier
};

}  // namespace nQXVEXOR100
