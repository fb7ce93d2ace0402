// Object broker: the union of iCloneable and iExternalizable, both shared virtual bases.
#pragma once

#include <qx/vux/iCloneable.h>
#include <qx/vux/iExternalizable.h>

namespace nQXVUX100 {

// Answers class-identity casts across both interfaces, trying the iCloneable branch first and the
// iExternalizable branch only when that gives null.
class iCloneableExternalizable : public virtual iCloneable, public virtual iExternalizable {
public:
    static void* ___classID;

    // Both bases override this cast of their shared tObject, so without an override here there is
    // no unique final overrider.
    void* ___TEXHUNDynamicCast(void* const* classID) override {
        if (classID == &___classID) return this;
        // tObject's own identity already matches in this branch; the other would give the same
        // address.
        if (void* found = iCloneable::___TEXHUNDynamicCast(classID)) return found;
        return iExternalizable::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        if (classID == &___classID) return this;
        if (const void* found = iCloneable::___TEXHUNDynamicCast(classID)) return found;
        return iExternalizable::___TEXHUNDynamicCast(classID);
    }
};

}  // namespace nQXVUX100
