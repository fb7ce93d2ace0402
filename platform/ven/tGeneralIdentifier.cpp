#include "../statusCodes.h"

#include <qx/ven/tGeneralIdentifier.h>

#include <cstring>
#include <utility>

namespace nQXVEN100 {

tGeneralIdentifier::tGeneralIdentifier(const nQXVUX100::tGUID& device, const char* name, std::uint32_t number,
                                       std::int32_t& status)
    : device_(device), number_(number), failed_(false) {
    if (!name_.assign(name, std::strlen(name)) && status >= 0) status = qxstatus::kOutOfMemory;
}

tGeneralIdentifier::tGeneralIdentifier(const tGeneralIdentifier& other) : tGeneralIdentifier() {
    *this = other;
}

tGeneralIdentifier& tGeneralIdentifier::operator=(const tGeneralIdentifier& other) {
    if (this == &other) return *this;
    device_ = other.device_;
    number_ = other.number_;
    if (!name_.assign(other.name_.c_str(), other.name_.size()) || other.hasAllocationFailed()) failed_ = true;
    return *this;
}

tGeneralIdentifier::tGeneralIdentifier(tGeneralIdentifier&& other) noexcept
    : device_(other.device_), name_(std::move(other.name_)), number_(other.number_), failed_(other.failed_) {}

tGeneralIdentifier& tGeneralIdentifier::operator=(tGeneralIdentifier&& other) noexcept {
    if (this == &other) return *this;
    device_ = other.device_;
    name_ = std::move(other.name_);
    number_ = other.number_;
    failed_ = other.failed_;
    return *this;
}

bool tGeneralIdentifier::operator==(const tGeneralIdentifier& other) const {
    return device_ == other.device_ && number_ == other.number_ && name_.size() == other.name_.size() &&
           std::memcmp(name_.c_str(), other.name_.c_str(), name_.size()) == 0;
}

void tGeneralIdentifier::writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const {
    if (status < 0) return;
    device_.writeExternal(writer, status);
    writer.writeString(name_, status);
    writer.writeU32(number_, status);
}

void tGeneralIdentifier::readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) {
    if (status < 0) return;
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
