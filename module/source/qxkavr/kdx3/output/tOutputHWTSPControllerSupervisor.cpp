#include "source/qxkavr/kdx3/output/tOutputHWTSPControllerSupervisor.h"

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

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tOutputHWTSPControllerSupervisor)

namespace nQXVEXOR100 {

namespace {

using nQXVEN100::iControlParameterBlock;
using tCheck = tParameterBlockValidateHelper;
using tSupervisor = tOutputHWTSPControllerSupervisor;
namespace nCode = nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("qxkavr/kdx3/output/tOutputHWTSPControllerSupervisor");
constexpr nQXLOWT100::tControlSource kControlSource{kSource, tSupervisor::kUnsupportedLine,
                                                    tSupervisor::kNoPrimitiveLine};

using nHWTSPSupervisorSteps::configure;
using nHWTSPSupervisorSteps::onScratch;

}  // namespace

// The class's commands, as the automatic controller runs them.
struct tOutputHWTSPControllerSupervisor::tCommands {
    tSupervisor& supervisor;
    tPrimitive& primitive;
    bool isCommand(nQXLOWT100::tSupervisorAction code) const {
        return code == kWaitForNextUpdate || code == kSetTimeoutAndWait || code == kMapToUser ||
               code == kUnmapFromUser;
    }
    void run(nQXLOWT100::tSupervisorAction code, iControlParameterBlock* in, iControlParameterBlock* out,
             tStatus2& status) {
        supervisor.runCommand(primitive, code, in, out, status);
    }
};

tOutputHWTSPControllerSupervisor::tOutputHWTSPControllerSupervisor()
    : tracker_(), owner_(nullptr), sink_(nullptr), waitSuppression_(0), settings_(), reserver_(),
      statusPushMapping_(), sinkAcquired_(false) {}

tOutputHWTSPControllerSupervisor::~tOutputHWTSPControllerSupervisor() = default;

void tOutputHWTSPControllerSupervisor::initialize(nQXVEN100::iPrimitiveSettings* settings,
                                                  nQXVEN100::iSupervisorOwner* owner, tStatus2& status) {
    // The constructor has no status: a mapping whose lock it could not make fails initialize here,
    // inside its scope and before the settings are taken, with the handle's code.
    nHWTSPSupervisorSteps::initialize(tracker_, owner, owner_, reserver_, &settings_.params.identifier, sink_,
                                      status, [&](tStatus2& same) {
                                          if (statusPushMapping_.checkConstructed(same)) setSettings(settings, same);
                                      });
}

void tOutputHWTSPControllerSupervisor::setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) {
    if (status.isFatal()) return;
    if (!nHWTSPSupervisorSteps::copySettings(settings, settings_, status)) return;
    if (tPrimitive* primitive = reserver_.getPrimitive()) configure(*primitive, settings_.config, status);
    waitSuppression_ = settings_.params.noDoneNotification;
}

void tOutputHWTSPControllerSupervisor::link(nQXVEN100::iPrimitiveSupervisorMap&, tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionLink, status);
}

void tOutputHWTSPControllerSupervisor::reserve(tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionReserve, status);
    if (status.isFatal()) return;
    tPrimitive* primitive = nHWTSPSupervisorSteps::reserveConfigured(reserver_, settings_.config, status);
    if (primitive == nullptr) return;
    nHWTSPSupervisorSteps::attachSink(*primitive, sink_, waitsSuppressed(), sinkAcquired_, status);
    if (status.isNotFatal()) return;
    // Everything taken goes back; the caller keeps its first error.
    giveBack(status);
}

void tOutputHWTSPControllerSupervisor::giveBack(tStatus2& status) {
    nHWTSPSupervisorSteps::detachSink(reserver_.getPrimitive(), sink_, sinkAcquired_, status);
    onScratch(status, [&](tStatus2& local) { reserver_.releaseResource(local); });
}

