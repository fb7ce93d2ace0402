// Steps the input and the output hardware-timed single-point supervisors share: a step on a status
// of its own, the software event sink looked up from the owner, the settings copy, the controller's
// reservation and configuration, the sink user and its release, the timeout of command 401, and the
// wait for the next sample clock inside the owner's wait bracket. Each supervisor passes its own
// report file and line.
#pragma once

#include "qxlowt/settingsCast.h"
#include "qxlowt/tActionTransitionScope.h"
#include "qxlowt/tAutoController.h"
#include "qxlowt/tSupStateTracker.h"
#include "qxlowt/toolboxReports.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavr/softwareEventSinkUser.h"
#include "source/qxkavr/tParameterBlockValidateHelper.h"

#include <qx/hlog/tStatus2.h>
#include <qx/ven/iControlParameterBlock.h>
#include <qx/ven/iPrimitiveSettings.h>
#include <qx/ven/iSoftwareEventSink.h>
#include <qx/ven/iSupervisorOwner.h>

#include <cstdint>

namespace nQXVEXOR100::nHWTSPSupervisorSteps {

// Runs step on a status of its own and merges the outcome into status.
template <class tStep> void onScratch(nQXHLOG100::tStatus2& status, tStep step) {
    nQXHLOG100::tStatus2 local;
    step(local);
    status.assign(local);
}

// The owner's software event sink under its key; one of another class (or none) is -89000 without
// location and null.
inline nQXVEN110::iSoftwareEventSink* findSoftwareEventSink(nQXVEN100::iSupervisorOwner* owner,
                                                            nQXHLOG100::tStatus2& status) {
    return nSoftwareEventSinkUser::find(owner, nQXLOWT100::tCastFailure::kMerge, status);
}

// The actions a task must run on the supervisor (commit, start, stop, uncommit) and those it may skip
// (arm, disarm).
inline constexpr std::uint8_t kRequiredActions =
    nQXLOWT100::tSupStateTracker::kCommitBit | nQXLOWT100::tSupStateTracker::kStartBit |
    nQXLOWT100::tSupStateTracker::kStopBit | nQXLOWT100::tSupStateTracker::kUncommitBit;
inline constexpr std::uint8_t kOptionalActions =
    nQXLOWT100::tSupStateTracker::kArmBit | nQXLOWT100::tSupStateTracker::kDisarmBit;

// initialize's body: the required actions, then within the initialize scope the owner (for the
// supervisor and its reserver), the reserver's identifier and the owner's software event sink;
// with a sink found, the settings are taken (setSettings(status)).
template <class tReserver, class tIdentifier, class tSetSettings>
void initialize(nQXLOWT100::tSupStateTracker& tracker, nQXVEN100::iSupervisorOwner* owner,
                nQXVEN100::iSupervisorOwner*& ownerField, tReserver& reserver, tIdentifier* identifier,
                nQXVEN110::iSoftwareEventSink*& sinkField, nQXHLOG100::tStatus2& status, tSetSettings setSettings) {
    if (status.isFatal()) return;
    tracker.setRequiredActions(true, kRequiredActions, status);
    tracker.setRequiredActions(false, kOptionalActions, status);
    nQXLOWT100::tActionTransitionScope scope(tracker, nQXLOWT100::kActionInitialize, status);
    ownerField = owner;
    if (status.isFatal()) return;
    reserver.setOwner(owner);
    reserver.setIdentifier(identifier);
    nQXVEN110::iSoftwareEventSink* const sink = findSoftwareEventSink(owner, status);
    if (sink == nullptr) return;
    sinkField = sink;
    setSettings(status);
}

// control's body: without a reserved controller -50004 at the no-primitive line, before any scope
// (the state stays); otherwise the automatic controller runs the code, with the supervisor's commands
// (tCommands{supervisor, controller}) for what is no control action.
template <class tCommands, class tSupervisor, class tPrimitive>
void control(tSupervisor& supervisor, nQXLOWT100::tSupStateTracker& tracker, tPrimitive* primitive,
             std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
             const nQXLOWT100::tControlSource& where, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (primitive == nullptr) {
        where.source.report(status, nQXQuarl000::nStatusCode::kMissingObject, where.noPrimitiveLine);
        return;
    }
    tCommands commands{supervisor, *primitive};
    nQXLOWT100::tAutoController<tPrimitive>::controlWithUndo(tracker, primitive, code, in, out, commands, where,
                                                             status);
}

// The settings when they are of the supervisor's class, copied; null or another class is -89000
// without location, and the copy stays; false as well when the copy's identifier lacks storage.
template <class tSettings>
bool copySettings(nQXVEN100::iPrimitiveSettings* settings, tSettings& copy, nQXHLOG100::tStatus2& status) {
    const auto* found = nQXLOWT100::settingsAs<tSettings>(settings, nQXLOWT100::tCastFailure::kMerge, status);
    if (found == nullptr) return false;
    copy = *found;
    // A copy whose identifier could not be stored would reserve by a cut one (and report a resource
    // that is not registered): -50352 here. The config's list is checked where the controller takes it.
    std::int32_t copied = 0;
    copy.params.checkAllocation(copied);
    if (copied < 0) {
        nQXLOWT100::reportWithoutLocation(status, nQXQuarl000::nStatusCode::kOutOfMemory);
        return false;
    }
    return true;
}

// The controller takes the configuration, validated first.
template <class tPrimitive, class tConfig>
void configure(tPrimitive& primitive, tConfig& config, nQXHLOG100::tStatus2& status) {
    config.validate(status);
    primitive.setSettings(config, status);
}

// The controller reserved from its pool and configured; null when none is held or the reservation
// reported an error (what it holds then stays for unreserve).
template <class tReserver, class tConfig>
auto* reserveConfigured(tReserver& reserver, tConfig& config, nQXHLOG100::tStatus2& status) {
    reserver.reserveResource(status);
    auto* primitive = reserver.getPrimitive();
    if (primitive == nullptr || status.isFatal()) return decltype(primitive){nullptr};
    configure(*primitive, config, status);
    return primitive;
}

// On a clean status one sink user is taken, unless waits are suppressed or there is no sink
// (initialize could not find one); acquired tells whether it was. The controller gets the sink.
template <class tPrimitive>
void attachSink(tPrimitive& primitive, nQXVEN110::iSoftwareEventSink* sink, bool suppressed, bool& acquired,
                nQXHLOG100::tStatus2& status) {
    nSoftwareEventSinkUser::acquire(sink, !suppressed, acquired, status);
    primitive.setEventSink(sink, status);
}

// The sink user goes back when one was taken, and a held controller lets go of the sink, each on a
// status of its own.
template <class tPrimitive>
void detachSink(tPrimitive* primitive, nQXVEN110::iSoftwareEventSink* sink, bool& acquired,
                nQXHLOG100::tStatus2& status) {
    nSoftwareEventSinkUser::release(sink, acquired, status);
    if (primitive != nullptr)
        onScratch(status, [&](nQXHLOG100::tStatus2& local) { primitive->setEventSink(nullptr, local); });
}

// Command 401's timeout from the in block (0xFFFFFFFF reads as -1: no limit), set on the controller.
template <class tPrimitive>
void setTimeoutFromBlock(tPrimitive& primitive, nQXVEN100::iControlParameterBlock* in, nQXHLOG100::tStatus2& status) {
    tParameterBlockValidateHelper::checkNotNull(in, status);
    if (status.isFatal()) return;
    std::int32_t block = 0;
    const auto timeout = static_cast<std::int32_t>(in->readU32(block));
    tParameterBlockValidateHelper::checkBlockStatus(block, status);
    primitive.setTimeout(timeout, status);
}

// Within the owner's wait bracket (none without an owner; the wait goes on), the controller the
// reserver holds once the bracket is open waits unless waits are suppressed; with no controller the
// given line reports -50004. The bracket is closed on a status of its own.
template <class tReserver>
void waitInOwnerBracket(nQXVEN100::iSupervisorOwner* owner, tReserver& reserver, bool suppressed,
                        const nQXQuarl000::tReportSource& source, std::uint32_t noPrimitiveLine,
                        nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (owner != nullptr && !owner->beginWait(status)) return;
    if (!suppressed) {
        if (auto* primitive = reserver.getPrimitive()) primitive->waitForNextSampleClock(status);
        else source.report(status, nQXQuarl000::nStatusCode::kMissingObject, noPrimitiveLine);
    }
    if (owner != nullptr) onScratch(status, [&](nQXHLOG100::tStatus2& local) { owner->endWait(local); });
}

}  // namespace nQXVEXOR100::nHWTSPSupervisorSteps
