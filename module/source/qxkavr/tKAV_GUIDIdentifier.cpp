/*
 * Compares, hashes and streams an identifier by its device GUID alone. For a comparison, guidOf
 * finds the GUID inside the other identifier, whichever of three classes it has, and words splits
 * both GUIDs into four 32-bit words; hash combines the same words, so device identifiers that are
 * equal hash alike.
 */
#include "source/qxkavr/tKAV_GUIDIdentifier.h"

#include "source/qxkavr/identifierClone.h"

#include "broker/classRegistration.h"
#include "qxquarl/status/tMergeRule.h"

#include <qx/ven/tGUIDIdentifier.h>
#include <qx/ven/tGeneralIdentifier.h>

#include <cstring>

namespace nQXVEXOR100 {
namespace {

// The result points into other and lives no longer than it does; null means a class without a
// known GUID. other itself must not be null, which equals checks first.
const nQXVUX100::tGUID* guidOf(const nQXVEN100::iResourceIdentifier* other) {
    if (const void* general = other->___TEXHUNDynamicCast(&nQXVEN100::tGeneralIdentifier::___classID))
        return &static_cast<const nQXVEN100::tGeneralIdentifier*>(general)->getDevice();
    if (const void* own = other->___TEXHUNDynamicCast(&tKAV_GUIDIdentifier::___classID))
        return &static_cast<const tKAV_GUIDIdentifier*>(own)->getDevice();
    if (const void* plain = other->___TEXHUNDynamicCast(&nQXVEN100::tGUIDIdentifier::___classID))
        return &static_cast<const nQXVEN100::tGUIDIdentifier*>(plain)->getDevice();
    return nullptr;
}

void merge(std::int32_t& status, std::int32_t code) {
    if (nQXQuarl000::mayStoreCode(status, code)) status = code;
}

}  // namespace

void tKAV_GUIDIdentifier::words(const nQXVUX100::tGUID& guid, std::uint32_t (&out)[4]) {
    // out is a reference to an array, so sizeof gives 16 bytes, the whole GUID, and not the size
    // of a pointer.
    std::memcpy(out, guid.getBytes(), sizeof out);
}

nQXVUX100::iCloneable* tKAV_GUIDIdentifier::clone(std::int32_t& status) const {
    return nIdentifierClone::cloneRegistered(*this, status,
                                             [&](tKAV_GUIDIdentifier& copy) { copy.device_ = device_; });
}

std::uint32_t tKAV_GUIDIdentifier::hash() const {
    std::uint32_t w[4];
    words(device_, w);
    // Words 1, 2, 4 and 8 give 15, and so does any other order of them, so equal hashes still need
    // equals to decide.
    return w[0] ^ w[1] ^ w[2] ^ w[3];
}

bool tKAV_GUIDIdentifier::equals(const nQXVEN100::iResourceIdentifier* other) const {
    if (other == nullptr) return false;
    const nQXVUX100::tGUID* theirs = guidOf(other);
    if (theirs == nullptr) return false;
    std::uint32_t a[4];
    std::uint32_t b[4];
    words(device_, a);
    words(*theirs, b);
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

void tKAV_GUIDIdentifier::writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const {
    if (status < 0) return;
    writer.writeU32(0, status);
    device_.writeExternal(writer, status);
}

void tKAV_GUIDIdentifier::readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) {
    if (status < 0) return;
    const std::uint32_t count = reader.readU32(status);
    for (std::uint32_t i = 0; i < count && status >= 0; ++i) {
        std::int32_t skip = 0;
        reader.readU8(skip);
        // Tested against 0 and not for a negative code, because a warning must stop the loop too.
        // With a count of 3 and one byte left, the second read reports the end and the third is
        // not tried.
        if (skip != 0) {
            merge(status, skip);
            break;
        }
    }
    device_.readExternal(reader, status);
}

}  // namespace nQXVEXOR100

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tKAV_GUIDIdentifier)
