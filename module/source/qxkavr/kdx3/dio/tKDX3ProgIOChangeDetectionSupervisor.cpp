/*
 * Runs change detection on samples that another supervisor's readable primitive supplies. link
 * finds that supervisor and an optional scheduler supervisor by index, reserve takes the
 * change-detection primitive and the owner's event sink if there is one, and linkResources
 * connects the primitive to what the found supervisors hand out. control then runs the actions and
 * signals the end of the task on stop. linkResources needs both link and reserve before it;
 * unlinkResources, unreserve and unlink take the steps back.
 */
#include "source/qxkavr/kdx3/dio/tKDX3ProgIOChangeDetectionSupervisor.h"

#include "broker/classRegistration.h"
#include "qxlowt/tActionTransitionScope.h"
#include "qxlowt/tAutoController.h"
#include "qxlowt/settingsCast.h"
#include "qxlowt/toolboxReports.h"
#include "source/qxkavr/softwareEventSinkUser.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/ven/tSoftwareAction.h>

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tKDX3ProgIOChangeDetectionSupervisor)

namespace nQXVEXOR100 {

namespace {

using nQXHLOG100::tStatus2;
using namespace nQXLOWT100;
namespace nCode = nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("qxkavr/kdx3/dio/tKDX3ProgIOChangeDetectionSupervisor");

}  // namespace

// Null pointers stand for not found or not linked yet, and sinkAcquired_ at 0 keeps stop and
// unreserve away from the sink until reserve has acquired it.
tKDX3ProgIOChangeDetectionSupervisor::tKDX3ProgIOChangeDetectionSupervisor()
    : readable_(nullptr), scheduler_(nullptr), identifier_(), sink_(nullptr), sinkAcquired_(0) {}

void tKDX3ProgIOChangeDetectionSupervisor::initialize(nQXVEN100::iPrimitiveSettings* settings,
                                                      nQXVEN100::iSupervisorOwner* owner, tStatus2& status) {
    initializeOwned(owner, status, [&] {
        // A mismatched sink class carries no location.
        sink_ = nSoftwareEventSinkUser::find(owner, tCastFailure::kReplace, status);
        // Returns at once if the sink lookup was fatal, so the settings then stay as constructed.
        setSettings(settings, status);
    });
}

// A held primitive is not told of new settings: the configuration reaches it in reserve, so a
// change made later waits for the next reservation.
void tKDX3ProgIOChangeDetectionSupervisor::setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) {
    if (status.isFatal()) return;
    // Of another class: -89000, and the copy stays.
    if (const auto* found = settingsAs<tKDX3ChangeDetectionSettings>(settings, tCastFailure::kReplace, status))
        settings_ = *found;
    // The reserver is given this second copy, not the one inside settings_. After a failed cast it
    // is merely refreshed from the settings kept.
    identifier_ = settings_.params.identifier;
    std::int32_t copied = 0;
    settings_.checkAllocation(copied);
    // The two copies can fail separately, so both are asked; either failure gives the same report.
    if (copied < 0 || identifier_.hasAllocationFailed())
        kSource.report(status, nCode::kOutOfMemory, kCopyOutOfMemoryLine);
    if (status.isNotFatal()) reserver_.setIdentifier(&identifier_);
}

