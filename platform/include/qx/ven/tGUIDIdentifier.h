// Resource library: the identifier of a whole device, a device GUID alone. It equals every
// tGeneralIdentifier and tGUIDIdentifier of that device, so unregistering with it removes every
// pool of the device.
#pragma once

#include <qx/ven/iResourceIdentifier.h>
#include <qx/vux/tGUID.h>

namespace nQXVEN100 {

class tGUIDIdentifier : public iResourceIdentifier {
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

    tGUIDIdentifier() = default;  // the all-zero GUID
    explicit tGUIDIdentifier(const nQXVUX100::tGUID& device) : device_(device) {}
    tGUIDIdentifier(const tGUIDIdentifier& other) : tObject(other), device_(other.device_) {}
    tGUIDIdentifier& operator=(const tGUIDIdentifier& other) {
        device_ = other.device_;
        return *this;
    }
    ~tGUIDIdentifier() override = default;

    const nQXVUX100::tGUID& getDevice() const { return device_; }

    // A new identifier of the same GUID, or null (-50352 when memory is short).
    nQXVUX100::iCloneable* clone(std::int32_t& status) const override;
    std::uint32_t hash() const override;
    bool equals(const iResourceIdentifier* other) const override;

    // Stream form: the GUID's.
    void writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const override;
    void readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) override;

private:
    nQXVUX100::tGUID device_;
};

// The exclusive or of the GUID's four 32-bit words (read little-endian).
std::uint32_t hashGUID(const nQXVUX100::tGUID& device);

}  // namespace nQXVEN100
