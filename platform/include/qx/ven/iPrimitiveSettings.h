// Resource library: the interface of every primitive's settings object.
#pragma once

#include <qx/vux/iCloneableExternalizable.h>

#include <cstdint>

namespace nQXVEN100 {

class iPrimitiveSettings : public nQXVUX100::iCloneableExternalizable {
public:
    static void* ___classID;

    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : iCloneableExternalizable::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : iCloneableExternalizable::___TEXHUNDynamicCast(classID);
    }

    // The library's settings state: a word of options the framework keeps with every settings
    // object. Settings classes carry it and never interpret it.
    virtual std::uint32_t getFrameworkOptions() const = 0;
    virtual void setFrameworkOptions(std::uint32_t options) = 0;
};

}  // namespace nQXVEN100