void tKDX3ProgIOChangeDetectionSupervisor::link(nQXVEN100::iPrimitiveSupervisorMap& map, tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionLink, status);
    if (status.isFatal()) return;

    const std::uint32_t readableIndex = settings_.params.readableSupervisorIndex;
    // The readable is mandatory, so a missing index is an error. The code still goes on to the
    // scheduler part, which then clears scheduler_ if it has an index.
    if (readableIndex == kNoIndex) {
        kSource.report(status, nCode::kInvalidArgument, kNoReadableIndexLine);
    } else {
        nQXVEN100::iPrimitiveSupervisor* found = map.lookup(readableIndex, status);
        // Cleared whatever the lookup said, so a failed one leaves no earlier supervisor in place.
        readable_ = nullptr;
        if (status.isNotFatal()) {
            void* typed =
                found != nullptr ? found->___TEXHUNDynamicCast(&nQXWOF100::iDigReadablePrimSup::___classID) : nullptr;
            // An empty lookup result and a supervisor of another class end in the same cast
            // failure, with readable_ null.
            if (typed == nullptr) reportCastFailure(tCastFailure::kReplace, status);
            readable_ = static_cast<nQXWOF100::iDigReadablePrimSup*>(typed);
        }
    }

    const std::uint32_t schedulerIndex = settings_.params.schedulerSupervisorIndex;
    // Unlike the readable, the scheduler is optional: having no index adds no error.
    if (schedulerIndex == kNoIndex) return;
    scheduler_ = nullptr;
    if (status.isFatal()) return;
    nQXVEN100::iPrimitiveSupervisor* found = map.lookup(schedulerIndex, status);
    if (status.isFatal()) return;
    void* typed =
        found != nullptr ? found->___TEXHUNDynamicCast(&nQXPOK100::iSchedulerActionSupervisor::___classID) : nullptr;
    if (typed == nullptr) reportCastFailure(tCastFailure::kReplace, status);
    scheduler_ = static_cast<nQXPOK100::iSchedulerActionSupervisor*>(typed);
}

void tKDX3ProgIOChangeDetectionSupervisor::reserve(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionReserve, status);
    reserver_.reserveResource(status);
    if (status.isFatal()) return;
    // An owner without a sink is allowed; the task then runs without a done event.
    if (sink_ != nullptr) {
        sink_->acquire(1, status);
        if (status.isFatal()) {
            // A reserve that fails keeps nothing: the primitive goes back at once.
            tStatus2 local;
            reserver_.releaseResource(local);
            status.assign(local);
            return;
        }
        // Set only after a successful acquire, so that each release answers one acquire.
        sinkAcquired_ = 1;
    }
    tPrimitive* primitive = reserver_.getPrimitive();
    if (primitive == nullptr) return;
    primitive->setSettings(settings_.config, status);
    if (status.isNotFatal()) return;
    tStatus2 local;
    reserver_.releaseResource(local);
    status.assign(local);
}

// link kept only the supervisors; the readable primitive and the scheduler action are fetched from
// them here. Without a reserved primitive nothing is connected, though the peer still takes the
// action.
void tKDX3ProgIOChangeDetectionSupervisor::linkResources(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionLinkResources, status);
    tPrimitive* primitive = reserver_.getPrimitive();
    if (readable_ == nullptr) {
        kSource.report(status, nCode::kInvalidArgument, kNoReadableAtLinkResourcesLine);
    } else {
        nQXWOF100::iDigReadablePrim* readable = readable_->getReadablePrimitive(status);
        if (primitive != nullptr) primitive->setSampleSource(readable, status);
    }
    if (scheduler_ != nullptr) {
        // The peer gets its action before the primitive gets the peer, so the primitive is never
        // handed a peer still waiting for it; unlinkResources goes the other way round.
        peer_.setAction(scheduler_->getSchedulerAction(status));
        if (primitive != nullptr) primitive->setLinkedPrimitive(peer_.asPeer(), status);
    }
}

void tKDX3ProgIOChangeDetectionSupervisor::unlinkResources(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionUnlinkResources, status);
    tPrimitive* primitive = reserver_.getPrimitive();
    if (readable_ == nullptr) {
        kSource.report(status, nCode::kInvalidArgument, kNoReadableAtUnlinkResourcesLine);
    } else {
        // Only the status of this call matters here; the primitive it returns is not needed to
        // disconnect.
        readable_->getReadablePrimitive(status);
        if (primitive != nullptr) primitive->setSampleSource(nullptr, status);
    }
    // The primitive lets go of the peer before the peer lets go of the action.
    if (primitive != nullptr) primitive->setLinkedPrimitive(nullptr, status);
    peer_.setAction(nullptr);
}

