/*
 * Identifies a device as a whole by its GUID, which alone decides hash, equality and stream form.
 * Copies are made through the registered class, and hashGUID also serves as the starting value of
 * tGeneralIdentifier's hash.
 */
#include "../vux/libraryClass.h"

#include <qx/ven/tGUIDIdentifier.h>
#include <qx/ven/tGeneralIdentifier.h>

namespace nQXVEN100 {

void* tGUIDIdentifier::___classID = nullptr;

namespace {
nQXVUX100::tClass* ownClass() {
    return nQXVUX100::detail::libraryClass<tGUIDIdentifier>("nQXVEN100::tGUIDIdentifier");
}
}  // namespace

// XORs the GUID's four-byte words, each read with its lowest byte first, so the result is the same
// on any host. Byte 5, for example, is word 1, i = 1, and is shifted left by 8.
std::uint32_t hashGUID(const nQXVUX100::tGUID& device) {
    const std::uint8_t* bytes = device.getBytes();
    std::uint32_t hash = 0;
    for (std::size_t word = 0; word < nQXVUX100::tGUID::kSize / 4; ++word)
        for (std::size_t i = 0; i < 4; ++i) hash ^= static_cast<std::uint32_t>(bytes[4 * word + i]) << (8 * i);
    return hash;
}

nQXVUX100::tClass* tGUIDIdentifier::getClass(std::int32_t& status) const {
    return nQXVUX100::detail::classOf(*this, ownClass(), status);
}

nQXVUX100::iCloneable* tGUIDIdentifier::clone(std::int32_t& status) const {
    nQXVUX100::tObject* object = ownClass()->newInstance(status);
    // newInstance has the status, so its failure is passed on as it stands.
    if (object == nullptr) return nullptr;
    auto* copy = static_cast<tGUIDIdentifier*>(object->___TEXHUNDynamicCast(&___classID));
    copy->device_ = device_;
    return copy;
}

std::uint32_t tGUIDIdentifier::hash() const { return hashGUID(device_); }

bool tGUIDIdentifier::equals(const iResourceIdentifier* other) const {
    if (other == nullptr) return false;
    // A general identifier matches when its device is the same; its name and number are not looked
    // at.
    if (const void* general = other->___TEXHUNDynamicCast(&tGeneralIdentifier::___classID))
        return static_cast<const tGeneralIdentifier*>(general)->getDevice() == device_;
    if (const void* whole = other->___TEXHUNDynamicCast(&___classID))
        return static_cast<const tGUIDIdentifier*>(whole)->device_ == device_;
    return false;
}

void tGUIDIdentifier::writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const {
    device_.writeExternal(writer, status);
}

void tGUIDIdentifier::readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) {
    device_.readExternal(reader, status);
}

}  // namespace nQXVEN100
