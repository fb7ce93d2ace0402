// The identifier of all resources of one device: a device GUID alone. It equals every general
// identifier {GUID, name, number} of that device, whatever the name and number, and every GUID
// identifier of the same GUID, so the driver registers its load-failure pool under it and a
// reservation of any resource of a device that failed to load reaches that pool.
//
// A broker class ("nQXVEXOR100::tKAV_GUIDIdentifier"): created by name, cloned through the broker,
// carried across to the user side in its stream form: U32 count, that many bytes (skipped on
// reading; this side always writes 0), then the GUID.
#pragma once

#include "broker/brokerClass.h"

#include <qx/ven/iResourceIdentifier.h>
#include <qx/vux/tGUID.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tKAV_GUIDIdentifier : public nQXVEN100::iResourceIdentifier {
    QX_BROKER_CLASS(tKAV_GUIDIdentifier, nQXVEN100::iResourceIdentifier)

public:
    tKAV_GUIDIdentifier() = default;  // the all-zero GUID
    explicit tKAV_GUIDIdentifier(const nQXVUX100::tGUID& device) : device_(device) {}
    tKAV_GUIDIdentifier(const tKAV_GUIDIdentifier&) = delete;
    tKAV_GUIDIdentifier& operator=(const tKAV_GUIDIdentifier&) = delete;
    ~tKAV_GUIDIdentifier() override = default;

    const nQXVUX100::tGUID& getDevice() const { return device_; }
    void setDevice(const nQXVUX100::tGUID& device) { device_ = device; }

    // A new instance of the registered class holding the same GUID. Null at once on an error; null
    // with -89000 when the broker gives no instance of this class (the instance, if any, is deleted
    // through its class on a fresh code merged afterwards).
    nQXVUX100::iCloneable* clone(std::int32_t& status) const override;
    // The exclusive or of the GUID's four 32-bit words.
    std::uint32_t hash() const override;
    // True for a general, GUID or device-GUID identifier whose GUID has the same four words.
    bool equals(const nQXVEN100::iResourceIdentifier* other) const override;

    void writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const override;
    // Each skipped byte is read on a fresh code: the first code a skip read reports (the stream's
    // end, as the error -88303 or the warning +52012) ends the skipping and is merged, so a count
    // larger than the stream never runs past its end.
    void readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) override;

    // The four words of a GUID, in the order the stream and the comparison read them.
    static void words(const nQXVUX100::tGUID& guid, std::uint32_t (&out)[4]);

private:
    nQXVUX100::tGUID device_;
};

}  // namespace nQXVEXOR100
