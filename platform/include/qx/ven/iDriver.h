// Resource library: the interface through which the framework drives a device's driver: one
// initialize that binds it to a device, then any number of control operations, each with an
// operation code and an input and an output parameter block (either may be null).
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/ven/iControlParameterBlock.h>
#include <qx/vux/tGUID.h>
#include <qx/vux/tObject.h>

#include <cstdint>

namespace nQXVEN100 {

class iDriver : public virtual nQXVUX100::tObject {
public:
    static void* ___classID;

    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : tObject::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : tObject::___TEXHUNDynamicCast(classID);
    }
    nQXVUX100::tClass* getClass(std::int32_t& status) const override = 0;
    nQXVUX100::tObject* ___VUXGetTObject() override = 0;
    ~iDriver() override = default;

    virtual void initialize(const nQXVUX100::tGUID& identity, std::int32_t deviceNumber,
                            nQXHLOG100::tStatus2& status) = 0;
    virtual void control(std::uint32_t operation, iControlParameterBlock* in, iControlParameterBlock* out,
                         nQXHLOG100::tStatus2& status) = 0;

protected:
    iDriver() = default;
    iDriver(const iDriver&) = default;
    iDriver& operator=(const iDriver&) = default;
};

}  // namespace nQXVEN100
