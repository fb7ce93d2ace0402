// Object broker: an object that can make a new instance of its own class with the same content.
#pragma once

#include <qx/vux/tObject.h>

namespace nQXVUX100 {

class iCloneable : public virtual tObject {
public:
    static void* ___classID;

    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : tObject::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : tObject::___TEXHUNDynamicCast(classID);
    }

    // A new instance, created through the broker, or null with the reason in the status.
    virtual iCloneable* clone(std::int32_t& status) const = 0;
};

}  // namespace nQXVUX100
