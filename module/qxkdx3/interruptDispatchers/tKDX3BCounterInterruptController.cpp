#include "qxkdx3/interruptDispatchers/tKDX3BCounterInterruptController.h"

#include "qxkdx3/interruptDispatchers/tInterruptSourceValues.h"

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
    const tInterruptSourceValues* const row =
        sourceRowOrReport(kSources, source_, map_, kSource, kAcknowledgeLine, &status);
    if (row != nullptr) acknowledgeSource(*row, map_->Gi_Interrupt1_Register, status);
}

void tKDX3BCounterInterruptController::enable(bool on, nQXHLOG100::tStatus2* status) {
    if (status != nullptr && status->isFatal()) return;
    const tInterruptSourceValues* const row =
        sourceRowOrReport(kSources, source_, map_, kSource, on ? kEnableLine : kDisableLine, status);
    if (row != nullptr) enableSource(*row, on, map_->Gi_Interrupt1_Register, map_->Gi_Interrupt2_Register, status);
}

} // namespace nQXKDX3100
