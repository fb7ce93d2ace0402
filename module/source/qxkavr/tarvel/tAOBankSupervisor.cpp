#include "source/qxkavr/tarvel/tAOBankSupervisor.h"

#include "broker/classRegistration.h"
#include "qxlowt/tActionTransitionScope.h"
#include "source/qxkavr/tParameterBlockValidateHelper.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <cstdint>

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tAOBankSupervisor)

namespace nQXVEXOR100 {

namespace {

using namespace nQXLOWT100;
namespace nCode = nQXQuarl000::nStatusCode;
using tCheck = tParameterBlockValidateHelper;

constexpr nQXQuarl000::tReportSource kSource("qxkavr/tarvel/tAOBankSupervisor");
const tControlSource kControlSource{kSource, tAOBankSupervisor::kUnsupportedLine, tAOBankSupervisor::kNoBankLine};
const tAOBankSupervisor::tReservers::tReports kReports{kSource, tAOBankSupervisor::kArrayLine,
                                                       tAOBankSupervisor::kEntryCountLine};

}  // namespace

tAOBankSupervisor::tAOBankSupervisor() : owner_(nullptr), reservers_(), userMemory_(), givenPages_(nullptr) {}

void tAOBankSupervisor::initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                                   tStatus2& status) {
    initializeWith(tSupStateTracker::kCommitBit | tSupStateTracker::kUncommitBit, status, [&] {
        if (status.isFatal()) return;
        owner_ = owner;
        reservers_.multiReserver().checkAllocation(status);
        // The mapping's lock, which the constructor (without a status) could not report.
        userMemory_.checkConstructed(status);
        setSettings(settings, status);
    });
}

void tAOBankSupervisor::setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) {
    reservers_.applySettings(settings, owner_, isReserved(), kReports, status);
}

void tAOBankSupervisor::reserve(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionReserve, status);
    if (status.isFatal()) return;
    reservers_.multiReserver().reserveResource(status);
    if (status.isFatal()) return;
    reservers_.configureAndCollect(kReports, status);
    if (status.isNotFatal()) return;
    reservers_.forget();
    tStatus2 discarded;
    reservers_.multiReserver().releaseResource(discarded);
}

void tAOBankSupervisor::unreserve(tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, kActionUnreserve, status);
    reservers_.forget();
    reservers_.multiReserver().releaseResource(status);
}

void tAOBankSupervisor::control(std::uint32_t action, nQXVEN100::iControlParameterBlock* in,
                                nQXVEN100::iControlParameterBlock* out, tStatus2& status) {
    tCommands commands{this};
    reservers_.control(tracker_, action, in, out, commands, kControlSource, status);
}

void tAOBankSupervisor::tCommands::run(std::uint32_t code, nQXVEN100::iControlParameterBlock*,
                                       nQXVEN100::iControlParameterBlock* out, tStatus2& status) {
    if (code == kMapStatusPushMemory) {
        self->mapToUser(out, status);
        return;
    }
    tStatus2 local;
    self->userMemory_.unmapFromUser(local);
    status.assign(local);
}

void tAOBankSupervisor::mapToUser(nQXVEN100::iControlParameterBlock* out, tStatus2& status) {
    tCheck::checkNotNull(out, status);
    if (status.isFatal()) return;
    nQXKDX3100::tKDX3PageList* pages = reservers_.primitives()[0]->getStatusPushMemory(nullptr, status);
    if (status.isFatal()) return;
    if (pages != givenPages_) {
        userMemory_.setPageList(pages, status);
        if (status.isFatal()) return;
        givenPages_ = pages;
    }
    tStatus2 local;
    void* address = userMemory_.mapToUser(local);
    status.assign(local);
    if (status.isFatal()) return;
    std::int32_t blockStatus = 0;
    out->writeU64(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address)), blockStatus);
    tCheck::checkBlockStatus(blockStatus, status);
}

void tAOBankSupervisor::cancel(tStatus2& status) {
    if (status.isFatal()) return;
    for (std::uint32_t i = 0; i < reservers_.count(); ++i)
        if (tPrimitive* bank = reservers_.primitiveAt(i)) bank->reserved9(status);
}

}  // namespace nQXVEXOR100
