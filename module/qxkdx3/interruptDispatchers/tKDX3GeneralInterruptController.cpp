#include "qxkdx3/interruptDispatchers/tKDX3GeneralInterruptController.h"

#include "qxkdx3/interruptDispatchers/tInterruptSourceValues.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXKDX3100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkdx3/interruptDispatchers/tKDX3GeneralInterruptDispatcher");
constexpr std::uint32_t kAcknowledgeLine = 82;
constexpr std::uint32_t kEnableLine = 53;
constexpr std::uint32_t kDisableLine = 65;

// source, acknowledges, acknowledge, enable, disable, registers
constexpr tInterruptSourceValues kSources[] = {
    {0, true, 0x00010000, 0x00010001, 0x00000001, 0},
    {1, true, 0x00020000, 0x00020002, 0x00000002, 0},
};

} // namespace

void tKDX3GeneralInterruptController::acknowledge(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    const tInterruptSourceValues* const row = findSourceValues(kSources, source_);
    if (row == nullptr || map_ == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kAcknowledgeLine);
        return;
    }
    if (row->acknowledges) map_->Gen_Interrupt1_Register.writeRegister(row->acknowledge, &status);
}

void tKDX3GeneralInterruptController::enable(bool on, nQXHLOG100::tStatus2* status) {
    if (status != nullptr && status->isFatal()) return;
    const tInterruptSourceValues* const row = findSourceValues(kSources, source_);
    if (row == nullptr || map_ == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, on ? kEnableLine : kDisableLine);
        return;
    }
    if (on)
        map_->Gen_Interrupt1_Register.writeRegister(row->enable, status);
    else
        map_->Gen_Interrupt2_Register.writeRegister(row->disable, status);
}

} // namespace nQXKDX3100
