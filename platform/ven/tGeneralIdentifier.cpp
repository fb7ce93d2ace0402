/*
 * Identifies a resource by device, name and number, with an optional sub-identifier that it owns.
 * Sub-identifiers are cloned on the way in and on copying, and handed over on moving, so no two
 * identifiers share one. Equality, hash and stream form use the first three parts and leave the
 * sub-identifier out. Copying cannot return a status, so a failed allocation is remembered in
 * failed_, which clone turns into an error.
 */
#include "../statusCodes.h"
#include "../vux/libraryClass.h"
#include "report.h"

#include <qx/ven/tGeneralIdentifier.h>
#include <qx/ven/tGUIDIdentifier.h>

#include <cstring>
#include <utility>

namespace nQXVEN100 {

void* tGeneralIdentifier::___classID = nullptr;

namespace {
nQXVUX100::tClass* ownClass() {
    return nQXVUX100::detail::libraryClass<tGeneralIdentifier>("nQXVEN100::tGeneralIdentifier");
}
}  // namespace

// name must not be null, as strlen reads it at once. An error already in status is kept, though
// the name is still assigned.
tGeneralIdentifier::tGeneralIdentifier(const nQXVUX100::tGUID& device, const char* name, std::uint32_t number,
                                       std::int32_t& status)
    : device_(device), number_(number), sub_(nullptr), failed_(false) {
    if (!name_.assign(name, std::strlen(name)) && status >= 0) status = qxstatus::kOutOfMemory;
}

// Starts from an empty object, since the assignment deletes the old sub_ and needs it to be null
// or valid.
tGeneralIdentifier::tGeneralIdentifier(const tGeneralIdentifier& other) : tGeneralIdentifier() { *this = other; }

tGeneralIdentifier& tGeneralIdentifier::operator=(const tGeneralIdentifier& other) {
    if (this == &other) return *this;
    device_ = other.device_;
    number_ = other.number_;
    // failed_ is only ever raised here: copying from a failed source marks the copy too, and a
    // later good copy does not clear the mark.
    if (!name_.assign(other.name_.c_str(), other.name_.size()) || other.hasAllocationFailed()) failed_ = true;
    dropSubIdentifier();
    if (other.sub_ != nullptr) {
        // The code is dropped, as an operator has no way to return it; failed_ carries the fact of
        // the failure.
        std::int32_t status = 0;
        sub_ = copyOf(*other.sub_, status);
        if (sub_ == nullptr) failed_ = true;
    }
    return *this;
}

tGeneralIdentifier::tGeneralIdentifier(tGeneralIdentifier&& other) noexcept
    : tObject(other), device_(other.device_), name_(std::move(other.name_)), number_(other.number_), sub_(other.sub_),
      failed_(other.failed_) {
    // Ownership has moved; without this both destructors would delete the same sub-identifier.
    other.sub_ = nullptr;
}

tGeneralIdentifier& tGeneralIdentifier::operator=(tGeneralIdentifier&& other) noexcept {
    // On self-assignment the steps below would delete sub_ and then lose it.
    if (this == &other) return *this;
    device_ = other.device_;
    name_ = std::move(other.name_);
    number_ = other.number_;
    dropSubIdentifier();
    sub_ = other.sub_;
    other.sub_ = nullptr;
    failed_ = other.failed_;
    return *this;
}

tGeneralIdentifier::~tGeneralIdentifier() { dropSubIdentifier(); }

bool tGeneralIdentifier::operator==(const tGeneralIdentifier& other) const {
    // Sizes are compared first, so memcmp stays within both names.
    return device_ == other.device_ && number_ == other.number_ && name_.size() == other.name_.size() &&
           std::memcmp(name_.c_str(), other.name_.c_str(), name_.size()) == 0;
}

void tGeneralIdentifier::setString(const char* name, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (name == nullptr) {
        detail::reportError(status, qxstatus::kNullArgument, "tStringIdentifier", 121);
        return;
    }
    if (!name_.assign(name, std::strlen(name)))
        detail::reportError(status, qxstatus::kOutOfMemory, "tStringIdentifier", 129);
}

nQXVUX100::tClass* tGeneralIdentifier::getClass(std::int32_t& status) const {
    return nQXVUX100::detail::classOf(*this, ownClass(), status);
}

nQXVUX100::iCloneable* tGeneralIdentifier::clone(std::int32_t& status) const {
    nQXVUX100::tObject* object = ownClass()->newInstance(status);
    if (object == nullptr) return nullptr;
    // The cast gives the full type back from the tObject that newInstance returned, so that the
    // assignment can copy the private parts.
    auto* copy = static_cast<tGeneralIdentifier*>(object->___TEXHUNDynamicCast(&___classID));
    *copy = *this;
    // The copy is deleted rather than returned with a cut name or a lost sub-identifier.
    if (copy->hasAllocationFailed()) {
        delete object;
        if (status >= 0) status = qxstatus::kOutOfMemory;
        return nullptr;
    }
    return copy;
}

// Built from the same parts as operator==, so equal identifiers hash alike. With a starting value
// of 2 and the name "ab": 2 * 31 + 97 = 159, then 159 * 31 + 98 = 5027. Larger results wrap at 32
// bits.
std::uint32_t tGeneralIdentifier::hash() const {
    std::uint32_t hash = hashGUID(device_) ^ number_;
    for (std::size_t i = 0; i < name_.size(); ++i) hash = hash * 31u + static_cast<std::uint8_t>(name_.c_str()[i]);
    return hash;
}

bool tGeneralIdentifier::equals(const iResourceIdentifier* other) const {
    if (other == nullptr) return false;
    const void* general = other->___TEXHUNDynamicCast(&___classID);
    return general != nullptr && *static_cast<const tGeneralIdentifier*>(general) == *this;
}

// Returns a clone that the caller owns, or null with status negative in every case.
iResourceIdentifier* tGeneralIdentifier::copyOf(const iResourceIdentifier& sub, std::int32_t& status) {
    nQXVUX100::iCloneable* copy = sub.clone(status);
    if (copy == nullptr) {
        if (status >= 0) status = qxstatus::kOutOfMemory;
        return nullptr;
    }
    // The clone arrives as an iCloneable; the class cast finds its iResourceIdentifier part, or
    // null if it has none.
    void* identifier = copy->___TEXHUNDynamicCast(&iResourceIdentifier::___classID);
    if (identifier == nullptr) {
        delete copy;
        if (status >= 0) status = qxstatus::kCastFailed;
        return nullptr;
    }
    return static_cast<iResourceIdentifier*>(identifier);
}

void tGeneralIdentifier::dropSubIdentifier() {
    delete sub_;
    sub_ = nullptr;
}

// Stores a clone, so the caller keeps its own object; null detaches the present one.
void tGeneralIdentifier::setSubIdentifier(const iResourceIdentifier* sub, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    iResourceIdentifier* copy = nullptr;
    if (sub != nullptr) {
        // A separate code starts at 0, so a warning in status cannot mix with the clone's result.
        // copyOf leaves it negative on failure, which reportError needs in order to store it.
        std::int32_t code = 0;
        copy = copyOf(*sub, code);
        if (copy == nullptr) {
            detail::reportError(status, code, "ven/tGeneralIdentifier", 118);
            return;
        }
    }
    // Dropped only after the clone succeeded: a failure leaves the old sub-identifier attached.
    dropSubIdentifier();
    sub_ = copy;
}

// Stream form: GUID, name, U32 number. readExternal must take them in this order.
void tGeneralIdentifier::writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const {
    if (status < 0) return;
    device_.writeExternal(writer, status);
    writer.writeString(name_, status);
    writer.writeU32(number_, status);
}

void tGeneralIdentifier::readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) {
    if (status < 0) return;
    // Read into locals and stored only when all three parts arrived, so a stream that ends early
    // leaves this identifier unchanged. The sub-identifier stays as it was.
    nQXVUX100::tGUID device = device_;
    device.readExternal(reader, status);
    nQXVUX100::tStandardString<char> name = reader.readString(status);
    const std::uint32_t number = reader.readU32(status);
    if (status < 0) return;
    device_ = device;
    name_ = std::move(name);
    number_ = number;
}

}  // namespace nQXVEN100
