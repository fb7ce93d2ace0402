/*
 * Answers the two status-push memory commands, while reserving and committing come from the base
 * template. A map command checks the out block, asks the first reserved bank for its page list,
 * hands that list to the user memory handle if it changed, maps it and writes the address out. An
 * unmap touches only the handle, so it needs neither a bank nor a block.
 */
#include "source/qxkavr/tarvel/tAOBankSupervisor.h"

#include "broker/classRegistration.h"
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
}  // namespace

const tControlSource tAOBankSupervisor::kControlSource{kSource, kUnsupportedLine, kNoBankLine};
const tAOBankSupervisor::tReservers::tReports tAOBankSupervisor::kReports{kSource, kArrayLine, kEntryCountLine};

tAOBankSupervisor::tAOBankSupervisor() : userMemory_(), givenPages_(nullptr) {}

void tAOBankSupervisor::tCommands::run(std::uint32_t code, nQXVEN100::iControlParameterBlock*,
                                       nQXVEN100::iControlParameterBlock* out, tStatus2& status) {
    if (code == kMapStatusPushMemory) {
        self->mapToUser(out, status);
        return;
    }
    // The unmap starts from a fresh status, so it is attempted even when the caller's status
    // already holds an error.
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
        // Recorded only after the handle took the list, so a list that failed is offered again by
        // the next map command.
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

}  // namespace nQXVEXOR100
