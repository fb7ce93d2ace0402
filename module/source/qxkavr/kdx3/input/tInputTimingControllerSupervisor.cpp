/*
 * Supplies the input-specific steps of the shared timing supervisor template. validForReserve vets
 * the link settings, configureReserved gives the controller its settings and then registers the
 * scheduler action, and clearRegistrations takes that action out again. runCommand answers timing
 * requests through parameter blocks, and cancel reaches the same reserved controller to end a
 * blocked wait.
 */
#include "source/qxkavr/kdx3/input/tInputTimingControllerSupervisor.h"

#include "broker/classRegistration.h"
#include "source/qxkavr/parameterBlockCommands.h"
#include "source/qxkavr/tParameterBlockValidateHelper.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tInputTimingControllerSupervisor)

namespace nQXVEXOR100 {

// Pairs with the extern declaration in the header: the shared body is instantiated here, and other
// units link against it.
template class tTimingControllerSupervisor<tInputTimingControllerSupervisor, tInputTimingControllerTraits>;

namespace {

namespace nCode = nQXQuarl000::nStatusCode;

// The ways a scheduler action is registered with the controller.
constexpr std::uint32_t kLinkAsStartObserver = 1;
constexpr std::uint32_t kLinkByObserverKind = 2;
// The kinds count only under kLinkByObserverKind; the other link modes ignore them.
constexpr std::uint32_t kKindStopObserver = 0;
constexpr std::uint32_t kKindStartObserver = 1;

}  // namespace

// Without a reserved controller only the tracker learns of the change, and configureReserved hands
// the settings over later. A start is required when alternateStartMode is 0. If the controller
// refuses the settings, the tracker keeps its earlier requirement.
void tInputTimingControllerSupervisor::takeSettings(tStatus2& status) {
    if (tPrimitive* primitive = reserver_.getPrimitive()) primitive->setSettings(settings_.config, status);
    if (status.isNotFatal()) tracker_.setStartRequired(settings_.config.alternateStartMode == 0, status);
}

bool tInputTimingControllerSupervisor::validForReserve(tStatus2& status) const {
    const auto& config = settings_.config;
    // Link mode 2 with observer kind 5 is refused, while mode 1 with kind 5 passes because the
    // kind plays no part there.
    if (config.schedulerLinkMode == kLinkByObserverKind && config.schedulerObserverKind != kKindStopObserver &&
        config.schedulerObserverKind != kKindStartObserver) {
        kSource.report(status, nCode::kInvalidArgument, kObserverKindLine);
        return false;
    }
    return true;
}

void tInputTimingControllerSupervisor::configureReserved(tPrimitive& primitive, tStatus2& status) {
    primitive.setSettings(settings_.config, status);
    if (status.isNotFatal()) registerObservers(primitive, status);
}

void tInputTimingControllerSupervisor::registerObservers(tPrimitive& primitive, tStatus2& status) {
    const auto& config = settings_.config;
    if (config.schedulerLinkMode == kLinkAsStartObserver) {
        primitive.setStartObserver(schedulerAction_,
                                   static_cast<std::int32_t>(settings_.params.startObserverArgument), status);
    } else if (config.schedulerLinkMode == kLinkByObserverKind) {
        // The else stands for kind 1 alone only because validForReserve refuses every kind but 0
        // and 1. Unlike link mode 1, this path passes 0 and not the configured argument.
        if (config.schedulerObserverKind == kKindStopObserver) primitive.setStopObserver(schedulerAction_, status);
        else primitive.setStartObserver(schedulerAction_, 0, status);
    }
}

void tInputTimingControllerSupervisor::clearRegistrations(tPrimitive& primitive, tStatus2& status) {
    // Each on a status of its own: a failed clearing of one leaves the other cleared all the same.
    tStatus2 local;
    primitive.setStartObserver(nullptr, 0, local);
    status.assign(local);
    // Without this reset a failure of the first clearing would still be in local during the second
    // call and be assigned twice.
    local.clear();
    primitive.setStopObserver(nullptr, local);
    status.assign(local);
}

void tInputTimingControllerSupervisor::runCommand(tPrimitive& primitive, std::uint32_t code,
                                                  nQXVEN100::iControlParameterBlock* in,
                                                  nQXVEN100::iControlParameterBlock* out, tStatus2& status) {
    // Gathers the outcome of the block writes, so one check after the last write covers them all.
    std::int32_t block = 0;
    switch (code) {
    case kGetSampleCount:
        // Unless started_ is 1 the answer is 0 and the controller is not asked.
        nParameterBlockCommands::writeCount(
            out, [&](tStatus2& same) { return started_ == 1 ? primitive.getSampleCount(same) : 0; }, status);
        return;
    // Nothing is written when the wait ends in an error. Otherwise the first word is inverted: 1
    // when waitForStart returned 0, and 0 for any other result. The 64-bit count follows it.
    case kWaitForStart: {
        std::uint32_t timeout = 0;
        if (!nParameterBlockCommands::readArgument(in, out, timeout, status)) return;
        std::uint64_t count = 0;
        const std::uint32_t started = primitive.waitForStart(timeout, &count, status);
        if (status.isFatal()) return;
        out->writeU32(started == 0 ? 1 : 0, block);
        out->writeU64(count, block);
        tParameterBlockValidateHelper::checkBlockStatus(block, status);
        return;
    }
    case kClearFIFO: {
        nQXVEXOP100::iInputFIFOPrimitive* fifo = primitive.getInputFIFO(status);
        // Checked before the null test, so that an error from the lookup is kept and not reported
        // as a missing FIFO.
        if (status.isFatal()) return;
        if (fifo == nullptr) {
            kSource.report(status, nCode::kInvalidArgument, kClearWithoutFIFOLine);
            return;
        }
        fifo->clear(status);
        return;
    }
    case kSetSampleInterval:
        // The condition handed over is true only while the tracker is in the running state and the
        // settings leave the sample count unlocked.
        nParameterBlockCommands::setInterval(
            in, out, settings_.params.sampleCountLocked == 0 && tracker_.peekState() == nQXLOWT100::kStateRunning,
            [&](std::uint32_t interval, tStatus2& same) { primitive.setSampleInterval(interval, same); }, status);
        return;
    // The FIFO is looked up before anything is stopped, so a controller without one keeps running
    // undisturbed. The command ends with arm and issues no start itself.
    case kRestart: {
        nQXVEXOP100::iInputFIFOPrimitive* fifo = primitive.getInputFIFO(status);
        if (status.isFatal()) return;
        if (fifo == nullptr) {
            kSource.report(status, nCode::kInvalidArgument, kRestartWithoutFIFOLine);
            return;
        }
        // In this order; the first failure leaves the later steps undone.
        primitive.stop(status);
        if (status.isNotFatal()) primitive.disarm(status);
        // Emptied between disarm and arm, so the controller is armed again with the old samples
        // gone.
        if (status.isNotFatal()) fifo->clear(status);
        if (status.isNotFatal()) primitive.arm(status);
        return;
    }
    default: kSource.report(status, nCode::kActionNotSupported, kUnsupportedLine); return;
    }
}

void tInputTimingControllerSupervisor::cancel(tStatus2& status) {
    // The status is not tested first, so an earlier error does not hold the abort back; with no
    // controller reserved there is nothing to end.
    if (tPrimitive* primitive = reserver_.getPrimitive()) primitive->abortWait(status);
}

}  // namespace nQXVEXOR100
