/*
 * Copies and streams the number together with the chosen index, but compares the number alone. A
 * choice made by a pool therefore survives cloning and streaming without changing which
 * identifiers are equal.
 */
#include "source/qxkavr/tMutableNumberIdentifier.h"

#include "broker/classRegistration.h"
#include "source/qxkavr/identifierClone.h"

namespace nQXVEXOR100 {
nQXVUX100::iCloneable* tMutableNumberIdentifier::clone(std::int32_t& status) const {
    return nIdentifierClone::cloneRegistered(*this, status, [&](tMutableNumberIdentifier& copy) {
        copy.number_ = number_;
        copy.chosenIndex_ = chosenIndex_;
    });
}

bool tMutableNumberIdentifier::equals(const nQXVEN100::iResourceIdentifier* other) const {
    if (other == nullptr) return false;
    // Another class gives null and so is unequal, even with the same number. Among this class {3,
    // 0} equals {3, 5} but not {4, 0}.
    const void* found = other->___TEXHUNDynamicCast(&___classID);
    return found != nullptr && static_cast<const tMutableNumberIdentifier*>(found)->number_ == number_;
}

void tMutableNumberIdentifier::writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const {
    if (status < 0) return;
    // readExternal takes the values in this same order; swapping one side alone would exchange
    // number and index.
    writer.writeI32(number_, status);
    writer.writeI32(chosenIndex_, status);
}

void tMutableNumberIdentifier::readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) {
    if (status < 0) return;
    number_ = reader.readI32(status);
    chosenIndex_ = reader.readI32(status);
}

}  // namespace nQXVEXOR100

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tMutableNumberIdentifier)
