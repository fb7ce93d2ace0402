/*
 * Supplies the DAC-specific steps of a supervisor that reserves one DAC per settings entry.
 * prepareReserve makes a container sized to the entries and takeReserved fills it, so they must
 * run in that order; destroyMulti drops the container again. The container only points at the
 * DACs, which stay with the reservers.
 */
#include "source/qxkavr/ao/tAO_DACSupervisor.h"

#include "broker/classRegistration.h"
#include "qxkdx3/platformObject.h"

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
}  // namespace

const tControlSource tAO_DACSupervisor::kControlSource{kSource, kUnsupportedLine, kNoDACLine};
const tAO_DACSupervisor::tReservers::tReports tAO_DACSupervisor::kReports{kSource, kArrayLine, kEntryCountLine};

nQXVUX100::tObject* tAO_DACSupervisor::create(std::int32_t& status) {
    return nQXVUX100::newBrokerObject<tAO_DACSupervisor>(status);
}

std::int32_t tAO_DACSupervisor::destroyInstance(nQXVUX100::tObject* object, std::int32_t& status) {
    return nQXVUX100::deleteBrokerObject(object, status);
}

tAO_DACSupervisor::tAO_DACSupervisor() : multi_(nullptr) {}

tAO_DACSupervisor::~tAO_DACSupervisor() { destroyMulti(); }

// Serves a failed reserve, the giving back and the destructor alike. The container and the
// collected list both hold plain pointers to reserved DACs, so they go together.
void tAO_DACSupervisor::destroyMulti() {
    nQXKDX3100::destroyPlatformObject(multi_);
    reservers_.forget();
}

std::uint32_t tAO_DACSupervisor::prepareReserve(tStatus2& status) {
    const std::uint32_t n = reservers_.multiReserver().getCount(status);
    multi_ =
        nQXKDX3100::makePlatformObject<nQXVEXOP100::tMultiAO_DACPrimitive>(status, kSource, kArrayLine, n, status);
    return n;
}

void tAO_DACSupervisor::takeReserved(std::uint32_t count, tStatus2& status) {
    // Slot i takes the DAC of entry i, which is the order in which a transfer reads its codes. An
    // error status ends the loop before multi_ is used, so a failed prepareReserve must leave one.
    for (std::uint32_t i = 0; i < count && status.isNotFatal(); ++i)
        multi_->setDAC(i, reservers_.primitiveAt(i), status);
}

void tAO_DACSupervisor::tCommands::run(std::uint32_t code, nQXVEN100::iControlParameterBlock*,
                                       nQXVEN100::iControlParameterBlock*, tStatus2& status) {
    // Needs at least one DAC in the collected list, as element 0 is read directly. Code 257 passes
    // 1 and 258 passes 0; any other code would also pass 0, so isCommand has to filter first.
    self->reservers_.primitives()[0]->setRefGround(code == kSetRefGround ? 1u : 0u, status);
}

nQXVEXOP100::tMultiAO_DACPrimitive* tAO_DACSupervisor::getMultiDACPrimitive(tStatus2& status) {
    // The pointer is only lent: it ends with destroyMulti, so a transfer must not use it after
    // unreserve.
    return status.isFatal() ? nullptr : multi_;
}

}  // namespace nQXVEXOR100
