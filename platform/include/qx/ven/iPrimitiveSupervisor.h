// Resource library: the interface through which the framework drives every supervisor. The virtual
// operations, in slot order: the two class-identity casts, the class and tObject queries, the
// destructor, then initialize, setSettings, link, reserve, linkResources, unlinkResources,
// unreserve, unlink, control, cancel and abort. The framework serialises nothing: a caller must not
// overlap the operations of one supervisor, except cancel.
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/ven/iControlParameterBlock.h>
#include <qx/ven/iPrimitiveSettings.h>
#include <qx/ven/iPrimitiveSupervisorMap.h>
#include <qx/ven/iSupervisorOwner.h>
#include <qx/vux/tObject.h>

#include <cstdint>

namespace nQXVEN100 {

class iPrimitiveSupervisor : public virtual nQXVUX100::tObject {
public:
    static void* ___classID;

    // Its own identity, else the tObject base's.
    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : tObject::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : tObject::___TEXHUNDynamicCast(classID);
    }
    nQXVUX100::tClass* getClass(std::int32_t& status) const override = 0;
    nQXVUX100::tObject* ___VUXGetTObject() override = 0;
    ~iPrimitiveSupervisor() override = default;

    // Stores the owner and applies the settings.
    virtual void initialize(iPrimitiveSettings* settings, iSupervisorOwner* owner, nQXHLOG100::tStatus2& status) = 0;
    // Takes a copy of settings of the supervisor's own class.
    virtual void setSettings(iPrimitiveSettings* settings, nQXHLOG100::tStatus2& status) = 0;
    // Finds the peer supervisors of the task.
    virtual void link(iPrimitiveSupervisorMap& map, nQXHLOG100::tStatus2& status) = 0;
    virtual void reserve(nQXHLOG100::tStatus2& status) = 0;
    virtual void linkResources(nQXHLOG100::tStatus2& status) = 0;
    virtual void unlinkResources(nQXHLOG100::tStatus2& status) = 0;
    virtual void unreserve(nQXHLOG100::tStatus2& status) = 0;
    virtual void unlink(nQXHLOG100::tStatus2& status) = 0;
    // A control action or a class-specific command, with its input and output blocks (either may be
    // null).
    virtual void control(std::uint32_t action, iControlParameterBlock* in, iControlParameterBlock* out,
                         nQXHLOG100::tStatus2& status) = 0;
    // May come from another thread while a blocking operation runs.
    virtual void cancel(nQXHLOG100::tStatus2& status) = 0;
    virtual void abort(nQXHLOG100::tStatus2& status) = 0;

protected:
    iPrimitiveSupervisor() = default;
    iPrimitiveSupervisor(const iPrimitiveSupervisor&) = default;
    iPrimitiveSupervisor& operator=(const iPrimitiveSupervisor&) = default;
};

}  // namespace nQXVEN100
