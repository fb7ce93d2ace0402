// Scheduler library: the supervisor of a scheduler action. Timing and change-detection supervisors
// find it in the task's supervisor map by its class identity and take its action, which they hand to
// their primitive as the event callback.
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/pok/iSchedulerAction.h>
#include <qx/ven/iPrimitiveSupervisor.h>

namespace nQXPOK100 {

class iSchedulerActionSupervisor : public nQXVEN100::iPrimitiveSupervisor {
public:
    static void* ___classID;

    // Its own identity, else the supervisor interface's.
    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : nQXVEN100::iPrimitiveSupervisor::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : nQXVEN100::iPrimitiveSupervisor::___TEXHUNDynamicCast(classID);
    }
    ~iSchedulerActionSupervisor() override = default;

    // The supervisor's action, or null (null also when the status holds an error).
    virtual iSchedulerAction* getSchedulerAction(nQXHLOG100::tStatus2& status) = 0;

protected:
    iSchedulerActionSupervisor() = default;
};

}  // namespace nQXPOK100
