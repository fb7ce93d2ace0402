// Resource library: the identifier of a resource (a pool or a primitive instance): the device's
// GUID, a resource name and a number. Storage of the name comes from the platform allocator; a name
// that cannot be stored leaves the allocation-failure flag set, which stays set.
//
// Stream form, in the identifier's place: the GUID's stream form, the name as a narrow string, the
// number as U32. A read that fails leaves the identifier as it was.
#pragma once

#include <qx/vux/dataReaderWriter.h>
#include <qx/vux/tGUID.h>
#include <qx/vux/tStandardString.h>

#include <cstdint>

namespace nQXVEN100 {

class tGeneralIdentifier {
public:
    tGeneralIdentifier() : number_(0), failed_(false) {}
    // A name that cannot be stored reports -50352 (unless the status holds an error already).
    tGeneralIdentifier(const nQXVUX100::tGUID& device, const char* name, std::uint32_t number,
                       std::int32_t& status);
    // A copy whose name cannot be stored, or of an identifier that failed, carries the flag.
    tGeneralIdentifier(const tGeneralIdentifier& other);
    tGeneralIdentifier& operator=(const tGeneralIdentifier& other);
    tGeneralIdentifier(tGeneralIdentifier&& other) noexcept;
    tGeneralIdentifier& operator=(tGeneralIdentifier&& other) noexcept;
    ~tGeneralIdentifier() = default;

    // Equal GUIDs, names of equal length and characters, equal numbers.
    bool operator==(const tGeneralIdentifier& other) const;
    bool operator!=(const tGeneralIdentifier& other) const { return !(*this == other); }

    const nQXVUX100::tGUID& getDevice() const { return device_; }
    const char* getName() const { return name_.c_str(); }
    std::size_t getNameLength() const { return name_.size(); }
    std::uint32_t getNumber() const { return number_; }

    bool hasAllocationFailed() const { return failed_ || name_.hasAllocationFailed(); }

    void writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const;
    void readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status);

private:
    nQXVUX100::tGUID device_;
    nQXVUX100::tStandardString<char> name_;
    std::uint32_t number_;
    bool failed_;
};

}  // namespace nQXVEN100
