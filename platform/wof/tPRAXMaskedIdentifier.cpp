/*
 * Implements an identifier whose value is a mask and a kind, with comparison, cloning and
 * serialization. Reading and writing must keep the same order, mask first, or stored identifiers
 * would come back with the two swapped.
 */
#include "../vux/libraryClass.h"

#include <qx/vux/dataReaderWriter.h>
#include <qx/wof/tPRAXMaskedIdentifier.h>

namespace nQXWOF100 {

void* tPRAXMaskedIdentifier::___classID = nullptr;

namespace {
nQXVUX100::tClass* ownClass() {
    return nQXVUX100::detail::libraryClass<tPRAXMaskedIdentifier>("nQXWOF100::tPRAXMaskedIdentifier");
}
}  // namespace

nQXVUX100::tClass* tPRAXMaskedIdentifier::getClass(std::int32_t& status) const {
    return nQXVUX100::detail::classOf(*this, ownClass(), status);
}

nQXVUX100::iCloneable* tPRAXMaskedIdentifier::clone(std::int32_t& status) const {
    // The instance comes from the class object as a plain tObject, so it is cast back by class ID
    // before the fields are assigned.
    nQXVUX100::tObject* object = ownClass()->newInstance(status);
    if (object == nullptr) return nullptr;
    auto* copy = static_cast<tPRAXMaskedIdentifier*>(object->___TEXHUNDynamicCast(&___classID));
    *copy = *this;
    return copy;
}

// Masks must match exactly: 0x3 and 0x1 are unequal although they share a bit. Another type of
// identifier is simply unequal.
bool tPRAXMaskedIdentifier::equals(const iResourceIdentifier* other) const {
    if (other == nullptr) return false;
    const void* masked = other->___TEXHUNDynamicCast(&___classID);
    if (masked == nullptr) return false;
    const auto* o = static_cast<const tPRAXMaskedIdentifier*>(masked);
    return o->mask_ == mask_ && o->kind_ == kind_;
}

void tPRAXMaskedIdentifier::writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const {
    if (status < 0) return;
    writer.writeU32(mask_, status);
    writer.writeU32(kind_, status);
}

void tPRAXMaskedIdentifier::readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) {
    if (status < 0) return;
    // Both values go to locals first, so a failed read leaves the object unchanged.
    const std::uint32_t mask = reader.readU32(status);
    const std::uint32_t kind = reader.readU32(status);
    if (status < 0) return;
    mask_ = mask;
    kind_ = kind;
}

}  // namespace nQXWOF100
