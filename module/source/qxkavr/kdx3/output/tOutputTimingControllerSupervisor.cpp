/*
 * Supplies the output-specific steps of the shared timing supervisor template. Settings are
 * validated and given to the reserved controller, and the scheduler action is then set as its
 * event callback until clearRegistrations removes it. runCommand serves update interval, update
 * count and FIFO requests, with both count commands reading through readUpdateCount.
 */
#include "source/qxkavr/kdx3/output/tOutputTimingControllerSupervisor.h"

#include "broker/classRegistration.h"
#include "source/qxkavp/kdx3/output/iOutputFIFOPrimitive.h"
#include "source/qxkavr/parameterBlockCommands.h"
#include "source/qxkavr/tParameterBlockValidateHelper.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tOutputTimingControllerSupervisor)

namespace nQXVEXOR100 {

template class tTimingControllerSupervisor<tOutputTimingControllerSupervisor, tOutputTimingControllerTraits>;

namespace {

namespace nCode = nQXQuarl000::nStatusCode;

}  // namespace

void tOutputTimingControllerSupervisor::takeSettings(tStatus2& status) {
    // With no controller reserved the settings are not validated here; configureReserved does that
    // once there is one.
    if (tPrimitive* primitive = reserver_.getPrimitive()) {
        settings_.config.validate(status);
        primitive->setSettings(settings_.config, status);
    }
}

bool tOutputTimingControllerSupervisor::validForLink(tStatus2& status) {
    // Needs no controller, so a bad configuration can be refused before one is involved.
    settings_.config.validate(status);
    return status.isNotFatal();
}

void tOutputTimingControllerSupervisor::configureReserved(tPrimitive& primitive, tStatus2& status) {
    settings_.config.validate(status);
    // Shares the status with validate, so the callback below is set only when neither step failed.
    primitive.setSettings(settings_.config, status);
    // With no linked action this clears the callback.
    if (status.isNotFatal()) primitive.setEventCallback(schedulerAction_, status);
}

void tOutputTimingControllerSupervisor::clearRegistrations(tPrimitive& primitive, tStatus2& status) {
    primitive.setEventCallback(nullptr, status);
}

std::uint64_t tOutputTimingControllerSupervisor::readUpdateCount(tPrimitive& primitive, tStatus2& status) {
    // Before a start the count is 0 and the controller is not asked.
    if (started_ != 1) return 0;
    const std::uint64_t* count = primitive.getUpdateCount(status);
    // The controller answers with a pointer; null, as a failed read may leave, becomes 0.
    return count != nullptr ? *count : 0;
}

void tOutputTimingControllerSupervisor::runCommand(tPrimitive& primitive, std::uint32_t code,
                                                   nQXVEN100::iControlParameterBlock* in,
                                                   nQXVEN100::iControlParameterBlock* out, tStatus2& status) {
    std::int32_t block = 0;
    switch (code) {
    case kSetUpdateInterval:
        // The condition handed over is true only in the running state with the sample count
        // unlocked.
        nParameterBlockCommands::setInterval(
            in, out, settings_.params.sampleCountLocked == 0 && tracker_.peekState() == nQXLOWT100::kStateRunning,
            [&](std::uint32_t interval, tStatus2& same) { primitive.setUpdateInterval(interval, same); }, status);
        return;
    case kGetUpdateCountAndStatus: {
        // Checked before the count is read, because the writes below use the block directly.
        tParameterBlockValidateHelper::checkNotNull(out, status);
        if (status.isFatal()) return;
        // No error test follows on purpose of the reply: after a failed read the block still
        // receives a count and the failure code, and the status keeps the error as well.
        const std::uint64_t count = readUpdateCount(primitive, status);
        // The code the read left, warning or error, goes out with the count.
        const std::int32_t code = status.code;
        out->writeU64(count, block);
        out->writeU32(static_cast<std::uint32_t>(code), block);
        tParameterBlockValidateHelper::checkBlockStatus(block, status);
        return;
    }
    case kGetUpdateCount:
        nParameterBlockCommands::writeCount(
            out, [&](tStatus2& same) { return readUpdateCount(primitive, same); }, status);
        return;
    case kClearFIFO: {
        // This lookup takes no status, so null is its only sign of failure.
        nQXVEXOP100::iOutputFIFOPrimitive* fifo = primitive.getOutputFIFO();
        if (fifo == nullptr) {
            kSource.report(status, nCode::kInvalidArgument, kClearWithoutFIFOLine);
            return;
        }
        fifo->clear(status);
        return;
    }
    default: kSource.report(status, nCode::kActionNotSupported, kUnsupportedLine); return;
    }
}

// Does nothing, since no command above waits for an event that a cancel would have to end; the
// cast only marks the parameter as used.
void tOutputTimingControllerSupervisor::cancel(tStatus2& status) { static_cast<void>(status); }

}  // namespace nQXVEXOR100
