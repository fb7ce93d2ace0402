/*
 * Drives one output timing engine through its register map, with mode bits and counts kept in
 * register shadows and pushed out by flushes, and commands written directly as strobes. Each
 * sequence does nothing when it is entered with a fatal status. The load methods prepare the
 * counters, the program methods set mode fields, and arm starts the counters whose public flags
 * the owner has set. The order of flushes and strobes inside a method matters, because a strobe
 * acts on what the hardware holds at that moment and not on a shadow still waiting to be flushed.
 */
#include "qxkdx3/tKDX3OutTimerHelper.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"

namespace nQXKDX3100 {

using namespace nHelperSequence;

namespace {
// Command_1 strobes.
constexpr std::uint32_t kLoadBC = 0x200000;
constexpr std::uint32_t kArmBC = 0x400000;
constexpr std::uint32_t kReloadUC = 0x800000;
constexpr std::uint32_t kArmUC = 0x1000000;
constexpr std::uint32_t kLoadUI = 0x2000000;
constexpr std::uint32_t kArmUI = 0x4000000;
// The reset strobe of the configuration memory.
constexpr std::uint16_t kConfigurationMemoryReset = 8;
// Status_1 bits: armed, and the FIFO states 1, 2 and 3 (full).
using tStatus1 = tOutTimer::tStatus_1_Register;
constexpr std::uint32_t kArmed = tStatus1::fieldMask(tStatus1::kArmedField);
constexpr std::uint32_t kFIFOState1 = 1u << 28;
constexpr std::uint32_t kFIFOState2 = 1u << 29;
constexpr std::uint32_t kFIFOState3 = tStatus1::fieldMask(tStatus1::kFIFO_FullField);
constexpr std::uint32_t kStateOnError = 1;
}  // namespace

tKDX3OutTimerHelper::tKDX3OutTimerHelper(tOutTimer* timerMap)
    : tKDX3TimerHelperBase(timerMap), armBC(0), armUC(0), armUI(0) {}

// The whole-engine reset comes first so that it cannot undo what follows. The mode and load
// registers are then cleared in their shadows, with bit 0 of Output_Control set, and finishReset
// sends them out with its closing block flush.
void tKDX3OutTimerHelper::resetTimer(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tOutTimer& t = *timer;
    startReset(status);
    clearShadows(status, t.Mode_1_Register, t.Mode_2_Register);
    storeBit(t.Output_Control_Register, 0, 1, &status);
    clearShadows(status, t.UI_Load_A_Register, t.UI_Load_B_Register, t.UC_Load_A_Register, t.UC_Load_B_Register,
                 t.BC_Load_A_Register, t.BC_Load_B_Register);
    finishReset(kConfigurationMemoryReset, status);
}

// Any nonzero flag counts as set: armBC and armUI alone give 0x400000 | 0x4000000 = 0x4400000. The
// flags are not cleared here, so a later arm strobes the same counters again unless the owner
// changes them.
void tKDX3OutTimerHelper::arm(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tOutTimer& t = *timer;
    const std::uint32_t strobe = (armBC != 0 ? kArmBC : 0) | (armUC != 0 ? kArmUC : 0) | (armUI != 0 ? kArmUI : 0);
    t.Command_1_Register.writeRegister(strobe, &status);
    awaitStatusBits(t.Status_1_Register, kArmed, nQXQuarl000::nStatusCode::kHardwareTimeout, status);
}

// The cleared mode bits are flushed and the count is stored before the load strobe; a strobe
// issued earlier would act on the previous settings.
void tKDX3OutTimerHelper::loadBC(std::uint32_t count, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tOutTimer& t = *timer;
    storeBit(t.Mode_1_Register, 2, 0, &status);
    storeBit(t.Mode_1_Register, 1, 0, &status);
    t.Mode_1_Register.flush(&status, false);
    storeAndForceOnChange(t.BC_Load_A_Register, countLoad(count), &status);
    t.Command_1_Register.writeRegister(kLoadBC, &status);
    flushBlock(t.accessor, &status);
}

// Unlike loadBC and loadUI, this issues no load strobe; reloadUC writes the one for this counter.
// A call with 100 and 0 puts the load value for 100 into both registers, while 100 and 40 gives
// each its own.
void tKDX3OutTimerHelper::loadUC(std::uint32_t count, std::uint32_t secondCount, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tOutTimer& t = *timer;
    storeAndForceOnChange(t.UC_Load_A_Register, countLoad(count), &status);
    storeAndForceOnChange(t.UC_Load_B_Register, countLoad(secondCount != 0 ? secondCount : count), &status);
    storeBit(t.Mode_1_Register, 27, 1, &status);
    storeBit(t.Mode_1_Register, 28, 1, &status);
    t.Mode_1_Register.flush(&status, false);
    flushBlock(t.accessor, &status);
}

// Bit 11 has to be 0 in the hardware during the strobe and 1 afterwards, which is why Mode_1 is
// flushed twice. With a single flush at the end the hardware would never see the 0. The bit ends
// as 1 whatever it was before.
void tKDX3OutTimerHelper::reloadUC(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tOutTimer& t = *timer;
    storeBit(t.Mode_1_Register, 11, 0, &status);
    t.Mode_1_Register.flush(&status, false);
    t.Command_1_Register.writeRegister(kReloadUC, &status);
    storeBit(t.Mode_1_Register, 11, 1, &status);
    t.Mode_1_Register.flush(&status, false);
    flushBlock(t.accessor, &status);
}

// The first value and its strobe go out while bit 7 is 0. The second value is stored only after
// the strobe, and bit 7 is set last, once both values are in place.
void tKDX3OutTimerHelper::loadUI(std::uint32_t first, std::uint32_t second, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tOutTimer& t = *timer;
    storeBit(t.Mode_1_Register, 7, 0, &status);
    t.Mode_1_Register.flush(&status, false);
    storeAndForceOnChange(t.UI_Load_A_Register, countLoad(first), &status);
    t.Command_1_Register.writeRegister(kLoadUI, &status);
    storeAndForceOnChange(t.UI_Load_B_Register, countLoad(second), &status);
    storeBit(t.Mode_1_Register, 7, 1, &status);
    t.Mode_1_Register.flush(&status, false);
    flushBlock(t.accessor, &status);
}

void tKDX3OutTimerHelper::programUISource(std::uint32_t source, std::uint32_t polarity, std::uint32_t kind,
                                          nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tOutTimer& t = *timer;
    // Bits 6 to 4 become 000 for kind 1 and 110 for any other kind. They share one flush with
    // source and polarity, so the three settings change together. The source keeps its low five
    // bits: 0x25 would select 5.
    storeBits(t.Mode_1_Register, 6, 4, kind == 1 ? 0 : 6, &status);
    t.Mode_1_Register.setUI_Source(source & 0x1F, &status);
    t.Mode_1_Register.setUI_Polarity(polarity, &status);
    t.Mode_1_Register.flush(&status, false);
    flushBlock(t.accessor, &status);
}

// Only the low two bits of value are used, in bits 8 and 7: a value of 2 sets bit 8 and clears bit
// 7, and 5 is stored as 1.
void tKDX3OutTimerHelper::programMode2Select(std::uint32_t value, std::uint32_t flag, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tOutTimer& t = *timer;
    storeBits(t.Mode_2_Register, 8, 7, value & 3, &status);
    storeBit(t.Mode_2_Register, 27, flag, &status);
    t.Mode_2_Register.flush(&status, false);
    flushBlock(t.accessor, &status);
}

// The first two arguments go to Mode_1 and the other three to bits 19, 20 and 21 of Mode_2. Mode_1
// is flushed first, so for a moment the hardware holds the new Mode_1 with the old Mode_2.
void tKDX3OutTimerHelper::programModeBits(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                          std::uint32_t e, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tOutTimer& t = *timer;
    storeBit(t.Mode_1_Register, 16, a, &status);
    t.Mode_1_Register.setUpdateSourceKind(b, &status);
    t.Mode_1_Register.flush(&status, false);
    storeBit(t.Mode_2_Register, 19, c, &status);
    storeBit(t.Mode_2_Register, 20, d, &status);
    storeBit(t.Mode_2_Register, 21, e, &status);
    t.Mode_2_Register.flush(&status, false);
    flushBlock(t.accessor, &status);
}

// Any nonzero mode2Flag is stored as 1, whereas mode1Flag is passed on unchanged. mode1Bits keeps
// two bits, so 6 is stored as 2.
void tKDX3OutTimerHelper::programFIFOMode(std::uint32_t mode2Flag, std::uint32_t mode1Bits, std::uint32_t mode1Flag,
                                          nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tOutTimer& t = *timer;
    t.Mode_1_Register.setFIFO_Mode(mode1Bits & 3, &status);
    t.Mode_1_Register.setFIFO_ModeFlag(mode1Flag, &status);
    t.Mode_1_Register.flush(&status, false);
    t.Mode_2_Register.setFIFO_ModeFlag(mode2Flag != 0 ? 1 : 0, &status);
    t.Mode_2_Register.flush(&status, false);
    flushBlock(t.accessor, &status);
}

// The order of the tests decides when several bits are set: bit 29 together with the full bit
// gives 3, not 2. As the FIFO may move between the reads, the answer need not match any single
// reading of the register. The 1 returned on error looks like a real state 1, so the caller must
// check the status.
std::uint32_t tKDX3OutTimerHelper::getFIFOState(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return kStateOnError;
    auto& status1 = timer->Status_1_Register;
    status1.refresh(&status);
    if ((status1.shadow & kFIFOState1) != 0) return 1;
    status1.refresh(&status);
    if ((status1.shadow & kFIFOState3) != 0) return 3;
    status1.refresh(&status);
    return (status1.shadow & kFIFOState2) != 0 ? 2 : 0;
}

}  // namespace nQXKDX3100
