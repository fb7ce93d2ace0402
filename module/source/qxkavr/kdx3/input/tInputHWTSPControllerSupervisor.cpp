#include "source/qxkavr/kdx3/input/tInputHWTSPControllerSupervisor.h"

#include "broker/classRegistration.h"
#include "qxlowt/abortSupervisor.h"
#include "qxlowt/tActionTransitionScope.h"
#include "qxlowt/tAutoController.h"
#include "qxlowt/toolboxReports.h"
#include "source/qxkavr/kdx3/hwtspSupervisorSteps.h"
#include "source/qxkavr/tParameterBlockValidateHelper.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tInputHWTSPControllerSupervisor)

namespace nQXVEXOR100 {

namespace {

using nQXVEN100::iControlParameterBlock;
using tCheck = tParameterBlockValidateHelper;
using tSupervisor = tInputHWTSPControllerSupervisor;
namespace nCode = nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("qxkavr/kdx3/input/tInputHWTSPControllerSupervisor");
constexpr nQXLOWT100::tControlSource kControlSource{kSource, tSupervisor::kUnsupportedLine,
                                                    tSupervisor::kNoPrimitiveLine};

using nHWTSPSupervisorSteps::configure;
using nHWTSPSupervisorSteps::onScratch;

}  // namespace

// The class's commands, as the automatic controller runs them.
struct tInputHWTSPControllerSupervisor::tCommands {
    tSupervisor& supervisor;
    tPrimitive& primitive;
    bool isCommand(nQXLOWT100::tSupervisorAction code) const {
        return code == kWaitForNextSample || code == kSetTimeoutAndWait || code == kMapToUser ||
               code == kUnmapFromUser;
    }
    void run(nQXLOWT100::tSupervisorAction code, iControlParameterBlock* in, iControlParameterBlock* out,
             tStatus2& status) {
        supervisor.runCommand(primitive, code, in, out, status);
    }
};

tInputHWTSPControllerSupervisor::tInputHWTSPControllerSupervisor()
    : tracker_(), owner_(nullptr), sink_(nullptr), waitSuppression_(0), settings_(), reserver_(), sampleBuffer_(),
      sampleMapping_(), statusPushMapping_(), sinkAcquired_(false) {}

tInputHWTSPControllerSupervisor::~tInputHWTSPControllerSupervisor() = default;

void tInputHWTSPControllerSupervisor::initialize(nQXVEN100::iPrimitiveSettings* settings,
                                                 nQXVEN100::iSupervisorOwner* owner, tStatus2& status) {
    // The constructor has no status: a mapping whose lock it could not make fails initialize here,
    // inside its scope and before the settings are taken, with the handle's code.
    nHWTSPSupervisorSteps::initialize(tracker_, owner, owner_, reserver_, &settings_.params.identifier, sink_,
                                      status, [&](tStatus2& same) {
                                          if (sampleMapping_.checkConstructed(same) &&
                                              statusPushMapping_.checkConstructed(same))
                                              setSettings(settings, same);
                                      });
}

void tInputHWTSPControllerSupervisor::setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) {
    if (status.isFatal()) return;
    if (!nHWTSPSupervisorSteps::copySettings(settings, settings_, status)) return;
    if (tPrimitive* primitive = reserver_.getPrimitive()) configure(*primitive, settings_.config, status);
    waitSuppression_ = settings_.params.noDoneNotification;
}

void tInputHWTSPControllerSupervisor::link(nQXVEN100::iPrimitiveSupervisorMap&, tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionLink, status);
}

void tInputHWTSPControllerSupervisor::reserve(tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionReserve, status);
    if (status.isFatal()) return;
    tPrimitive* primitive = nHWTSPSupervisorSteps::reserveConfigured(reserver_, settings_.config, status);
    if (primitive == nullptr) return;
    primitive->acquireStream(status);
    const bool stream = status.isNotFatal();
    const std::uint32_t bytes = primitive->getTransferSize(status);
    sampleBuffer_.allocate(bytes, false, status, 0);
    const bool buffer = status.isNotFatal();
    primitive->attachBuffer(&sampleBuffer_, status);
    nHWTSPSupervisorSteps::attachSink(*primitive, sink_, waitsSuppressed(), sinkAcquired_, status);
    if (status.isNotFatal()) return;
    // Everything taken goes back; the caller keeps its first error.
    giveBack(buffer, stream, status);
}

void tInputHWTSPControllerSupervisor::giveBack(bool buffer, bool stream, tStatus2& status) {
    tPrimitive* primitive = reserver_.getPrimitive();
    nHWTSPSupervisorSteps::detachSink(primitive, sink_, sinkAcquired_, status);
    // The DMA map lets go of the pages before they are freed.
    if (buffer && primitive != nullptr)
        onScratch(status, [&](tStatus2& local) { primitive->detachBuffer(local); });
    if (buffer) onScratch(status, [&](tStatus2& local) { sampleBuffer_.destroy(local); });
    if (stream && primitive != nullptr)
        onScratch(status, [&](tStatus2& local) { primitive->releaseStream(local); });
    onScratch(status, [&](tStatus2& local) { reserver_.releaseResource(local); });
}

