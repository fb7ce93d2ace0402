/*
 * Brings an input timer from reset to armed in steps that share the shadows of Mode_1 and Mode_2:
 * a stored bit reaches the hardware only at that register's next flush. applyConfiguration sets
 * the modes and writes the divider and SC load registers. loadAndArm then strobes those loads,
 * programs SI and SI2 and arms, so it relies on applyConfiguration having run first with the same
 * configuration.
 */
#include "qxkdx3/tKDX3InTimerHelper.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"

namespace nQXKDX3100 {

using namespace nHelperSequence;

namespace {
// Command strobes.
constexpr std::uint32_t kLoadSC = 0x20;
constexpr std::uint32_t kLoadDIV = 0x80;
constexpr std::uint32_t kLoadSI = 0x200;
constexpr std::uint32_t kLoadSI2 = 0x800;
constexpr std::uint32_t kArm = 0x140;
constexpr std::uint32_t kArmSI = 0x400;
constexpr std::uint32_t kArmSI2 = 0x1000;
// The reset strobe of the configuration memory.
constexpr std::uint16_t kConfigurationMemoryReset = 0x10;
// Status_1: the timer has taken the arm.
constexpr std::uint32_t kArmed = tInTimer::tStatus_1_Register::fieldMask(tInTimer::tStatus_1_Register::kArmedField);

// The loads of an interval counter: A written and strobed into the counter, B written for its
// reload, then Mode_1's bit of the counter, cleared for the loads, set again.
template <class tLoadA, class tLoadB>
void loadIntervalCounter(tInTimer& t, tLoadA& loadA, std::uint32_t countA, std::uint32_t loadStrobe, tLoadB& loadB,
                         std::uint32_t countB, std::uint32_t mode1Bit, tStatus2* status) {
    // The load register is flushed before the strobe, or the counter would take the earlier value.
    // A count of 100 is loaded as 99.
    loadA.setRegister(countLoad(countA), status);
    loadA.flush(status, false);
    t.Command_Register.writeRegister(loadStrobe, status);
    loadB.setRegister(countLoad(countB), status);
    loadB.flush(status, false);
    storeBit(t.Mode_1_Register, mode1Bit, 1, status);
    t.Mode_1_Register.flush(status, false);
}
}  // namespace

tKDX3InTimerHelper::tKDX3InTimerHelper(tInTimer* timerMap, std::uint32_t bit0)
    : tKDX3TimerHelperBase(timerMap), mode1Bit0(bit0) {}

void tKDX3InTimerHelper::resetTimer(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tInTimer& t = *timer;
    startReset(status);
    // Bit 0 depends on the kind of block, so the value given to the constructor is put back at
    // each reset.
    storeBit(t.Mode_1_Register, 0, mode1Bit0, &status);
    t.Mode_1_Register.flush(&status, false);
    // Mode_1 is left out of this list because its shadow has just received bit 0.
    clearShadows(status, t.Mode_2_Register, t.SI_Load_A_Register, t.SI_Load_B_Register, t.SC_Load_A_Register,
                 t.SC_Load_B_Register, t.SI2_Load_A_Register, t.SI2_Load_B_Register, t.DIV_Load_A_Register);
    finishReset(kConfigurationMemoryReset, status);
}

void tKDX3InTimerHelper::applyConfiguration(const tKDX3InTimerConfig& config, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tInTimer& t = *timer;
    auto& mode1 = t.Mode_1_Register;
    auto& mode2 = t.Mode_2_Register;
    storeBit(mode2, 7, config.mode2Bit7, &status);
    mode1.setDIV_Enable(config.divEnable, &status);
    // Cut to 16 bits before the test: 5 loads 4, while 0, 1 and 0x10001 (read as 1) load nothing.
    const std::uint16_t divCount = static_cast<std::uint16_t>(config.divCount);
    if (config.divEnable == 1 && divCount > 1) {
        t.DIV_Load_A_Register.setRegister(static_cast<std::uint16_t>(divCount - 1), &status);
        t.DIV_Load_A_Register.flush(&status, false);
    }
    storeBit(mode1, 14, config.mode1Bit14, &status);
    storeBit(mode1, 16, config.mode1Bit16Clear == 0 ? 1 : 0, &status);
    // Mode 1 sets bits 13, 2 and 1, clears bit 17 and is the one mode that needs SC_Load_B. Mode 2
    // sets bit 17 alone of these four, and any other value clears all four, so no bit of an
    // earlier mode stays behind.
    if (config.scMode == 1) {
        storeBit(mode1, 17, 0, &status);
        storeBit(mode1, 13, 1, &status);
        storeBit(mode1, 2, 1, &status);
        storeBit(mode1, 1, 1, &status);
        t.SC_Load_B_Register.setRegister(countLoad(config.scCountB), &status);
        t.SC_Load_B_Register.flush(&status, false);
    } else {
        storeBit(mode1, 17, config.scMode == 2 ? 1 : 0, &status);
        storeBit(mode1, 13, 0, &status);
        storeBit(mode1, 2, 0, &status);
        storeBit(mode1, 1, 0, &status);
    }
    mode1.flush(&status, false);
    // SC_Load_A is flushed before kLoadSC, which moves it into the counter.
    t.SC_Load_A_Register.setRegister(countLoad(config.scCountA), &status);
    t.SC_Load_A_Register.flush(&status, false);
    t.Command_Register.writeRegister(kLoadSC, &status);
    storeBit(mode2, 18, config.mode2Bit18, &status);
    storeBit(mode2, 17, config.mode2Bit17, &status);
    storeBit(mode2, 19, config.mode2Bit19, &status);
    mode2.setStartKind(config.mode2Select & 3, &status);
    storeBit(mode2, 30, 1, &status);
    mode2.flush(&status, false);
    // Five bits are kept, so 0x21 is stored as 1. Both stores come after the Mode_1 flush above
    // and wait in the shadow.
    storeBits(mode1, 26, 22, config.mode1Select & 0x1F, &status);
    storeBit(mode1, 20, config.mode1Bit20, &status);
    flushBlock(t.accessor, &status);
}

void tKDX3InTimerHelper::programSI(const tKDX3InTimerConfig& config, nQXHLOG100::tStatus2* status) {
    if (holdsError(status)) return;
    tInTimer& t = *timer;
    auto& mode1 = t.Mode_1_Register;
    // Even with SI off, Mode_1 must be flushed here, or the selector and bit 20 left by
    // applyConfiguration would not go out on this path.
    if (config.siEnable == 0) {
        mode1.flush(status, false);
        return;
    }
    // Bit 7 is SI's bit in Mode_1: it goes out as 0 before the loads, and loadIntervalCounter sets
    // it again after them.
    storeBit(mode1, 7, 0, status);
    storeBits(mode1, 6, 4, config.scMode == 2 ? 0 : 6, status);
    mode1.flush(status, false);
    loadIntervalCounter(t, t.SI_Load_A_Register, config.siCountA, kLoadSI, t.SI_Load_B_Register, config.siCountB, 7,
                        status);
}

void tKDX3InTimerHelper::programSI2(const tKDX3InTimerConfig& config, nQXHLOG100::tStatus2* status) {
    // Returning early loses no pending Mode_1 bits, since programSI has flushed them when
    // loadAndArm gets here.
    if (holdsError(status) || config.si2Enable == 0) return;
    tInTimer& t = *timer;
    auto& mode1 = t.Mode_1_Register;
    // Bit 9 plays the part for SI2 that bit 7 plays for SI: cleared and flushed first, set again
    // once both counts are written.
    storeBit(mode1, 9, 0, status);
    storeBit(mode1, 8, 1, status);
    mode1.flush(status, false);
    storeBit(t.Mode_2_Register, 27, config.mode2Bit27, status);
    t.Mode_2_Register.flush(status, false);
    loadIntervalCounter(t, t.SI2_Load_A_Register, config.si2CountA, kLoadSI2, t.SI2_Load_B_Register, config.si2CountB,
                        9, status);
    flushBlock(t.accessor, status);
}

void tKDX3InTimerHelper::loadAndArm(const tKDX3InTimerConfig& config, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tInTimer& t = *timer;
    beginConfiguration(status);
    endConfiguration();
    // Only the strobe is given here; DIV_Load_A must already hold the divisor from
    // applyConfiguration. The count is cut to 16 bits in the same way as there.
    if (static_cast<std::uint16_t>(config.divCount) > 1) t.Command_Register.writeRegister(kLoadDIV, &status);
    programSI(config, &status);
    programSI2(config, &status);
    // programSI and programSI2 do not touch SC_Load_A, so this loads the count that
    // applyConfiguration wrote.
    t.Command_Register.writeRegister(kLoadSC, &status);
    // Only counters that were programmed are armed: SI alone gives 0x140 + 0x400 = 0x540, SI and
    // SI2 together give 0x1540.
    const std::uint32_t arm = kArm | (config.siEnable != 0 ? kArmSI : 0) | (config.si2Enable != 0 ? kArmSI2 : 0);
    t.Command_Register.writeRegister(arm, &status);
    awaitStatusBits(t.Status_1_Register, kArmed, nQXQuarl000::nStatusCode::kInputTimerArmTimeout, status);
}

}  // namespace nQXKDX3100