void tOutputHWTSPControllerSupervisor::linkResources(tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionLinkResources, status);
}

void tOutputHWTSPControllerSupervisor::unlinkResources(tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionUnlinkResources, status);
}

void tOutputHWTSPControllerSupervisor::unreserve(tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionUnreserve, status);
    giveBack(status);
}

void tOutputHWTSPControllerSupervisor::unlink(tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionUnlink, status);
}

void tOutputHWTSPControllerSupervisor::control(std::uint32_t code, iControlParameterBlock* in,
                                               iControlParameterBlock* out, tStatus2& status) {
    nHWTSPSupervisorSteps::control<tCommands>(*this, tracker_, reserver_.getPrimitive(), code, in, out,
                                              kControlSource, status);
}

void tOutputHWTSPControllerSupervisor::runCommand(tPrimitive& primitive, std::uint32_t code,
                                                  iControlParameterBlock* in, iControlParameterBlock* out,
                                                  tStatus2& status) {
    switch (code) {
    case kSetTimeoutAndWait: {
        nHWTSPSupervisorSteps::setTimeoutFromBlock(primitive, in, status);
        if (status.isFatal()) return;
        [[fallthrough]];
    }
    case kWaitForNextUpdate:
        if (!waitsSuppressed()) primitive.waitForNextSampleClock(status);
        return;
    case kMapToUser: mapToUser(primitive, out, status); return;
    case kUnmapFromUser:
        // A mapping another process holds stays, without a report.
        onScratch(status, [&](tStatus2& local) { statusPushMapping_.unmapFromUser(local); });
        return;
    default: return;
    }
}

void tOutputHWTSPControllerSupervisor::mapToUser(tPrimitive& primitive, iControlParameterBlock* out,
                                                 tStatus2& status) {
    tCheck::checkNotNull(out, status);
    if (status.isFatal()) return;
    // The mapping held so far goes first; one another process holds stays, and nothing is written.
    bool unmapped = true;
    onScratch(status, [&](tStatus2& local) { unmapped = statusPushMapping_.unmapFromUser(local); });
    if (!unmapped) {
        kSource.report(status, nCode::kInvalidArgument, kMappedElsewhereLine);
        return;
    }
    if (status.isFatal()) return;
    std::uint32_t groupOffset = 0;
    nQXKDX3100::tKDX3PageList* statusPush = primitive.getStatusPushLocation(&groupOffset, status);
    statusPushMapping_.setPageList(statusPush, status);
    if (status.isFatal()) return;
    // A mapping that fails reports its error and is written as 0; every value is still written.
    std::int32_t block = 0;
    void* address = nullptr;
    onScratch(status, [&](tStatus2& local) { address = statusPushMapping_.mapToUser(local); });
    out->writeU64(reinterpret_cast<std::uintptr_t>(address), block);
    out->writeU32(static_cast<std::uint32_t>(statusPushMapping_.getSize()), block);
    out->writeU32(groupOffset, block);
    tCheck::checkBlockStatus(block, status);
}

void tOutputHWTSPControllerSupervisor::cancel(tStatus2& status) {
    if (status.isFatal()) return;
    if (tPrimitive* primitive = reserver_.getPrimitive()) primitive->cancelWait(status);
}

void tOutputHWTSPControllerSupervisor::abort(tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::abortSupervisor(*this, tracker_, status);
}

nQXBOFT100::iOutputStream* tOutputHWTSPControllerSupervisor::getStreamPrimitive(tStatus2& status) {
    if (status.isFatal()) return nullptr;
    return reserver_.getPrimitive();
}

void tOutputHWTSPControllerSupervisor::waitForNextSampleClock(tStatus2& status) {
    nHWTSPSupervisorSteps::waitInOwnerBracket(owner_, reserver_, waitsSuppressed(), kSource,
                                              kNoPrimitiveLine, status);
}

}  // namespace nQXVEXOR100
