/*
 * Takes one change-detection primitive through the life of a task. The settings are copied first,
 * link looks up the optional scheduler action, reserve takes the primitive, configures it and
 * hands it that action through peer_, and control then runs actions on it. unreserve and unlink
 * undo this in the opposite order. The steps meet only in settings_, reserver_ and peer_, so each
 * relies on what the earlier ones left there.
 */
#include "source/qxkavr/kdx3/dio/tKDX3ChangeDetectionSupervisor.h"

#include "broker/classRegistration.h"
#include "qxlowt/tActionTransitionScope.h"
#include "qxlowt/settingsCast.h"
#include "qxlowt/tAutoController.h"
#include "qxlowt/toolboxReports.h"
#include "source/qxkavr/kdx3/timingSupervisorSteps.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/pok/iSchedulerActionSupervisor.h>

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tKDX3ChangeDetectionSupervisor)

namespace nQXVEXOR100 {

namespace {

using nQXHLOG100::tStatus2;
using namespace nQXLOWT100;
namespace nCode = nQXQuarl000::nStatusCode;

// Reports pair this source with one of the line constants of the headers; those are fixed numbers
// and do not follow the position of the code here.
constexpr nQXQuarl000::tReportSource kSource("qxkavr/kdx3/dio/tKDX3ChangeDetectionSupervisor");

}  // namespace

void tKDX3ChangeDetectionSupervisor::initialize(nQXVEN100::iPrimitiveSettings* settings,
                                                nQXVEN100::iSupervisorOwner* owner, tStatus2& status) {
    initializeOwned(owner, status, [&] {
        // The address is that of the member, which setSettings fills next, not of the caller's
        // object, so it stays valid as long as this supervisor.
        if (status.isNotFatal()) reserver_.setIdentifier(&settings_.params.identifier);
        setSettings(settings, status);
    });
}

void tKDX3ChangeDetectionSupervisor::setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) {
    if (status.isFatal()) return;
    const auto* found = settingsAs<tKDX3ChangeDetectionSettings>(settings, tCastFailure::kReplace, status);
    if (found == nullptr) return;
    settings_ = *found;
    // The assignment cannot report a failed copy itself, so it is asked for afterwards; a negative
    // code returns before a held primitive sees the new configuration.
    std::int32_t copied = 0;
    settings_.checkAllocation(copied);
    if (copied < 0) {
        kSource.report(status, nCode::kOutOfMemory, kCopyOutOfMemoryLine);
        return;
    }
    if (tPrimitive* primitive = reserver_.getPrimitive()) primitive->setSettings(settings_.config, status);
}

void tKDX3ChangeDetectionSupervisor::link(nQXVEN100::iPrimitiveSupervisorMap& map, tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionLink, status);
    // Dropped before the index is looked at, so a link without a scheduler or with a failed lookup
    // leaves no earlier action behind.
    peer_.setAction(nullptr);
    const std::uint32_t index = settings_.params.schedulerSupervisorIndex;
    if (status.isFatal() || index == kNoIndex) return;
    peer_.setAction(nTimingSupervisorSteps::findSchedulerAction(map, index, status));
}

void tKDX3ChangeDetectionSupervisor::reserve(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionReserve, status);
    reserver_.reserveResource(status);
    tPrimitive* primitive = reserver_.getPrimitive();
    if (status.isNotFatal() && primitive != nullptr) {
        primitive->setSettings(settings_.config, status);
        if (status.isFatal()) {
            // The release gets a status of its own because the caller's must keep the
            // configuration error; the null then skips the linking below.
            tStatus2 discarded;
            reserver_.releaseResource(discarded);
            primitive = nullptr;
        }
    }
    if (primitive != nullptr) primitive->setLinkedPrimitive(peer_.asPeer(), status);
}

void tKDX3ChangeDetectionSupervisor::unreserve(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionUnreserve, status);
    tPrimitive* primitive = reserver_.getPrimitive();
    if (primitive == nullptr) return;
    // The release does not depend on taking the action back: a reservation is never kept.
    tStatus2 takeBack;
    primitive->setLinkedPrimitive(nullptr, takeBack);
    tStatus2 release;
    reserver_.releaseResource(release);
    status.assign(takeBack);
    status.assign(release);
}

void tKDX3ChangeDetectionSupervisor::unlink(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionUnlink, status);
    peer_.setAction(nullptr);
}

void tKDX3ChangeDetectionSupervisor::control(std::uint32_t code, nQXVEN100::iControlParameterBlock*,
                                             nQXVEN100::iControlParameterBlock*, tStatus2& status) {
    if (status.isFatal()) return;
    // A code outside the six is tracked as a plain command.
    tActionTransitionScope scope(tracker_, isControlAction(code) ? code : kActionCommand, status);
    if (status.isFatal()) return;
    tPrimitive* primitive = reserver_.getPrimitive();
    // Checked before the code, so an unknown code without a primitive reports the missing
    // primitive, not -50256.
    if (primitive == nullptr) {
        reportNoPrimitive(status);
        return;
    }
    if (!isControlAction(code)) {
        kSource.report(status, nCode::kActionNotSupported, kUnknownCodeLine);
        return;
    }
    // No participation check: arm and disarm reach the primitive, whose answer is its own.
    tAutoController<tPrimitive>::runAction(*primitive, code, status);
}

void tKDX3ChangeDetectionSupervisor::cancel(tStatus2&) {}

}  // namespace nQXVEXOR100
