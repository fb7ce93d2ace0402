#include "source/qxkavr/ao/tAO_DACSupervisor.h"

#include "broker/classRegistration.h"
#include "qxkdx3/platformObject.h"
#include "qxlowt/tActionTransitionScope.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

// Registered with its own factory and delete function.
QX_CLASS_REGISTRATION_FUNCTION(nQXVEXOR100, tAO_DACSupervisor) {
    ::nQXVUX100::registerBrokerClass(
        nQXVEXOR100::tAO_DACSupervisor::___registration, QX_LISTED_CLASS_NAME(nQXVEXOR100, tAO_DACSupervisor),
        &nQXVEXOR100::tAO_DACSupervisor::create, &nQXVEXOR100::tAO_DACSupervisor::destroyInstance,
        &nQXVEXOR100::tAO_DACSupervisor::___classID);
}

namespace nQXVEXOR100 {

namespace {

using namespace nQXLOWT100;
namespace nCode = nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("qxkavr/aoRefactor/tAO_DACSupervisor");
const tControlSource kControlSource{kSource, tAO_DACSupervisor::kUnsupportedLine, tAO_DACSupervisor::kNoDACLine};
const tAO_DACSupervisor::tReservers::tReports kReports{kSource, tAO_DACSupervisor::kArrayLine,
                                                       tAO_DACSupervisor::kEntryCountLine};

}  // namespace

nQXVUX100::tObject* tAO_DACSupervisor::create(std::int32_t& status) {
    return nQXVUX100::newBrokerObject<tAO_DACSupervisor>(status);
}

std::int32_t tAO_DACSupervisor::destroyInstance(nQXVUX100::tObject* object, std::int32_t& status) {
    return nQXVUX100::deleteBrokerObject(object, status);
}

tAO_DACSupervisor::tAO_DACSupervisor() : owner_(nullptr), reservers_(), multi_(nullptr) {}

tAO_DACSupervisor::~tAO_DACSupervisor() { destroyMulti(); }

void tAO_DACSupervisor::destroyMulti() {
    nQXKDX3100::destroyPlatformObject(multi_);
    reservers_.forget();
}

void tAO_DACSupervisor::initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                                   tStatus2& status) {
    initializeWith(tSupStateTracker::kCommitBit | tSupStateTracker::kUncommitBit, status, [&] {
        if (status.isFatal()) return;
        owner_ = owner;
        reservers_.multiReserver().checkAllocation(status);
        setSettings(settings, status);
    });
}

void tAO_DACSupervisor::setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) {
    reservers_.applySettings(settings, owner_, isReserved(), kReports, status);
}

void tAO_DACSupervisor::reserve(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionReserve, status);
    if (status.isFatal()) return;
    const std::uint32_t n = reservers_.multiReserver().getCount(status);
    multi_ =
        nQXKDX3100::makePlatformObject<nQXVEXOP100::tMultiAO_DACPrimitive>(status, kSource, kArrayLine, n, status);
    if (status.isFatal()) {
        destroyMulti();
        return;
    }
    reservers_.multiReserver().reserveResource(status);
    if (status.isFatal()) {
        destroyMulti();
        return;
    }
    for (std::uint32_t i = 0; i < n && status.isNotFatal(); ++i) multi_->setDAC(i, reservers_.primitiveAt(i), status);
    reservers_.configureAndCollect(kReports, status);
    if (status.isNotFatal()) return;
    // The caller keeps the first error; the release's own outcome is dropped.
    destroyMulti();
    tStatus2 discarded;
    reservers_.multiReserver().releaseResource(discarded);
}

void tAO_DACSupervisor::unreserve(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionUnreserve, status);
    destroyMulti();
    reservers_.multiReserver().releaseResource(status);
}

void tAO_DACSupervisor::control(std::uint32_t action, nQXVEN100::iControlParameterBlock* in,
                                nQXVEN100::iControlParameterBlock* out, tStatus2& status) {
    tCommands commands{this};
    reservers_.control(tracker_, action, in, out, commands, kControlSource, status);
}

void tAO_DACSupervisor::tCommands::run(std::uint32_t code, nQXVEN100::iControlParameterBlock*,
                                       nQXVEN100::iControlParameterBlock*, tStatus2& status) {
    self->reservers_.primitives()[0]->setRefGround(code == kSetRefGround ? 1u : 0u, status);
}

void tAO_DACSupervisor::cancel(tStatus2& status) {
    if (status.isFatal()) return;
    for (std::uint32_t i = 0; i < reservers_.count(); ++i)
        if (tPrimitive* dac = reservers_.primitiveAt(i)) dac->cancel(status);
}

nQXVEXOP100::tMultiAO_DACPrimitive* tAO_DACSupervisor::getMultiDACPrimitive(tStatus2& status) {
    return status.isFatal() ? nullptr : multi_;
}

}  // namespace nQXVEXOR100
