#include "qxkdx3/interruptDispatchers/tKDX3GeneralInterruptController.h"

#include "qxkdx3/interruptDispatchers/tInterruptSourceValues.h"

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
    const tInterruptSourceValues* const row =
        sourceRowOrReport(kSources, source_, map_, kSource, kAcknowledgeLine, &status);
    if (row != nullptr) acknowledgeSource(*row, map_->Gen_Interrupt1_Register, status);
}

void tKDX3GeneralInterruptController::enable(bool on, nQXHLOG100::tStatus2* status) {
    if (status != nullptr && status->isFatal()) return;
    const tInterruptSourceValues* const row =
        sourceRowOrReport(kSources, source_, map_, kSource, on ? kEnableLine : kDisableLine, status);
    if (row != nullptr) enableSource(*row, on, map_->Gen_Interrupt1_Register, map_->Gen_Interrupt2_Register, status);
}

} // namespace nQXKDX3100
