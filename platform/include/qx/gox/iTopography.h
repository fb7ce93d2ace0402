// Routing library: a topography object gives the library the route graph of one family and bus
// flavour; the reference-counting form builds the graph on the first reference and frees it with
// the last. Objects are created through the broker by the class name a routing device node carries.
#pragma once

#include <qx/vux/iCloneableExternalizable.h>

#include <cstdint>

namespace nQXGOX210 {

struct tGraph;

class iTopography : public virtual nQXVUX100::iCloneableExternalizable {
public:
    static void* ___classID;

    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : iCloneableExternalizable::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : iCloneableExternalizable::___TEXHUNDynamicCast(classID);
    }

    // The graph; valid only while the caller holds a reference.
    virtual const tGraph* getTopography() const = 0;
};

}  // namespace nQXGOX210

namespace nQXGOX230 {

class iReferenceCountingTopography : public virtual nQXGOX210::iTopography {
public:
    static void* ___classID;

    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : iTopography::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : iTopography::___TEXHUNDynamicCast(classID);
    }

    virtual void addReference(std::int32_t& code) = 0;
    virtual void releaseReference(std::int32_t& code) = 0;
};

}  // namespace nQXGOX230
