#include "source/qxkavr/kdx3/output/tOutputTimingControllerSupervisor.h"

#include "broker/classRegistration.h"
#include "qxlowt/abortSupervisor.h"
#include "qxlowt/tActionTransitionScope.h"
#include "qxlowt/toolboxReports.h"
#include "source/qxkavp/kdx3/output/iOutputFIFOPrimitive.h"
#include "source/qxkavr/kdx3/tTimingControllerActions.h"
#include "source/qxkavr/kdx3/timingSupervisorSteps.h"
#include "source/qxkavr/tParameterBlockValidateHelper.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/pok/iSchedulerActionSupervisor.h>

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tOutputTimingControllerSupervisor)

namespace nQXVEXOR100 {

namespace {

using nQXHLOG100::tStatus2;
using nQXVEN100::iControlParameterBlock;
using tCheck = tParameterBlockValidateHelper;
namespace nCode = nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("qxkavr/kdx3/output/tOutputTimingControllerSupervisor");
constexpr std::uint32_t kNoSchedulerSupervisor = 0xFFFFFFFF;
constexpr std::uint8_t kAllActions = 0x3F;

// What reserve registered with the controller goes again.
constexpr auto clearRegistrations = [](tOutputTimingControllerSupervisor::tPrimitive& primitive,
                                       tStatus2& status) { primitive.setEventCallback(nullptr, status); };

}  // namespace

tOutputTimingControllerSupervisor::tOutputTimingControllerSupervisor()
    : owner_(nullptr), schedulerAction_(nullptr), started_(0) {}

tOutputTimingControllerSupervisor::~tOutputTimingControllerSupervisor() = default;

void tOutputTimingControllerSupervisor::initialize(nQXVEN100::iPrimitiveSettings* settings,
                                                   nQXVEN100::iSupervisorOwner* owner, tStatus2& status) {
    if (status.isFatal()) return;
    tracker_.setRequiredActions(true, kAllActions, status);
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionInitialize, status);
    owner_ = owner;
    if (status.isNotFatal()) {
        reserver_.setOwner(owner);
        reserver_.setIdentifier(&settings_.params.identifier);
    }
    setSettings(settings, status);
}

void tOutputTimingControllerSupervisor::setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) {
    if (status.isFatal()) return;
    if (!nTimingSupervisorSteps::copySettings(settings, settings_, kSource, kCopyOutOfMemoryLine, status))
        return;
    if (tPrimitive* primitive = reserver_.getPrimitive()) {
        settings_.config.validate(status);
        primitive->setSettings(settings_.config, status);
    }
}

void tOutputTimingControllerSupervisor::link(nQXVEN100::iPrimitiveSupervisorMap& map, tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionLink, status);
    settings_.config.validate(status);
    schedulerAction_ = nullptr;
    const std::uint32_t index = settings_.config.schedulerSupervisorIndex;
    if (status.isFatal() || index == kNoSchedulerSupervisor) return;
    schedulerAction_ = nTimingSupervisorSteps::findSchedulerAction(map, index, status);
}

void tOutputTimingControllerSupervisor::reserve(tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionReserve, status);
    reserver_.reserveResource(status);
    tPrimitive* primitive = reserver_.getPrimitive();
    if (primitive == nullptr || status.isFatal()) return;
    settings_.config.validate(status);
    primitive->setSettings(settings_.config, status);
    // With no linked action this clears the callback.
    if (status.isNotFatal()) primitive->setEventCallback(schedulerAction_, status);
    if (status.isFatal()) {
        // Give back all that was taken; the caller keeps its error.
        tStatus2 undo;
        nTimingSupervisorSteps::clearAndRelease(reserver_, clearRegistrations, undo);
        return;
    }
    started_ = 0;
}

void tOutputTimingControllerSupervisor::linkResources(tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionLinkResources, status);
}

void tOutputTimingControllerSupervisor::unlinkResources(tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionUnlinkResources, status);
}

void tOutputTimingControllerSupervisor::unreserve(tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionUnreserve, status);
    nTimingSupervisorSteps::clearAndRelease(reserver_, clearRegistrations, status);
}

void tOutputTimingControllerSupervisor::unlink(tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionUnlink, status);
    schedulerAction_ = nullptr;
}

void tOutputTimingControllerSupervisor::control(std::uint32_t code, iControlParameterBlock* in,
                                                iControlParameterBlock* out, tStatus2& status) {
    tTimingControllerActions<tPrimitive> actions(tracker_, schedulerAction_, started_, kSource,
                                                 kCommitRejectedLine, kUnsupportedLine,
                                                 settings_.params.rejectCommit != 0);
    actions.control(
        reserver_.getPrimitive(), code,
        [&](tPrimitive& primitive) { runCommand(primitive, code, in, out, status); }, status);
}

std::uint64_t tOutputTimingControllerSupervisor::readUpdateCount(tPrimitive& primitive, tStatus2& status) {
    if (started_ != 1) return 0;
    const std::uint64_t* count = primitive.getUpdateCount(status);
    return count != nullptr ? *count : 0;
}

void tOutputTimingControllerSupervisor::runCommand(tPrimitive& primitive, std::uint32_t code,
                                                   iControlParameterBlock* in, iControlParameterBlock* out,
                                                   tStatus2& status) {
    std::int32_t block = 0;
    switch (code) {
    case kSetUpdateInterval: {
        tCheck::checkNotNull(in, status);
        tCheck::checkNotNull(out, status);
        if (status.isFatal()) return;
        const std::uint32_t interval = in->readU32(block);
        tCheck::checkBlockStatus(block, status);
        if (status.isFatal()) return;
        std::uint32_t applied = 0;
        if (settings_.params.sampleCountLocked == 0 && tracker_.peekState() == nQXLOWT100::kStateRunning) {
            primitive.setUpdateInterval(interval, status);
            applied = status.isNotFatal() ? 1 : 0;
        }
        out->writeU32(applied, block);
        tCheck::checkBlockStatus(block, status);
        return;
    }
    case kGetUpdateCountAndStatus: {
        tCheck::checkNotNull(out, status);
        if (status.isFatal()) return;
        const std::uint64_t count = readUpdateCount(primitive, status);
        // The code the read left, warning or error, goes out with the count.
        const std::int32_t code = status.code;
        out->writeU64(count, block);
        out->writeU32(static_cast<std::uint32_t>(code), block);
        tCheck::checkBlockStatus(block, status);
        return;
    }
    case kGetUpdateCount: {
        tCheck::checkNotNull(out, status);
        if (status.isFatal()) return;
        const std::uint64_t count = readUpdateCount(primitive, status);
        if (status.isFatal()) return;
        out->writeU64(count, block);
        tCheck::checkBlockStatus(block, status);
        return;
    }
    case kClearFIFO: {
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

void tOutputTimingControllerSupervisor::cancel(tStatus2& status) { static_cast<void>(status); }

void tOutputTimingControllerSupervisor::abort(tStatus2& status) {
    nQXLOWT100::abortSupervisor(*this, tracker_, status);
}

}  // namespace nQXVEXOR100
