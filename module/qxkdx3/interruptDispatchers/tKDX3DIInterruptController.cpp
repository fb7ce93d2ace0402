#include "qxkdx3/interruptDispatchers/tKDX3DIInterruptController.h"

#include "qxkdx3/interruptDispatchers/tInterruptSourceValues.h"

namespace nQXKDX3100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkdx3/interruptDispatchers/tKDX3DIInterruptDispatcher");
constexpr std::uint32_t kAcknowledgeLine = 101;
constexpr std::uint32_t kEnableLine = 66;
constexpr std::uint32_t kDisableLine = 81;
// Rows of the change-detection sources, written through tDI_ChangeDetectIRQ.
constexpr std::uint32_t kChangeDetection = 1;

// source, acknowledges, acknowledge, enable, disable, registers
constexpr tInterruptSourceValues kSources[] = {
    {0, true, 0x00000001, 0x00000021, 0x00000010, 1},   {1, true, 0x00000002, 0x00000082, 0x00000040, 1},
    {8, true, 0x00400000, 0x00400100, 0x00000100, 0},   {13, true, 0x10000000, 0x10000010, 0x00000010, 0},
    {15, false, 0x00000000, 0x00000080, 0x00000080, 0},
};

} // namespace

void tKDX3DIInterruptController::acknowledge(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    const tInterruptSourceValues* const row =
        sourceRowOrReport(kSources, source_, map_, kSource, kAcknowledgeLine, &status);
    if (row == nullptr) return;
    if (row->registerSet == kChangeDetection)
        acknowledgeSource(*row, map_->DI_ChangeDetectIRQ_Register, status);
    else
        acknowledgeSource(*row, map_->InTimer.Interrupt1_Register, status);
}

void tKDX3DIInterruptController::enable(bool on, nQXHLOG100::tStatus2* status) {
    if (status != nullptr && status->isFatal()) return;
    const tInterruptSourceValues* const row =
        sourceRowOrReport(kSources, source_, map_, kSource, on ? kEnableLine : kDisableLine, status);
    if (row == nullptr) return;
    if (row->registerSet == kChangeDetection)
        map_->DI_ChangeDetectIRQ_Register.writeRegister(on ? row->enable : row->disable, status);
    else
        enableSource(*row, on, map_->InTimer.Interrupt1_Register, map_->InTimer.Interrupt2_Register, status);
}

} // namespace nQXKDX3100
