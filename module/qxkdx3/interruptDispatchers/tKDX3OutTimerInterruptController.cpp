#include "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptController.h"

#include "qxkdx3/interruptDispatchers/tInterruptSourceValues.h"

namespace nQXKDX3100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptDispatcher");
constexpr std::uint32_t kAcknowledgeLine = 122;
constexpr std::uint32_t kEnableLine = 83;
constexpr std::uint32_t kDisableLine = 100;

// source, acknowledges, acknowledge, enable, disable, registers
constexpr tInterruptSourceValues kSources[] = {
    {9, true, 0x00010000, 0x00010200, 0x00000200, 0},   {10, true, 0x01000000, 0x01000001, 0x00000001, 0},
    {11, true, 0x02000000, 0x02000002, 0x00000002, 0},  {12, true, 0x04000000, 0x04000004, 0x00000004, 0},
    {13, true, 0x20000000, 0x20000020, 0x00000020, 0},  {14, true, 0x00800000, 0x00800040, 0x00000040, 0},
    {15, false, 0x00000000, 0x00000100, 0x00000100, 0},
};

} // namespace

void tKDX3OutTimerInterruptController::acknowledge(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    const tInterruptSourceValues* const row =
        sourceRowOrReport(kSources, source_, map_, kSource, kAcknowledgeLine, &status);
    if (row != nullptr) acknowledgeSource(*row, map_->Interrupt1_Register, status);
}

void tKDX3OutTimerInterruptController::enable(bool on, nQXHLOG100::tStatus2* status) {
    if (status != nullptr && status->isFatal()) return;
    const tInterruptSourceValues* const row =
        sourceRowOrReport(kSources, source_, map_, kSource, on ? kEnableLine : kDisableLine, status);
    if (row != nullptr) enableSource(*row, on, map_->Interrupt1_Register, map_->Interrupt2_Register, status);
}

} // namespace nQXKDX3100
