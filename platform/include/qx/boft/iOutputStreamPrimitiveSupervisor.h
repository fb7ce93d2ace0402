// Stream library: a supervisor whose primitive is an output stream. The stream library finds the stream
// of a task through it.
#pragma once

#include <qx/boft/iOutputStream.h>
#include <qx/hlog/tStatus2.h>
#include <qx/ven/iPrimitiveSupervisor.h>

namespace nQXBOFT100 {

class iOutputStreamPrimitiveSupervisor : public nQXVEN100::iPrimitiveSupervisor {
public:
    static void* ___classID;

    // Its own identity, else the supervisor interface's. A derived class that does not know an
    // identity asks this, by name, as its last step.
    void* ___TEXHUNCast(void* const* classID) {
        return classID == &___classID ? this : nQXVEN100::iPrimitiveSupervisor::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNCast(void* const* classID) const {
        return classID == &___classID ? this : nQXVEN100::iPrimitiveSupervisor::___TEXHUNDynamicCast(classID);
    }
    void* ___TEXHUNDynamicCast(void* const* classID) override { return ___TEXHUNCast(classID); }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override { return ___TEXHUNCast(classID); }
    ~iOutputStreamPrimitiveSupervisor() override = default;

    // The supervisor's stream, or null when it has none.
    virtual iOutputStream* getStreamPrimitive(nQXHLOG100::tStatus2& status) = 0;

protected:
    iOutputStreamPrimitiveSupervisor() = default;
};

}  // namespace nQXBOFT100
