// Supervisor interface library: a status description that names the device by its GUID. It keeps
// the GUID in place and allocates nothing until the store copies it, so it can be built at any level.
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/vux/tGUID.h>

namespace nQXVEN110 {

class tStatus2DescriptionDeviceGUID : public nQXHLOG100::tStatus2Description {
public:
    static void* ___classID;

    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : tStatus2Description::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : tStatus2Description::___TEXHUNDynamicCast(classID);
    }

    tStatus2DescriptionDeviceGUID() = default;  // all-zero GUID
    explicit tStatus2DescriptionDeviceGUID(const nQXVUX100::tGUID& deviceGUID) : deviceGUID_(deviceGUID) {}

    tStatus2Description* clone() const override { return new tStatus2DescriptionDeviceGUID(*this); }
    // "device GUID: {...}", then the reportables of the base.
    std::int32_t describe(char* buffer, std::size_t size) const override { return describeDevice(buffer, size); }

    const nQXVUX100::tGUID& getDeviceGUID() const { return deviceGUID_; }

protected:
    tStatus2DescriptionDeviceGUID(const tStatus2DescriptionDeviceGUID&) = default;

private:
    std::int32_t describeDevice(char* buffer, std::size_t size) const;

    nQXVUX100::tGUID deviceGUID_;
};

}  // namespace nQXVEN110
