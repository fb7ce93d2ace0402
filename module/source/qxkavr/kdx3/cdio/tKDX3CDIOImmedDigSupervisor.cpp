/*
 * Runs the port through settings, reserve, commit and unreserve for one task's lines. setSettings
 * stores the mode parameters; reserve takes the lines from the resource manager, then the write
 * redirector, and sends the parameters to the primitive. commit arrives through control and needs
 * what reserve obtained, unless the supervisor is passive. kdx3Primitive and the base's primitive
 * point to the same object while the lines are held.
 */
#include "source/qxkavr/kdx3/cdio/tKDX3CDIOImmedDigSupervisor.h"

#include "broker/classRegistration.h"
#include "qxyorrel/status/tDeviceGUIDStatusDescriptionISRSafe.h"
#include "source/qxkavr/pools/tGenericResourcePoolExtStrategy.h"
#include "source/qxkavr/settings/tKDX3CDIOImmedDigSettings.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatusRef.h"

#include <qx/gyb/tStaticDigitalMaskedReservationStrategy.h>
#include <qx/ven/iResourceManager.h>

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tKDX3CDIOImmedDigSupervisor)

namespace nQXVEXOR100 {

namespace {

using nQXHLOG100::tStatus2;
using namespace nQXQuarl000::nStatusCode;
using tPortPool = tGenericResourcePoolExtStrategy<nQXVEXOP100::iKDX3ImmedDigPrim,
                                                  nQXGYB000::tStaticDigitalMaskedReservationStrategy>;

constexpr nQXQuarl000::tReportSource kSource("qxkavr/kdx3/cdio/tKDX3CDIOImmedDigSupervisor");

constexpr std::int32_t kLineModeOutput = 1;
constexpr std::int32_t kLineModeSpecialOutput = 7;

}  // namespace

void tKDX3CDIOImmedDigSupervisor::initialize(nQXVEN100::iPrimitiveSettings* settings,
                                             nQXVEN100::iSupervisorOwner* newOwner, tStatus2& status) {
    tCDIOImmedDigSupervisor::initialize(settings, newOwner, status);
    // Uses the owner member and not the parameter, so the base's initialize has to come first.
    nQXGYB000::initializeStaticDigitalIdentifier(owner, staticIdentifier, status);
}

void tKDX3CDIOImmedDigSupervisor::setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) {
    if (status.isFatal()) return;
    const void* own =
        settings == nullptr ? nullptr : settings->___TEXHUNDynamicCast(&tKDX3CDIOImmedDigSettings::___classID);
    if (own == nullptr) {
        nQXQuarl000::tStatusRef(status).merge(kCastFailed);
        return;
    }
    const auto* kdx3Settings = static_cast<const tKDX3CDIOImmedDigSettings*>(own);
    modeKind = kdx3Settings->modeKind;
    modeValue = kdx3Settings->modeValue;
    tCDIOImmedDigSupervisor::setSettings(settings, status);
    if (status.isFatal()) return;
    // With the lines already reserved, new parameters go to the primitive at once; otherwise
    // reserve sends them later.
    if (kdx3Primitive != nullptr) {
        kdx3Primitive->setSampleWidth(modeKind, modeValue, static_cast<std::uint32_t>(lineMode), status);
        if (status.isFatal()) return;
    }
    staticIdentifier.word0 = 0;
    staticIdentifier.word1 = kdx3Settings->identifierKind;
}

void tKDX3CDIOImmedDigSupervisor::reservePort(tStatus2& status) {
    nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(status);
    if (status.isFatal()) return;
    if (manager == nullptr) {
        kSource.report(status, kMissingObject, kNoManagerLine);
        return;
    }
    // The identifier carries the task's line mask; the same one must be given back on release,
    // which is why it is kept once the reservation stands.
    nQXVEN100::tGeneralIdentifier masked;
    maskedIdentifier(masked, status);
    if (status.isFatal()) return;
    nQXVEN100::iLeafResourcePool* pool = manager->reserve(masked, owner, status);
    if (status.isFatal()) return;
    if (pool == nullptr) {
        kSource.report(status, kMissingObject, kNoManagerLine);
        return;
    }
    void* cast = pool->___TEXHUNDynamicCast(&tPortPool::___classID);
    nQXVEXOP100::iKDX3ImmedDigPrim* held = cast == nullptr ? nullptr : static_cast<tPortPool*>(cast)->getResource();
    if (held == nullptr) {
        if (cast == nullptr) nQXQuarl000::tStatusRef(status).merge(kCastFailed);
        else kSource.report(status, kNoMaskedPrimitive, kEmptyPoolLine);
        // The manager has granted the lines but the pool has nothing usable. reserved_ is not set
        // yet, so they are given back here, on a separate status that leaves the reported error as
        // it is.
        tStatus2 local;
        manager->release(masked, owner, local);
        return;
    }
    // Held from here on: the unreserve that follows any later failure gives the lines back.
    heldIdentifier_ = static_cast<nQXVEN100::tGeneralIdentifier&&>(masked);
    reserved_ = true;
    void* primitiveCast = held->___TEXHUNDynamicCast(&nQXVEXOP100::iKDX3ImmedDigPrim::___classID);
    if (primitiveCast == nullptr) {
        nQXQuarl000::tStatusRef(status).merge(kCastFailed);
        return;
    }
    kdx3Primitive = static_cast<nQXVEXOP100::iKDX3ImmedDigPrim*>(primitiveCast);
    primitive = kdx3Primitive;
}

