/*
 * Takes a software-timed output task through the supervisor's actions, each of which opens a
 * transition scope on the shared tracker. Initialize finds the event sink and applies the
 * settings, which give the linkers their keys and the creator its factory name. Link lists the
 * linkers, and reserve creates the transfer and makes it known to them; unreserve undoes this in
 * an order that leaves no linker with a destroyed transfer. Control raises the done event on stop
 * and passes commit and uncommit on.
 */
#include "source/qxkavr/ao/tAOImmedTransferSupervisor.h"

#include "broker/classRegistration.h"
#include "qxlowt/settingsCast.h"
#include "qxlowt/tActionTransitionScope.h"
#include "qxlowt/tAutoController.h"
#include "qxlowt/toolboxReports.h"
#include "source/qxkavr/softwareEventSinkUser.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tAOImmedTransferSupervisor)

namespace nQXVEXOR100 {

namespace {

using namespace nQXLOWT100;
namespace nCode = nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("qxkavr/aoRefactor/tAOImmedTransferSupervisor");

}  // namespace

tAOImmedTransferSupervisor::tAOImmedTransferSupervisor()
    : owner_(nullptr), settings_(), dacLinker_(), bankLinker_(), multiLinker_(), creator_(), sink_(nullptr),
      suppression_(0), bankConfigured_(false), sinkAcquired_(false) {
    useLinker(multiLinker_);
    // Both keys start at the value of kNoBank; setSettings replaces the DAC key each time, but the
    // bank key only when the settings name a bank.
    dacLinker_.setKey(0xFFFFFFFF);
    bankLinker_.setKey(0xFFFFFFFF);
}

void tAOImmedTransferSupervisor::initialize(nQXVEN100::iPrimitiveSettings* settings,
                                            nQXVEN100::iSupervisorOwner* owner, tStatus2& status) {
    if (status.isFatal()) return;
    // Stop takes part whatever the settings say, while commit and uncommit wait for a bank key in
    // setSettings.
    tracker_.setStopRequired(true, status);
    tActionTransitionScope scope(tracker_, kActionInitialize, status);
    if (status.isFatal()) return;
    owner_ = owner;
    multiLinker_.checkAllocation(status);
    if (status.isFatal()) return;
    nQXVEN110::iSoftwareEventSink* const sink = nSoftwareEventSinkUser::find(owner, tCastFailure::kMerge, status);
    if (sink == nullptr) return;
    sink_ = sink;
    // Comes last, so settings are applied only once the linker list and the sink are known to be
    // there.
    setSettings(settings, status);
}

void tAOImmedTransferSupervisor::setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) {
    if (status.isFatal()) return;
    const auto* found =
        nQXLOWT100::settingsAs<tAOImmedTransferSettings>(settings, nQXLOWT100::tCastFailure::kMerge, status);
    if (found == nullptr) return;
    settings_ = *found;
    // A transfer that already exists gets the new configuration at once; otherwise reserve hands
    // it over after creating one.
    if (iAOImmedTransferPrimitive* primitive = creator_.getPrimitive())
        primitive->setSettings(settings_.config, status);
    if (status.isFatal()) return;
    // The class name is a string held in the settings, and a copy that could not get its memory is
    // noticed only by asking it. The check comes before the name is used.
    if (settings_.params.factoryClassName.allocationFailed()) {
        reportWithoutLocation(status, nCode::kOutOfMemory);
        return;
    }
    suppression_ = settings_.params.noDoneNotification;
    bankConfigured_ = settings_.params.bankSupervisorKey != kNoBank;
    dacLinker_.setKey(settings_.params.dacSupervisorKey);
    // Participation once given stays: a later task without a bank still commits through the primitive.
    if (bankConfigured_) {
        tracker_.setCommitRequired(true, status);
        tracker_.setUncommitRequired(true, status);
        bankLinker_.setKey(settings_.params.bankSupervisorKey);
    }
    creator_.setFactoryClassName(settings_.params.factoryClassName.c_str(), status);
}

void tAOImmedTransferSupervisor::link(nQXVEN100::iPrimitiveSupervisorMap& map, tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionLink, status);
    // Starting from an empty list keeps a repeated link from adding the DAC linker twice, or from
    // keeping the bank linker after settings without a bank.
    multiLinker_.clear(status);
    multiLinker_.add(&dacLinker_, status);
    if (bankConfigured_) multiLinker_.add(&bankLinker_, status);
    multiLinker_.checkAllocation(status);
    multiLinker_.link(map, status);
}

