#include "qxkdx3/interruptDispatchers/tKDX3AIInterruptController.h"

#include "qxkdx3/interruptDispatchers/tInterruptSourceValues.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXKDX3100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkdx3/interruptDispatchers/tKDX3AIInterruptDispatcher");
constexpr std::uint32_t kAcknowledgeLine = 91;
constexpr std::uint32_t kEnableLine = 60;
constexpr std::uint32_t kDisableLine = 73;

// source, acknowledges, acknowledge, enable, disable, registers
constexpr tInterruptSourceValues kSources[] = {
    {8, true, 0x00400000, 0x00400100, 0x00000100, 0},
    {13, true, 0x10000000, 0x10000010, 0x00000010, 0},
    {15, false, 0x00000000, 0x00000080, 0x00000080, 0},
};

} // namespace

void tKDX3AIInterruptController::acknowledge(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    const tInterruptSourceValues* const row = findSourceValues(kSources, source_);
    if (row == nullptr || map_ == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kAcknowledgeLine);
        return;
    }
    if (row->acknowledges) map_->InTimer.Interrupt1_Register.writeRegister(row->acknowledge, &status);
}

void tKDX3AIInterruptController::enable(bool on, nQXHLOG100::tStatus2* status) {
    if (status != nullptr && status->isFatal()) return;
    const tInterruptSourceValues* const row = findSourceValues(kSources, source_);
    if (row == nullptr || map_ == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, on ? kEnableLine : kDisableLine);
        return;
    }
    if (on)
        map_->InTimer.Interrupt1_Register.writeRegister(row->enable, status);
    else
        map_->InTimer.Interrupt2_Register.writeRegister(row->disable, status);
}

} // namespace nQXKDX3100
