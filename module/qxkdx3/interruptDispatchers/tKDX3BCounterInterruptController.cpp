#include "qxkdx3/interruptDispatchers/tKDX3BCounterInterruptController.h"

#include "qxkdx3/interruptDispatchers/tInterruptSourceValues.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXKDX3100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkdx3/interruptDispatchers/tKDX3BCounterInterruptDispatcher");
constexpr std::uint32_t kAcknowledgeLine = 115;
constexpr std::uint32_t kEnableLine = 84;
constexpr std::uint32_t kDisableLine = 97;

// source, acknowledges, acknowledge, enable, disable, registers
constexpr tInterruptSourceValues kSources[] = {
    {1, true, 0x80000000, 0x80000400, 0x00000400, 0},
    {3, true, 0x00100000, 0x00100040, 0x00000040, 0},
    {6, true, 0x20000000, 0x20000200, 0x00000200, 0},
};

} // namespace

void tKDX3BCounterInterruptController::acknowledge(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    const tInterruptSourceValues* const row = findSourceValues(kSources, source_);
    if (row == nullptr || map_ == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kAcknowledgeLine);
        return;
    }
    if (row->acknowledges) map_->Gi_Interrupt1_Register.writeRegister(row->acknowledge, &status);
}

void tKDX3BCounterInterruptController::enable(bool on, nQXHLOG100::tStatus2* status) {
    if (status != nullptr && status->isFatal()) return;
    const tInterruptSourceValues* const row = findSourceValues(kSources, source_);
    if (row == nullptr || map_ == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, on ? kEnableLine : kDisableLine);
        return;
    }
    if (on)
        map_->Gi_Interrupt1_Register.writeRegister(row->enable, status);
    else
        map_->Gi_Interrupt2_Register.writeRegister(row->disable, status);
}

} // namespace nQXKDX3100