void tAOImmedTransferSupervisor::reserve(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionReserve, status);
    if (status.isFatal()) return;
    // There is no early return from here to the test below: acquiring, creating and configuring
    // share one status, so a failure in any of them reaches the same clean-up.
    nSoftwareEventSinkUser::acquire(sink_, !doneEventsSuppressed(), sinkAcquired_, status);
    creator_.reserveResource(status);
    iAOImmedTransferPrimitive* primitive = creator_.getPrimitive();
    if (primitive != nullptr) primitive->setSettings(settings_.config, status);
    if (status.isNotFatal()) {
        // The linkers need the transfer by the time resources are linked, because it is the object
        // to which they hand the DAC container and the bank.
        dacLinker_.setOwnPrimitive(primitive);
        bankLinker_.setOwnPrimitive(primitive);
        return;
    }
    // The clean-up calls get statuses of their own: the caller's is already fatal and has to keep
    // the error that made reserve fail.
    tStatus2 discarded;
    creator_.releaseResource(discarded);
    if (sinkAcquired_) {
        tStatus2 dropped;
        sink_->release(1, dropped);
        // Cleared so that a later unreserve does not release the sink a second time.
        sinkAcquired_ = false;
    }
}

void tAOImmedTransferSupervisor::unreserve(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionUnreserve, status);
    // The linkers let go of the transfer before the creator destroys it, so neither is left
    // pointing at a deleted object.
    dacLinker_.setOwnPrimitive(nullptr);
    bankLinker_.setOwnPrimitive(nullptr);
    {
        // A fresh status lets the release run even if the transition left an error on the
        // caller's; assign then passes the outcome on.
        tStatus2 local;
        creator_.releaseResource(local);
        status.assign(local);
    }
    nSoftwareEventSinkUser::release(sink_, sinkAcquired_, status);
}

void tAOImmedTransferSupervisor::control(std::uint32_t action, nQXVEN100::iControlParameterBlock*,
                                         nQXVEN100::iControlParameterBlock*, tStatus2& status) {
    if (status.isFatal()) return;
    const tSupervisorAction code = action;
    // A code that is no control action is tracked as a command.
    tActionTransitionScope scope(tracker_, isControlAction(code) ? code : kActionCommand, status);
    if (status.isFatal()) return;
    // Stop ends here and is not sent to the transfer; the per-DAC transfer would refuse it with
    // -50256. With done events suppressed, nothing happens beyond the state change.
    if (code == kActionStop) {
        if (!doneEventsSuppressed()) nSoftwareEventSinkUser::raiseIsDone(sink_, kSource, kNoSinkLine, status);
        return;
    }
    // Participation first: an action this supervisor takes no part in reaches no primitive (the
    // bank-family transfer's commit and uncommit do real work).
    if (!(isControlAction(code) && tracker_.isActionRequired(code, status))) {
        if (status.isNotFatal()) kSource.report(status, nCode::kActionNotSupported, kUnsupportedLine);
        return;
    }
    // Other actions that take part need no work from the transfer, so they end without error.
    if (code != kActionCommit && code != kActionUncommit) return;
    iAOImmedTransferPrimitive* primitive = creator_.getPrimitive();
    if (primitive == nullptr) {
        reportNoPrimitive(status);
        return;
    }
    if (code == kActionCommit) {
        primitive->commit(status);
    } else {
        // Uncommit starts from a clean status, whatever the caller's already carries.
        tStatus2 local;
        primitive->uncommit(local);
        status.assign(local);
    }
}

// Leaves the state, the sink and the transfer as they are.
void tAOImmedTransferSupervisor::cancel(tStatus2&) {}

void tAOImmedTransferSupervisor::abort(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionAbort, status);
}

nQXBOFT100::iOutputStream* tAOImmedTransferSupervisor::getStreamPrimitive(tStatus2&) {
    // Null while there is no transfer, and status is not touched, so the caller has to test the
    // pointer.
    return creator_.getPrimitive();
}

}  // namespace nQXVEXOR100
