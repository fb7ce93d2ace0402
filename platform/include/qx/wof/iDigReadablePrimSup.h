// Digital resource library: a supervisor whose primitive can be read by another task's primitive.
// The programmable-I/O change detection finds it in the task's supervisor map by this class identity
// and hands its readable primitive to the change-detection primitive.
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/ven/iPrimitiveSupervisor.h>
#include <qx/wof/iDigReadablePrim.h>

namespace nQXWOF100 {

class iDigReadablePrimSup : public nQXVEN100::iPrimitiveSupervisor {
public:
    static inline void* ___classID = nullptr;

    // Its own identity, else the supervisor interface's.
    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : nQXVEN100::iPrimitiveSupervisor::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : nQXVEN100::iPrimitiveSupervisor::___TEXHUNDynamicCast(classID);
    }
    ~iDigReadablePrimSup() override = default;

    // The object the line values are read from, or null (null also when the status holds an error).
    virtual iDigReadablePrim* getReadablePrimitive(nQXHLOG100::tStatus2& status) = 0;

protected:
    iDigReadablePrimSup() = default;
};

}  // namespace nQXWOF100