void tKDX3ProgIOChangeDetectionSupervisor::unreserve(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionUnreserve, status);
    if (status.isNotFatal() && reserver_.getPrimitive() != nullptr) {
        tStatus2 local;
        reserver_.releaseResource(local);
        status.assign(local);
    }
    // Tests the flag and not the primitive, so the sink goes back even when no primitive is held,
    // and a second unreserve does not release it twice.
    if (sinkAcquired_ == 1) {
        // A fresh status keeps an error from the primitive's release out of the sink's.
        tStatus2 local;
        sink_->release(1, local);
        status.assign(local);
        sinkAcquired_ = 0;
    }
}

void tKDX3ProgIOChangeDetectionSupervisor::unlink(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionUnlink, status);
    // Neither supervisor is owned, so the pointers are just forgotten.
    readable_ = nullptr;
    scheduler_ = nullptr;
}

void tKDX3ProgIOChangeDetectionSupervisor::raiseIsDone(tStatus2& status) {
    tStatus2 local;
    {
        // The event works on local and is destroyed at the closing brace, before local is merged
        // into the caller's status.
        nQXVEN110::tSoftwareActionForIsDoneEvent event(local);
        if (sink_ != nullptr) sink_->handleEvent(event, local);
    }
    status.assign(local);
}

void tKDX3ProgIOChangeDetectionSupervisor::control(std::uint32_t code, nQXVEN100::iControlParameterBlock*,
                                                   nQXVEN100::iControlParameterBlock* out, tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, isControlAction(code) ? code : kActionCommand, status);
    if (status.isFatal()) return;
    tPrimitive* primitive = reserver_.getPrimitive();

    // Those who wait for the task hear of its end before the primitive stops.
    if (code == kActionStop && sinkAcquired_ == 1) raiseIsDone(status);

    // A query, not an action: it writes 1 if changes were missed and 0 if not. Without an output
    // block or a primitive it returns with nothing written and no error of its own.
    if (code == kMissedChangesCommand) {
        if (out == nullptr || primitive == nullptr) return;
        const std::uint32_t missed = primitive->checkMissedChanges(status) ? 1 : 0;
        if (status.isFatal()) return;
        out->writeU32(missed, status.code);
        return;
    }
    // An unknown code and an action the tracker does not require get the same report.
    if (!isControlAction(code) || !tracker_.isActionRequired(code, status)) {
        kSource.report(status, nCode::kActionNotSupported, kUnsupportedLine);
        return;
    }
    // An error from the done event or from isActionRequired ends the call before the primitive is
    // run.
    if (status.isFatal()) return;
    if (primitive == nullptr) {
        reportNoPrimitive(status);
        return;
    }
    tAutoController<tPrimitive>::runAction(*primitive, code, status);
}

// Opens no transition scope, so the tracked state stays as it is; without a primitive there is
// nothing to do.
void tKDX3ProgIOChangeDetectionSupervisor::cancel(tStatus2& status) {
    if (status.isFatal()) return;
    if (tPrimitive* primitive = reserver_.getPrimitive()) primitive->cancel(status);
}

// The stream is the change-detection primitive itself seen through its stream interface, so it is
// valid only while the reservation lasts.
nQXBOFT100::iInputStream* tKDX3ProgIOChangeDetectionSupervisor::getStreamPrimitive(tStatus2& status) {
    return getPrimitive(status);
}

// Null can mean a fatal status or simply that nothing is reserved, which adds no error, so callers
// have to check the pointer as well as the status.
tKDX3ProgIOChangeDetectionSupervisor::tPrimitive*
tKDX3ProgIOChangeDetectionSupervisor::getPrimitive(tStatus2& status) const {
    if (status.isFatal()) return nullptr;
    return reserver_.getPrimitive();
}

}  // namespace nQXVEXOR100
