/*
 * Copies, clones and streams the settings of the analog trigger field by field. Writing and
 * reading follow one sequence of ten numbers, the identifier and the base part, so a change to one
 * needs the same change in the other. A read collects the fields in a local object and hands them
 * over once the base part has been read too. Assignment and reading share copyValues for the
 * numbers and treat the identifier separately, because one copies it and the other moves it.
 */
#include "source/qxkavr/settings/tAnalogTriggerSettings.h"

#include "broker/classRegistration.h"

#include <utility>

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tAnalogTriggerSettings)

namespace nQXVEXOR100 {

tAnalogTriggerSettings& tAnalogTriggerSettings::operator=(const tAnalogTriggerSettings& other) {
    if (this == &other) return *this;
    copyValues(other);
    triggerIdentifier = other.triggerIdentifier;
    tPrimitiveSettings::operator=(other);
    return *this;
}

// A numeric field added to the class has to be added here too, or both assignment and reading
// would leave its old value in place.
void tAnalogTriggerSettings::copyValues(const tAnalogTriggerSettings& other) {
    source = other.source;
    condition = other.condition;
    level1 = other.level1;
    level2 = other.level2;
    channel = other.channel;
    value5 = other.value5;
    value7 = other.value7;
    value8 = other.value8;
    value9 = other.value9;
    value10 = other.value10;
}

// Assignment has no status to report through, so an identifier that lost its name in a copy is
// noticed here.
void tAnalogTriggerSettings::checkAllocation(std::int32_t& status) const {
    if (triggerIdentifier.hasAllocationFailed())
        nSettingsField::mergeCode(status, nQXQuarl000::nStatusCode::kOutOfMemory);
}

nQXVUX100::iCloneable* tAnalogTriggerSettings::clone(std::int32_t& status) const {
    return nSettingsFrame::cloneInstance(*this, status);
}

void tAnalogTriggerSettings::writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const {
    checkAllocation(status);  // a field that lost its text is not sent as another one
    if (status < 0) return;
    writer.writeI32(source, status);
    writer.writeI32(condition, status);
    writer.writeU32(level1, status);
    writer.writeU32(level2, status);
    writer.writeI32(value5, status);
    writer.writeU32(channel, status);
    writer.writeU32(value7, status);
    writer.writeU32(value8, status);
    writer.writeU32(value9, status);
    writer.writeU32(value10, status);
    triggerIdentifier.writeExternal(writer, status);
    tPrimitiveSettings::writeExternal(writer, status);
}

void tAnalogTriggerSettings::readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) {
    if (status < 0) return;
    tAnalogTriggerSettings fresh;
    fresh.source = reader.readI32(status);
    fresh.condition = reader.readI32(status);
    fresh.level1 = reader.readU32(status);
    fresh.level2 = reader.readU32(status);
    // Read ahead of channel to match writeExternal. Both are 32 bits wide, so swapping them would
    // shift no later field and the mix-up would go unnoticed.
    fresh.value5 = reader.readI32(status);
    fresh.channel = reader.readU32(status);
    fresh.value7 = reader.readU32(status);
    fresh.value8 = reader.readU32(status);
    fresh.value9 = reader.readU32(status);
    fresh.value10 = reader.readU32(status);
    fresh.triggerIdentifier.readExternal(reader, status);
    // A failure among the fields stops here, before the base part of this object is touched.
    if (status < 0) return;
    tPrimitiveSettings::readExternal(reader, status);
    if (status < 0) return;
    copyValues(fresh);
    triggerIdentifier = std::move(fresh.triggerIdentifier);
}

}  // namespace nQXVEXOR100
