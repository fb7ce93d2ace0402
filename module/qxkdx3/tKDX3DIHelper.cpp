/*
 * Programs the digital-input block's change detection, its sample point and its idle mode. Each
 * sequence stores fields in a register's shadow, flushes that register, then calls flushBlock to
 * push posted writes out to the block. A status that is already fatal on entry skips the whole
 * sequence.
 */
#include "qxkdx3/tKDX3DIHelper.h"

#include "qxkdx3/helperSequences.h"

namespace nQXKDX3100 {

using namespace nHelperSequence;

namespace {
constexpr std::uint32_t kDigitalInputMode1Bit0 = 0;
constexpr std::uint32_t kIdleMode = 2;  // DI_Mode bits 14-15: bit 15 set, bit 14 clear
}  // namespace

// The timer helper works through a pointer into the block's map, so the map must outlive this
// helper.
tKDX3DIHelper::tKDX3DIHelper(tDI* diMap)
    : tKDX3TriggerSelectGroups(diMap), inTimer(&diMap->InTimer, kDigitalInputMode1Bit0) {}

void tKDX3DIHelper::programChangeDetectSP(std::uint32_t high, std::uint32_t low, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    auto& reg = map->DI_ChangeDetectSP_Register;
    // Two 2-bit fields side by side: high 2 and low 1 give bits 3-0 the value 1001, or 0x9.
    storeBits(reg, 3, 2, high & 3, &status);
    storeBits(reg, 1, 0, low & 3, &status);
    reg.flush(&status, false);
    flushBlock(map->accessor, &status);
}

void tKDX3DIHelper::reset(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    map->DI_Mode_Register.setSampleWidth(kIdleMode, &status);
    map->DI_Mode_Register.flush(&status, false);
    flushBlock(map->accessor, &status);
}

// The line masks are not marked dirty: the flush's force carries a change.
void tKDX3DIHelper::programChangeDetection(std::uint32_t rising, std::uint32_t falling, std::uint32_t pfiRising,
                                           std::uint32_t pfiFalling, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    storeAndForceOnChange(map->DI_ChangeIrqRE_Register, rising, &status);
    storeAndForceOnChange(map->DI_ChangeIrqFE_Register, falling, &status);
    auto& pfi = map->PFI_ChangeIrq_Register;
    // The PFI masks keep 16 bits: 0x10003 is stored as 0x3.
    pfi.setPFI_Rising(pfiRising & 0xFFFF, &status);
    pfi.setPFI_Falling(pfiFalling & 0xFFFF, &status);
    pfi.flush(&status, false);
    flushBlock(map->accessor, &status);
}

}  // namespace nQXKDX3100
