// A scheduler action supervisor as a task's supervisor map holds it: every supervisor operation does
// nothing, and the action getter answers the working action it owns (or the one a test set, null
// allowed). Failing the getter with a code reports it and answers null.
//
//     qxtest::tFakeSchedulerActionSupervisor scheduler;
//     map.add(7, &scheduler);                       // settings name index 7
//     ... scheduler.action.armedCount(), scheduler.action.events() ...
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/pok/iSchedulerAction.h>
#include <qx/pok/iSchedulerActionSupervisor.h>

#include <cstdint>

namespace qxtest {

class tFakeSchedulerActionSupervisor : public nQXPOK100::iSchedulerActionSupervisor {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    nQXVUX100::tClass* getClass(std::int32_t&) const override { return nullptr; }
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }

    void initialize(nQXVEN100::iPrimitiveSettings*, nQXVEN100::iSupervisorOwner*, tStatus2&) override {}
    void setSettings(nQXVEN100::iPrimitiveSettings*, tStatus2&) override {}
    void link(nQXVEN100::iPrimitiveSupervisorMap&, tStatus2&) override {}
    void reserve(tStatus2&) override {}
    void linkResources(tStatus2&) override {}
    void unlinkResources(tStatus2&) override {}
    void unreserve(tStatus2&) override {}
    void unlink(tStatus2&) override {}
    void control(std::uint32_t, nQXVEN100::iControlParameterBlock*, nQXVEN100::iControlParameterBlock*,
                 tStatus2&) override {}
    void cancel(tStatus2&) override {}
    void abort(tStatus2&) override {}

    nQXPOK100::iSchedulerAction* getSchedulerAction(tStatus2& status) override {
        ++getterCalls;
        if (status.isFatal()) return nullptr;
        if (getterFailure != 0) {
            nQXHLOG100::tStatus2::_setCode(&status, getterFailure, "test", "tFakeSchedulerActionSupervisor", 0,
                                           nullptr);
            return nullptr;
        }
        return answer;
    }

    nQXPOK100::tSchedulerAction action;
    // What the getter answers; the own action unless a test points it elsewhere.
    nQXPOK100::iSchedulerAction* answer = &action;
    std::int32_t getterFailure = 0;
    std::uint32_t getterCalls = 0;
};

}  // namespace qxtest