void tInputHWTSPControllerSupervisor::linkResources(tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionLinkResources, status);
}

void tInputHWTSPControllerSupervisor::unlinkResources(tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionUnlinkResources, status);
}

void tInputHWTSPControllerSupervisor::unreserve(tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionUnreserve, status);
    const bool held = reserver_.getPrimitive() != nullptr;
    giveBack(held || sampleBuffer_.getSize() != 0, held, status);
}

void tInputHWTSPControllerSupervisor::unlink(tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionUnlink, status);
}

void tInputHWTSPControllerSupervisor::control(std::uint32_t code, iControlParameterBlock* in,
                                              iControlParameterBlock* out, tStatus2& status) {
    nHWTSPSupervisorSteps::control<tCommands>(*this, tracker_, reserver_.getPrimitive(), code, in, out,
                                              kControlSource, status);
}

void tInputHWTSPControllerSupervisor::runCommand(tPrimitive& primitive, std::uint32_t code,
                                                 iControlParameterBlock* in, iControlParameterBlock* out,
                                                 tStatus2& status) {
    switch (code) {
    case kSetTimeoutAndWait: {
        nHWTSPSupervisorSteps::setTimeoutFromBlock(primitive, in, status);
        if (status.isFatal()) return;
        [[fallthrough]];
    }
    case kWaitForNextSample:
        if (!waitsSuppressed()) primitive.waitForNextSampleClock(status);
        return;
    case kMapToUser: mapToUser(primitive, out, status); return;
    case kUnmapFromUser: unmapFromUser(status); return;
    default: return;
    }
}

void tInputHWTSPControllerSupervisor::mapToUser(tPrimitive& primitive, iControlParameterBlock* out,
                                                tStatus2& status) {
    tCheck::checkNotNull(out, status);
    if (status.isFatal()) return;
    // The mappings held so far go first; one another process holds stays, and nothing is written.
    bool unmapped = true;
    onScratch(status, [&](tStatus2& local) { unmapped = statusPushMapping_.unmapFromUser(local) && unmapped; });
    onScratch(status, [&](tStatus2& local) { unmapped = sampleMapping_.unmapFromUser(local) && unmapped; });
    if (!unmapped) {
        kSource.report(status, nCode::kInvalidArgument, kMappedElsewhereLine);
        return;
    }
    if (status.isFatal()) return;
    std::uint32_t groupOffset = 0;
    nQXKDX3100::tKDX3PageList* statusPush = primitive.getStatusPushLocation(&groupOffset, status);
    statusPushMapping_.setPageList(statusPush, status);
    sampleMapping_.setPageList(&sampleBuffer_, status);
    if (status.isFatal()) return;
    // A mapping that fails reports its error and is written as 0; every value is still written.
    std::int32_t block = 0;
    void* address = nullptr;
    onScratch(status, [&](tStatus2& local) { address = statusPushMapping_.mapToUser(local); });
    out->writeU64(reinterpret_cast<std::uintptr_t>(address), block);
    out->writeU32(static_cast<std::uint32_t>(statusPushMapping_.getSize()), block);
    out->writeU32(groupOffset, block);
    onScratch(status, [&](tStatus2& local) { address = sampleMapping_.mapToUser(local); });
    out->writeU64(reinterpret_cast<std::uintptr_t>(address), block);
    out->writeU32(static_cast<std::uint32_t>(sampleMapping_.getSize()), block);
    tCheck::checkBlockStatus(block, status);
}

void tInputHWTSPControllerSupervisor::unmapFromUser(tStatus2& status) {
    // A mapping another process holds stays, without a report.
    onScratch(status, [&](tStatus2& local) { sampleMapping_.unmapFromUser(local); });
    onScratch(status, [&](tStatus2& local) { statusPushMapping_.unmapFromUser(local); });
}

void tInputHWTSPControllerSupervisor::cancel(tStatus2& status) {
    if (status.isFatal()) return;
    if (tPrimitive* primitive = reserver_.getPrimitive()) primitive->cancel(status);
}

void tInputHWTSPControllerSupervisor::abort(tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::abortSupervisor(*this, tracker_, status);
}

nQXBOFT100::iInputStream* tInputHWTSPControllerSupervisor::getStreamPrimitive(tStatus2& status) {
    if (status.isFatal()) return nullptr;
    return reserver_.getPrimitive();
}

void tInputHWTSPControllerSupervisor::waitForNextSampleClock(tStatus2& status) {
    nHWTSPSupervisorSteps::waitInOwnerBracket(owner_, reserver_, waitsSuppressed(), kSource,
                                              kNoPrimitiveLine, status);
}

}  // namespace nQXVEXOR100
