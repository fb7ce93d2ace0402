/*
 * Owns the software-fed output stream through a creator and steers its life cycle. Settings are
 * kept here and handed to the primitive, and their timing controller index becomes the linker's
 * key, which names the supervisor to link with. reserve builds the primitive and shows it to the
 * linker, control passes actions on to it, and unreserve takes both steps back in reverse order.
 * Cleanup steps run on a status of their own that is then merged into the caller's.
 */
#include "source/qxkavr/output/tOutputFIFOTransferSupervisor.h"

#include "broker/classRegistration.h"
#include "qxlowt/settingsCast.h"
#include "qxlowt/tActionTransitionScope.h"
#include "qxlowt/tAutoController.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tStatus2.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tOutputFIFOTransferSupervisor)

namespace nQXVEXOR100 {

namespace {

using nQXHLOG100::tStatus2;
using namespace nQXLOWT100;

const tControlSource kControlSource{nQXQuarl000::tReportSource("qxkavr/output/tOutputFIFOTransferSupervisor"),
                                    tOutputFIFOTransferSupervisor::kUnsupportedLine,
                                    tOutputFIFOTransferSupervisor::kUnsupportedLine};

}  // namespace

tOutputFIFOTransferSupervisor::tOutputFIFOTransferSupervisor() : settings_(), linker_(), creator_() {
    useLinker(linker_);
    // This key stands until setSettings puts in the configured supervisor index.
    linker_.setKey(0xFFFFFFFF);
    creator_.setAllocationFlags(kAllocationFlags);
}

void tOutputFIFOTransferSupervisor::initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner*,
                                               tStatus2& status) {
    initializeWith(tSupStateTracker::kCommitBit | tSupStateTracker::kStartBit | tSupStateTracker::kUncommitBit,
                   status, [&] { setSettings(settings, status); });
}

void tOutputFIFOTransferSupervisor::setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) {
    if (status.isFatal()) return;
    const auto* found =
        nQXLOWT100::settingsAs<tOutputFIFOTransferSettings>(settings, nQXLOWT100::tCastFailure::kReplace, status);
    // Without settings of the right class, the stored copy, the primitive and the linker key all
    // stay as they were.
    if (found == nullptr) return;
    settings_ = *found;
    // A primitive exists only once reserved; settings that arrive earlier reach it in reserve.
    if (tOutputFIFOTransferPrimitive* primitive = creator_.getPrimitive())
        primitive->setSettings(settings_.config, status);
    if (status.isNotFatal()) linker_.setKey(settings_.params.timingControllerSupervisorIndex);
}

void tOutputFIFOTransferSupervisor::reserve(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionReserve, status);
    // The scope can itself put an error into status, and then nothing may be created.
    if (status.isFatal()) return;
    creator_.reserveResource(status);
    tOutputFIFOTransferPrimitive* primitive = creator_.getPrimitive();
    if (primitive != nullptr) primitive->setSettings(settings_.config, status);
    if (status.isNotFatal()) {
        linker_.setOwnPrimitive(primitive);
        return;
    }
    // The release gets a throwaway status so that the error which made the reservation fail stays
    // the one reported. The linker was not yet given the primitive, so it keeps no pointer to the
    // released object.
    tStatus2 discarded;
    creator_.releaseResource(discarded);
}

void tOutputFIFOTransferSupervisor::unlinkResources(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionUnlinkResources, status);
    // Status is not tested again after the scope, so the unlink runs even if the scope reported an
    // error.
    tStatus2 local;
    linker_.unlinkResource(local);
    status.assign(local);
}

void tOutputFIFOTransferSupervisor::unreserve(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionUnreserve, status);
    // The linker must let go of the pointer before the creator releases the primitive behind it.
    linker_.setOwnPrimitive(nullptr);
    tStatus2 local;
    creator_.releaseResource(local);
    status.assign(local);
}

void tOutputFIFOTransferSupervisor::control(std::uint32_t action, nQXVEN100::iControlParameterBlock* in,
                                            nQXVEN100::iControlParameterBlock* out, tStatus2& status) {
    tNoCommands commands;
    tAutoController<tOutputFIFOTransferPrimitive>::controlWithUndo(tracker_, creator_.getPrimitive(), action, in, out,
                                                                   commands, kControlSource, status);
}

void tOutputFIFOTransferSupervisor::cancel(tStatus2& status) {
    if (status.isFatal()) return;
    tOutputFIFOTransferPrimitive* primitive = creator_.getPrimitive();
    if (primitive == nullptr) return;
    // Bypasses the state tracker, so a cancel is no life-cycle transition; it only raises the flag
    // that a running write polls.
    tStatus2 local;
    primitive->cancel(local);
    status.assign(local);
}

nQXBOFT100::iOutputStream* tOutputFIFOTransferSupervisor::getStreamPrimitive(tStatus2& status) {
    if (status.isFatal()) return nullptr;
    // Null until reserve has succeeded. The creator keeps ownership, so the stream must not be
    // used after unreserve.
    return creator_.getPrimitive();
}

}  // namespace nQXVEXOR100
