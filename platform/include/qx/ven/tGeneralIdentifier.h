// Resource library: the identifier of a resource (a pool or a primitive instance): the device's
// GUID, a resource name and a number. Storage of the name comes from the platform allocator; a name
// that cannot be stored leaves the allocation-failure flag set, which stays set.
//
// It may carry a sub-identifier (attachSubIdentifier), a copy of its own that copies and moves with
// it; equality and the stream form leave it out.
//
// Stream form, in the identifier's place: the GUID's stream form, the name as a narrow string, the
// number as U32. A read that fails leaves the identifier as it was.
#pragma once

#include <qx/ven/iResourceIdentifier.h>
#include <qx/vux/dataReaderWriter.h>
#include <qx/vux/tGUID.h>
#include <qx/vux/tStandardString.h>

#include <cstdint>

namespace nQXVEN100 {

class tGeneralIdentifier : public iResourceIdentifier {
public:
    static void* ___classID;

    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : iResourceIdentifier::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : iResourceIdentifier::___TEXHUNDynamicCast(classID);
    }
    nQXVUX100::tClass* getClass(std::int32_t& status) const override;
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }

    tGeneralIdentifier() : number_(0), sub_(nullptr), failed_(false) {}
    // A name that cannot be stored reports -50352 (unless the status holds an error already).
    tGeneralIdentifier(const nQXVUX100::tGUID& device, const char* name, std::uint32_t number, std::int32_t& status);
    // A copy whose name or sub-identifier cannot be stored, or of an identifier that failed, carries
    // the flag.
    tGeneralIdentifier(const tGeneralIdentifier& other);
    tGeneralIdentifier& operator=(const tGeneralIdentifier& other);
    tGeneralIdentifier(tGeneralIdentifier&& other) noexcept;
    tGeneralIdentifier& operator=(tGeneralIdentifier&& other) noexcept;
    ~tGeneralIdentifier() override;

    // Equal GUIDs, names of equal length and characters, equal numbers.
    bool operator==(const tGeneralIdentifier& other) const;
    bool operator!=(const tGeneralIdentifier& other) const { return !(*this == other); }

    const nQXVUX100::tGUID& getDevice() const { return device_; }
    const char* getName() const { return name_.c_str(); }
    std::size_t getNameLength() const { return name_.size(); }
    std::uint32_t getNumber() const { return number_; }

    void setDevice(const nQXVUX100::tGUID& device) { device_ = device; }
    // Replaces the name. Returns at once when the status holds an error; a name that cannot be stored
    // leaves the old one and reports -50352 (source "tStringIdentifier", line 129).
    void setString(const char* name, nQXHLOG100::tStatus2& status);
    void setNumber(std::uint32_t number) { number_ = number; }

    bool hasAllocationFailed() const { return failed_ || name_.hasAllocationFailed(); }

    // A new identifier with the same GUID, name, number and sub-identifier, or null (-50352 when
    // memory is short).
    nQXVUX100::iCloneable* clone(std::int32_t& status) const override;
    // Mixes the GUID, the name and the number.
    std::uint32_t hash() const override;
    // True exactly for another tGeneralIdentifier that is == to this one.
    bool equals(const iResourceIdentifier* other) const override;
    const iResourceIdentifier* getSubIdentifier() const override { return sub_; }
    void setSubIdentifier(const iResourceIdentifier* sub, nQXHLOG100::tStatus2& status) override;

    void writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const override;
    void readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) override;

private:
    // A copy of sub, or null when it cannot be made (the status says why).
    static iResourceIdentifier* copyOf(const iResourceIdentifier& sub, std::int32_t& status);
    void dropSubIdentifier();

    nQXVUX100::tGUID device_;
    nQXVUX100::tStandardString<char> name_;
    std::uint32_t number_;
    iResourceIdentifier* sub_;  // owned
    bool failed_;
};

}  // namespace nQXVEN100
