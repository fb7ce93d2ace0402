#include "qxkdx3/interruptDispatchers/tKDX3AIInterruptController.h"

#include "qxkdx3/interruptDispatchers/tInterruptSourceValues.h"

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
    const tInterruptSourceValues* const row =
        sourceRowOrReport(kSources, source_, map_, kSource, kAcknowledgeLine, &status);
    if (row != nullptr) acknowledgeSource(*row, map_->InTimer.Interrupt1_Register, status);
}

void tKDX3AIInterruptController::enable(bool on, nQXHLOG100::tStatus2* status) {
    if (status != nullptr && status->isFatal()) return;
    const tInterruptSourceValues* const row =
        sourceRowOrReport(kSources, source_, map_, kSource, on ? kEnableLine : kDisableLine, status);
    if (row != nullptr) enableSource(*row, on, map_->InTimer.Interrupt1_Register, map_->InTimer.Interrupt2_Register, status);
}

} // namespace nQXKDX3100
