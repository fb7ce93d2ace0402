// A readable digital supervisor as a task's supervisor map holds it: every supervisor operation does
// nothing, and getReadablePrimitive answers the readable primitive it was given (null allowed),
// counting its calls.
//
//     qxtest::tFakeReadableSupervisor readable(&source);
//     map.add(3, &readable);                        // settings name index 3
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/ven/iPrimitiveSupervisor.h>
#include <qx/wof/iDigReadablePrimSup.h>

#include <cstdint>

namespace qxtest {

// Stands in for a supervisor that offers two interfaces at once, the general supervisor and the
// readable digital one. A caller holding either interface can reach the other through the dynamic
// cast, then ask for the readable primitive. The lifecycle calls leave the status untouched and
// keep no state, so they may come in any order.
class tFakeReadableSupervisor : public nQXVEN100::iPrimitiveSupervisor, public nQXWOF100::iDigReadablePrimSup {
public:
    // Both bases bring their own cast, so this override joins them: the readable interface is
    // tried first, and the supervisor's cast decides only when that finds nothing.
    void* ___TEXHUNDynamicCast(void* const* classID) override {
        if (void* found = iDigReadablePrimSup::___TEXHUNDynamicCast(classID)) return found;
        return iPrimitiveSupervisor::___TEXHUNDynamicCast(classID);
    }
    // Keeps the same search order as the non-const cast, so both find the same interface for a
    // class ID.
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        if (const void* found = iDigReadablePrimSup::___TEXHUNDynamicCast(classID)) return found;
        return iPrimitiveSupervisor::___TEXHUNDynamicCast(classID);
    }

    using tStatus2 = nQXHLOG100::tStatus2;

    explicit tFakeReadableSupervisor(nQXWOF100::iDigReadablePrim* readable = nullptr) : readable_(readable) {}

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

    nQXWOF100::iDigReadablePrim* getReadablePrimitive(tStatus2& status) override {
        // Counted before the status is checked, so calls that arrive with a fatal status and get
        // null are included.
        ++getterCalls;
        return status.isFatal() ? nullptr : readable_;
    }

    std::uint32_t getterCalls = 0;

private:
    // Not owned: the primitive must outlive every use made of it through this supervisor.
    nQXWOF100::iDigReadablePrim* readable_;
};

}  // namespace qxtest
