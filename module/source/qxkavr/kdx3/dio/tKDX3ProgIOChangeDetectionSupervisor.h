// Change detection as an input stream of a programmable-I/O task: the change-detection primitive is
// reserved from the "ChangeDetectionPrim" pool and published as the task's stream; it reads the line
// values of each change from the readable primitive of a linked digital supervisor, and an optional
// scheduler action is linked to it. Stop raises one is-done event through the owner's event sink
// before the primitive stops; command 256 answers whether changes were missed. Commit, start, stop
// and uncommit take part; every other code but 256 is refused with -50256.
#pragma once

#include "broker/brokerClass.h"
#include "qxlowt/tSingularReserver.h"
#include "qxlowt/tLadderSupervisor.h"
#include "source/qxkavp/kdx3/dio/tKDX3ChangeDetectionPrimitive.h"
#include "source/qxkavr/kdx3/dio/tSchedulerActionChangePeer.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"
#include "source/qxkavr/settings/tKDX3ChangeDetectionSettings.h"

#include <qx/boft/iInputStreamPrimitiveSupervisor.h>
#include <qx/pok/iSchedulerActionSupervisor.h>
#include <qx/ven/iSoftwareEventSink.h>
#include <qx/ven/tGeneralIdentifier.h>
#include <qx/wof/iDigReadablePrimSup.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tKDX3ProgIOChangeDetectionSupervisor
    : public nQXLOWT100::tLadderSupervisor<nQXBOFT100::iInputStreamPrimitiveSupervisor> {
    QX_BROKER_CLASS(tKDX3ProgIOChangeDetectionSupervisor, ::nQXBOFT100::iInputStreamPrimitiveSupervisor)

public:
    using tPrimitive = nQXVEXOP100::tKDX3ChangeDetectionPrimitive;
    using tPool = tSingularResourcePool<tPrimitive*>;

    // The command: whether changes were missed since the last query, as one u32.
    static constexpr std::uint32_t kMissedChangesCommand = 256;

    // Report lines of the source "qxkavr/kdx3/dio/tKDX3ProgIOChangeDetectionSupervisor".
    static constexpr std::uint32_t kNoReadableIndexLine = 121;
    static constexpr std::uint32_t kNoReadableAtLinkResourcesLine = 188;
    static constexpr std::uint32_t kNoReadableAtUnlinkResourcesLine = 219;
    static constexpr std::uint32_t kUnsupportedLine = 314;

    // The settings copy could not store its identifier: -50352.
    static constexpr std::uint32_t kCopyOutOfMemoryLine = 96;

    tKDX3ProgIOChangeDetectionSupervisor();
    // Gives nothing back: unreserve comes first.
    ~tKDX3ProgIOChangeDetectionSupervisor() override = default;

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

    tPrimitive* getPrimitive(nQXHLOG100::tStatus2& status) const;
    tPrimitive* getPrimitive() const { return reserver_.getPrimitive(); }
    const tKDX3ChangeDetectionSettings& getSettings() const { return settings_; }
    nQXLOWT100::tSupStateTracker& getTracker() { return tracker_; }
    nQXWOF100::iDigReadablePrimSup* getReadableSupervisor() const { return readable_; }
    nQXPOK100::iSchedulerActionSupervisor* getSchedulerSupervisor() const { return scheduler_; }
    nQXPOK100::iSchedulerAction* getSchedulerAction() const { return peer_.getAction(); }
    nQXVEN110::iSoftwareEventSink* getEventSink() const { return sink_; }
    bool isSinkAcquired() const { return sinkAcquired_ != 0; }

private:
    void raiseIsDone(nQXHLOG100::tStatus2& status);

    nQXVEN100::iSupervisorOwner* owner_;
    tKDX3ChangeDetectionSettings settings_;
    nQXLOWT100::tSingularReserver<tPrimitive, tPool> reserver_;
    // Holds the scheduler action from link resources to unlink resources.
    tSchedulerActionChangePeer peer_;
    nQXWOF100::iDigReadablePrimSup* readable_;
    nQXPOK100::iSchedulerActionSupervisor* scheduler_;
    nQXVEN100::tGeneralIdentifier identifier_;
    nQXVEN110::iSoftwareEventSink* sink_;
    std::int32_t sinkAcquired_;
};

}  // namespace nQXVEXOR100
