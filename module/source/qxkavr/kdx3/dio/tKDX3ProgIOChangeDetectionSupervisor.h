// Change detection as an input stream of a programmable-I/O task: the change-detection primitive is
// reserved from the "ChangeDetectionPrim" pool and published as the task's stream; it reads the line
// values of each change from the readable primitive of a linked digital supervisor, and an optional
// scheduler action is linked to it. Stop raises one is-done event through the owner's event sink
// before the primitive stops; command 256 answers whether changes were missed. Commit, start, stop
// and uncommit take part; every other code but 256 is refused with -50256.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavr/kdx3/dio/tKDX3ChangeDetectionSupervisorBase.h"

#include <qx/boft/iInputStreamPrimitiveSupervisor.h>
#include <qx/pok/iSchedulerActionSupervisor.h>
#include <qx/ven/iSoftwareEventSink.h>
#include <qx/ven/tGeneralIdentifier.h>
#include <qx/wof/iDigReadablePrimSup.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tKDX3ProgIOChangeDetectionSupervisor
    : public tKDX3ChangeDetectionSupervisorBase<nQXBOFT100::iInputStreamPrimitiveSupervisor> {
    QX_BROKER_CLASS(tKDX3ProgIOChangeDetectionSupervisor, ::nQXBOFT100::iInputStreamPrimitiveSupervisor)

public:
    // The command: whether changes were missed since the last query, as one u32.
    static constexpr std::uint32_t kMissedChangesCommand = 256;

    // Report lines of the source "qxkavr/kdx3/dio/tKDX3ProgIOChangeDetectionSupervisor".
    static constexpr std::uint32_t kNoReadableIndexLine = 121;
    static constexpr std::uint32_t kNoReadableAtLinkResourcesLine = 188;
    static constexpr std::uint32_t kNoReadableAtUnlinkResourcesLine = 219;
    static constexpr std::uint32_t kUnsupportedLine = 314;

    tKDX3ProgIOChangeDetectionSupervisor();

    // Also finds the owner's event sink (none or of another class: -89000, no sink).
    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    nQXHLOG100::tStatus2& status) override;
    // Null or of another class: -89000 without a location, the copy unchanged. A reserved
    // primitive takes the new configuration at its next reserve.
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, nQXHLOG100::tStatus2& status) override;
    void link(nQXVEN100::iPrimitiveSupervisorMap& map, nQXHLOG100::tStatus2& status) override;
    // A failed acquire gives the primitive back; a failed configuration gives it back but keeps the
    // sink acquired until unreserve.
    void reserve(nQXHLOG100::tStatus2& status) override;
    void linkResources(nQXHLOG100::tStatus2& status) override;
    void unlinkResources(nQXHLOG100::tStatus2& status) override;
    void unreserve(nQXHLOG100::tStatus2& status) override;
    void unlink(nQXHLOG100::tStatus2& status) override;
    void control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 nQXHLOG100::tStatus2& status) override;
    // Passes the request to the primitive; may come from another thread while a read blocks.
    void cancel(nQXHLOG100::tStatus2& status) override;
    nQXBOFT100::iInputStream* getStreamPrimitive(nQXHLOG100::tStatus2& status) override;

    using tKDX3ChangeDetectionSupervisorBase::getPrimitive;
    tPrimitive* getPrimitive(nQXHLOG100::tStatus2& status) const;
    nQXWOF100::iDigReadablePrimSup* getReadableSupervisor() const { return readable_; }
    nQXPOK100::iSchedulerActionSupervisor* getSchedulerSupervisor() const { return scheduler_; }
    nQXVEN110::iSoftwareEventSink* getEventSink() const { return sink_; }
    bool isSinkAcquired() const { return sinkAcquired_ != 0; }

private:
    void raiseIsDone(nQXHLOG100::tStatus2& status);

    // The base's peer_ holds the scheduler action from link resources to unlink resources.

    nQXWOF100::iDigReadablePrimSup* readable_;
    nQXPOK100::iSchedulerActionSupervisor* scheduler_;
    nQXVEN100::tGeneralIdentifier identifier_;
    nQXVEN110::iSoftwareEventSink* sink_;
    std::int32_t sinkAcquired_;
};

}  // namespace nQXVEXOR100
