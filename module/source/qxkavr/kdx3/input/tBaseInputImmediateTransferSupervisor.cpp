/*
 * Turns the task's actions into calls on a transfer primitive that the derived class provides and
 * creator_ reserves. initialize finds the event sink and stores the settings, reserve obtains the
 * primitive and gives it to the linker, control then maps each action to one primitive call, and
 * unreserve takes it all back. The settings are kept here as a copy because they can arrive before
 * there is a primitive to receive them. tracker_ follows reserve, unreserve and control through a
 * transition scope, while cancel goes past it.
 */
#include "source/qxkavr/kdx3/input/tBaseInputImmediateTransferSupervisor.h"

#include "broker/classRegistration.h"
#include "qxlowt/settingsCast.h"
#include "qxlowt/tActionTransitionScope.h"
#include "qxlowt/tAutoController.h"
#include "source/qxkavr/softwareEventSinkUser.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

QX_REGISTER_ABSTRACT_BROKER_CLASS(nQXVEXOR100, tBaseInputImmediateTransferSupervisor)

namespace nQXVEXOR100 {

namespace {

using namespace nQXLOWT100;
namespace nCode = nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("qxkavr/kdx3/input/tBaseInputImmediateTransferSupervisor");

}  // namespace

tBaseInputImmediateTransferSupervisor::tBaseInputImmediateTransferSupervisor()
    : owner_(nullptr), settings_(), linker_(), creator_(nullptr), sink_(nullptr), suppression_(0),
      sinkAcquired_(false) {
    useLinker(linker_);
    // A placeholder key that stays until setSettings puts timingControllerSupervisorIndex in its
    // place.
    linker_.setKey(0xFFFFFFFF);
}

void tBaseInputImmediateTransferSupervisor::initialize(nQXVEN100::iPrimitiveSettings* settings,
                                                       nQXVEN100::iSupervisorOwner* owner, tStatus2& status) {
    initializeWith(tSupStateTracker::kRunActions, status, [&] {
        if (status.isFatal()) return;
        owner_ = owner;
        nQXVEN110::iSoftwareEventSink* const sink =
            nSoftwareEventSinkUser::find(owner, tCastFailure::kReplace, status);
        // Without a sink the settings are not applied either, so the linker keeps its initial key.
        if (sink == nullptr) return;
        sink_ = sink;
        setSettings(settings, status);
    });
}

void tBaseInputImmediateTransferSupervisor::setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) {
    if (status.isFatal()) return;
    nQXVEXOP100::iInputImmediateTransferPrimitive* primitive = getTransferPrimitive(status);
    if (status.isFatal()) return;
    const auto* found =
        nQXLOWT100::settingsAs<tInputImmediateTransferSettings>(settings, nQXLOWT100::tCastFailure::kReplace, status);
    if (found == nullptr) return;
    settings_ = *found;
    // Before reserve there may be no primitive. The copy in settings_ is then handed over by
    // reserve instead.
    if (primitive != nullptr) primitive->setSettings(settings_.config, status);
    if (status.isFatal()) return;
    // The copied class name records a failed allocation rather than throwing, so it has to be
    // asked. On failure the linker key and the suppression flag keep their former values.
    if (settings_.params.factoryClassName.allocationFailed()) {
        status.clear();
        status.code = nCode::kOutOfMemory;
        return;
    }
    linker_.setKey(settings_.params.timingControllerSupervisorIndex);
    suppression_ = settings_.params.ownerEventsOff;
}

