// The framework's software-event sink as an object a supervisor owner hands out under the sink key,
// without the test framework (benchmarks and the demo use it; tests use tCheckingSink).
#pragma once

#include <qx/ven/iSoftwareEventSink.h>
#include <qx/vux/tObject.h>

namespace qxtest {

class tSinkObject : public nQXVEN110::tSoftwareEventSink, public virtual nQXVUX100::tObject {
public:
    void* ___TEXHUNDynamicCast(void* const* classID) override {
        if (classID == &nQXVEN110::iSoftwareEventSink::___classID)
            return static_cast<nQXVEN110::iSoftwareEventSink*>(this);
        return tObject::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        if (classID == &nQXVEN110::iSoftwareEventSink::___classID)
            return static_cast<const nQXVEN110::iSoftwareEventSink*>(this);
        return tObject::___TEXHUNDynamicCast(classID);
    }
    nQXVUX100::tClass* getClass(std::int32_t&) const override { return nullptr; }
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }
};

}  // namespace qxtest