void tKDX3CDIOImmedDigSupervisor::reserve(tStatus2& status) {
    if (status.isFatal()) return;
    reservePort(status);
    // A refusal by the pool is replaced by the code meant for the user; the status is cleared
    // first so that the new report takes its place. It stays an error, so the path below still
    // ends in the undo.
    const std::int32_t code = status.getCode();
    if (code == kResourceReserved || code == kTerminalReserved) {
        status.clear();
        const nQXYORREL_1_0::tDeviceGUIDStatusDescriptionISRSafe description(identifier.getDevice());
        kSource.report(status, kLineReservationRefused, kLinesRefusedLine, description);
    }
    // This runs before the redirector is reserved, so it translates a code from the port
    // reservation; a failure of the redirector itself keeps its own code.
    if (status.getCode() == kNoWriteRedirector) {
        status.clear();
        kSource.report(status, kNoImmedDigResource, kNoResourceLine);
    }
    reserveWriteRedirector(status);
    if (status.isNotFatal()) {
        // The primitive cannot be null here, because reservePort leaves an error on each path that
        // does not set it.
        kdx3Primitive->setSampleWidth(modeKind, modeValue, static_cast<std::uint32_t>(lineMode), status);
        if (status.isNotFatal()) {
            state = kStateReserved;
            return;
        }
    }
    // Undoes whatever part was taken; the local status keeps the first error for the caller, and
    // the result of the undo is dropped.
    tStatus2 local;
    unreserve(local);
}

void tKDX3CDIOImmedDigSupervisor::unreserve(tStatus2& status) {
    // Cleared before the base releases the lines, so a later setSettings just stores the
    // parameters and does not reach a primitive that is no longer held.
    kdx3Primitive = nullptr;
    tCDIOImmedDigSupervisor::unreserve(status);
}

// A passive supervisor touches no hardware and only moves to the committed state. For other line
// modes than the two outputs, just the inactive lines are configured.
void tKDX3CDIOImmedDigSupervisor::commit(tStatus2& status) {
    if (!passive) {
        if (primitive == nullptr || writeRedirector == nullptr || kdx3Primitive == nullptr) {
            kSource.report(status, kInvalidArgument, kCommitWithoutLinesLine);
            return;
        }
        configureInactiveLines(status);
        if (lineMode == kLineModeOutput || lineMode == kLineModeSpecialOutput) {
            kdx3Primitive->captureInputs(status);
            // Only the task's own lines: the port's other lines may belong to other tasks.
            const std::uint32_t presetLinesOfTask = presetMask & lineMask;
            if (lineMode == kLineModeSpecialOutput)
                writeRedirector->writeLines(presetLinesOfTask, presetValue, status);
            else primitive->writeLines(presetLinesOfTask, presetValue, status);
            // The direction is set after the preset values are written, so a line that becomes an
            // output already has its value.
            writeRedirector->setLineDirection(activeLines, static_cast<std::uint32_t>(lineMode), status);
        }
    }
    // After an error the state stays as it was.
    if (status.isNotFatal()) state = kStateCommitted;
}

void tKDX3CDIOImmedDigSupervisor::control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in,
                                          nQXVEN100::iControlParameterBlock* out, tStatus2& status) {
    if (status.isFatal()) return;
    // Commit is handled here and not passed to the base; the parameter blocks play no part in it.
    if (code == kCommit) {
        commit(status);
        return;
    }
    tCDIOImmedDigSupervisor::control(code, in, out, status);
}

}  // namespace nQXVEXOR100