void tBaseInputImmediateTransferSupervisor::reserve(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionReserve, status);
    if (status.isFatal()) return;
    if (creator_ == nullptr) {
        reportNoPrimitive(status);
        return;
    }
    // The primitive is fetched only after this call, since reserving is what may bring it into
    // being. The stored settings go to it before the linker can hand it a timing controller.
    creator_->reserveResource(status);
    nQXVEXOP100::iInputImmediateTransferPrimitive* primitive = getTransferPrimitive(status);
    if (primitive != nullptr) primitive->setSettings(settings_.config, status);
    linker_.setOwnPrimitive(primitive);
    // The negated flag tells the sink helper whether done events are wanted. sinkAcquired_ is
    // passed along so that unreserve can later tell what there is to release.
    nSoftwareEventSinkUser::acquire(sink_, !doneEventsSuppressed(), sinkAcquired_, status);
    if (status.isNotFatal()) return;
    // The rollback works on a status of its own, so the error that made reserve fail is the one
    // the caller sees.
    tStatus2 discarded;
    creator_->releaseResource(discarded);
    linker_.setOwnPrimitive(nullptr);
}

void tBaseInputImmediateTransferSupervisor::unreserve(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionUnreserve, status);
    // The linker drops its pointer first, because the primitive may not outlast releaseResource.
    linker_.setOwnPrimitive(nullptr);
    if (creator_ != nullptr) {
        // A fresh status lets the release run even if the transition scope has just put an error
        // into status.
        tStatus2 local;
        creator_->releaseResource(local);
        status.assign(local);
    }
    nSoftwareEventSinkUser::release(sink_, sinkAcquired_, status);
}

void tBaseInputImmediateTransferSupervisor::control(std::uint32_t action, nQXVEN100::iControlParameterBlock*,
                                                    nQXVEN100::iControlParameterBlock*, tStatus2& status) {
    if (status.isFatal()) return;
    const tSupervisorAction code = action;
    // Codes that are not control actions are all tracked as kActionCommand, so the tracker sees
    // them without knowing each one.
    tActionTransitionScope scope(tracker_, isControlAction(code) ? code : kActionCommand, status);
    nQXVEXOP100::iInputImmediateTransferPrimitive* primitive = getTransferPrimitive(status);
    if (status.isFatal()) return;
    if (primitive == nullptr) {
        reportNoPrimitive(status);
        return;
    }
    // Used for the steps that undo something: the step starts with a clean status and its outcome
    // is merged into the caller's afterwards.
    const auto scratch = [&status](auto&& run) {
        tStatus2 local;
        run(local);
        status.assign(local);
    };
    switch (code) {
    case kActionCommit: primitive->attachToTimingController(status); break;
    // Arm returns directly and so skips the support check below the switch, which the other
    // actions go through.
    case kActionArm: primitive->arm(status); return;
    case kActionStart: primitive->resetTimeStamps(status); break;
    case kActionStop:
        scratch([&](tStatus2& local) { primitive->stop(local); });
        if (!doneEventsSuppressed()) nSoftwareEventSinkUser::raiseIsDone(sink_, kSource, kNoSinkLine, status);
        break;
    case kActionDisarm: scratch([&](tStatus2& local) { primitive->disarm(local); }); break;
    case kActionUncommit: scratch([&](tStatus2& local) { primitive->detachFromTimingController(local); }); break;
    default: break;
    }
    // A code outside the control actions matches no case, leaves the status untouched and is
    // reported here as unsupported. A control action gets the same report when the tracker says it
    // is not required.
    if (status.isNotFatal() && !(isControlAction(code) && tracker_.isActionRequired(code, status)))
        kSource.report(status, nCode::kActionNotSupported, kUnsupportedLine);
}

void tBaseInputImmediateTransferSupervisor::cancel(tStatus2& status) {
    if (status.isFatal()) return;
    nQXVEXOP100::iInputImmediateTransferPrimitive* primitive = getTransferPrimitive(status);
    // With no transfer there is no read to end, so this is not treated as an error.
    if (primitive == nullptr) return;
    // Only a stop mark is set here. The blocked read notices it and returns by itself, and the
    // controller is not stopped from this thread.
    tStatus2 local;
    primitive->markStopRequested(local);
    status.assign(local);
}

nQXBOFT100::iInputStream* tBaseInputImmediateTransferSupervisor::getStreamPrimitive(tStatus2& status) {
    // The transfer is itself the input stream, so the pointer only converts to its base type.
    return getTransferPrimitive(status);
}

}  // namespace nQXVEXOR100
