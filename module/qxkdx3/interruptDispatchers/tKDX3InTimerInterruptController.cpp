#include "qxkdx3/interruptDispatchers/tKDX3InTimerInterruptController.h"

#include "qxkdx3/interruptDispatchers/tInterruptSourceValues.h"

namespace nQXKDX3100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkdx3/interruptDispatchers/tKDX3InTimerInterruptDispatcher");
constexpr std::uint32_t kAcknowledgeLine = 120;
constexpr std::uint32_t kEnableLine = 79;
constexpr std::uint32_t kDisableLine = 97;

// source, acknowledges, acknowledge, enable, disable, registers
constexpr tInterruptSourceValues kSources[] = {
    {6, true, 0x80000000, 0x80000040, 0x00000040, 0},  {7, true, 0x40000000, 0x40000200, 0x00000200, 0},
    {9, true, 0x01000000, 0x01000001, 0x00000001, 0},  {10, true, 0x02000000, 0x02000002, 0x00000002, 0},
    {11, true, 0x04000000, 0x04000004, 0x00000004, 0}, {12, true, 0x08000000, 0x08000008, 0x00000008, 0},
    {14, true, 0x20000000, 0x20000020, 0x00000020, 0},
};

} // namespace

void tKDX3InTimerInterruptController::acknowledge(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    const tInterruptSourceValues* const row =
        sourceRowOrReport(kSources, source_, map_, kSource, kAcknowledgeLine, &status);
    if (row != nullptr) acknowledgeSource(*row, map_->Interrupt1_Register, status);
}

void tKDX3InTimerInterruptController::enable(bool on, nQXHLOG100::tStatus2* status) {
    if (status != nullptr && status->isFatal()) return;
    const tInterruptSourceValues* const row =
        sourceRowOrReport(kSources, source_, map_, kSource, on ? kEnableLine : kDisableLine, status);
    if (row != nullptr) enableSource(*row, on, map_->Interrupt1_Register, map_->Interrupt2_Register, status);
}

} // namespace nQXKDX3100
