// Resource library: the base of every resource identifier. The resource manager keeps a copy (clone)
// of each identifier a pool is registered under and finds the pool of a reservation by asking the
// registered identifier whether it equals the one asked for. An identifier may carry a
// sub-identifier beneath it (a mask of digital lines, say) that the pool's strategy reads; equality
// never looks at it.
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/vux/iCloneableExternalizable.h>

#include <cstdint>

namespace nQXVEN100 {

class iResourceIdentifier : public virtual nQXVUX100::iCloneableExternalizable {
public:
    static void* ___classID;

    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : iCloneableExternalizable::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : iCloneableExternalizable::___TEXHUNDynamicCast(classID);
    }

    virtual std::uint32_t hash() const = 0;
    // Whether this identifier names the resource the other one names; false for null.
    virtual bool equals(const iResourceIdentifier* other) const = 0;

    // The identifier attached beneath this one, or null. The library's identifiers that take one
    // (tGeneralIdentifier) keep their own copy; every other identifier has none.
    virtual const iResourceIdentifier* getSubIdentifier() const { return nullptr; }
    // Replaces the sub-identifier by a copy of sub (null detaches it). Returns at once on an error;
    // an identifier that takes none reports -50150.
    virtual void setSubIdentifier(const iResourceIdentifier* sub, nQXHLOG100::tStatus2& status);
};

// The library's sub-identifier routine: attaches a copy of sub beneath the identifier. Returns at once
// when the status holds an error; a copy that cannot be made reports -50352.
void attachSubIdentifier(iResourceIdentifier& identifier, const iResourceIdentifier& sub,
                         nQXHLOG100::tStatus2& status);

}  // namespace nQXVEN100
