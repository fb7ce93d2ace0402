/*
 * Turns a DAC's settings into register fields and writes them, together with its output word,
 * through the AO map. Settings are only stored by setSettings; commit brings them to the hardware
 * through program, and uncommit clears bit 6 again. The constructor runs the same path with
 * default settings and then outputs the calibration word, so a new DAC is programmed before its
 * first value goes out. Registers are looked up through helpers that check map and channel first,
 * and an error in the status stops the work.
 */
#include "source/qxkavp/kdx3/ao/tKDX3AO_DACPrimitive.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"
#include "vexory/qxkavp/output/outputEnumTranslators.gen.h"

#include <qx/dub/memory.h>

#include <iterator>

namespace nQXVEXOP100 {
namespace {

using namespace nQXKDX3100::nHelperSequence;
namespace nCode = nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ao/tKDX3AO_DACPrimitive");
constexpr std::uint32_t kAllocationLine = 40;
constexpr std::uint32_t kNoMapLine = 60;
// encodeSelectHigh
constexpr std::uint32_t kHighValue2Line = 245;
// Several refusals share one error code, so each self-naming value has its own number to tell them
// apart in a report.
constexpr std::uint32_t kHighSelf8Line = 259;
constexpr std::uint32_t kHighSelf9Line = 270;
constexpr std::uint32_t kHighSelf10Line = 281;
constexpr std::uint32_t kHighSelf11Line = 288;
constexpr std::uint32_t kHighUndefinedLine = 292;
// encodeSelectLow
constexpr std::uint32_t kLowRefusedLine = 315;
constexpr std::uint32_t kLowValue2Line = 318;
constexpr std::uint32_t kLowSelf8Line = 328;
constexpr std::uint32_t kLowSelf9Line = 339;
constexpr std::uint32_t kLowSelf10Line = 350;
constexpr std::uint32_t kLowSelf11Line = 357;
constexpr std::uint32_t kLowZeroLine = 361;
constexpr std::uint32_t kLowUndefinedLine = 364;

constexpr std::uint32_t kAIStaticControlOffset = 4;  // the DAC's bit lies 4 elements in

// Values 8 to 11 name channel value - 8 of the block; the code counts the channels other than the
// DAC's own in order (4 the first, 5 the second, 6 the third), as the table of the select settings
// gives it for every channel. The DAC's own channel has no code: false.
bool otherChannelCode(std::int32_t value, std::uint32_t channel, std::uint32_t& code) {
    // Only values 8 to 11 may come in, as the callers' case labels ensure; a smaller one would
    // wrap. For channel 1, value 8 gives code 4, 9 gives false, 10 gives 5 and 11 gives 6.
    const std::uint32_t named = static_cast<std::uint32_t>(value - 8);
    if (named == channel) return false;
    switch (named) {
    case 0: code = 4; break;
    // Channel 1 is the first of the others only for DAC 0; for DACs 2 and 3, channel 0 comes
    // before it.
    case 1: code = channel == 0 ? 4 : 5; break;
    // Channel 2 is the third of the others only for DAC 3, which has 0 and 1 before it; DACs 0 and
    // 1 leave out one lower channel, so it is their second.
    case 2: code = channel == 3 ? 6 : 5; break;
    default: code = 6; break;
    }
    return true;
}

// The value also indexes selfLines, so it must lie in 8 to 11. DAC 2 asked for value 10 reports
// selfCode with selfLines[2] and gives 0, so callers must check the status to tell a refusal from
// a code.
std::uint32_t selectCode(std::int32_t value, std::uint32_t channel, const std::uint32_t (&selfLines)[4],
                         std::int32_t selfCode, nQXHLOG100::tStatus2& status) {
    std::uint32_t code = 0;
    if (otherChannelCode(value, channel, code)) return code;
    kSource.report(status, selfCode, selfLines[value - 8]);
    return 0;
}

// The DAC's channel must have its element in an array of the map: the map's identifier check answers.
template <class tMap> void reportBeyondMap(const tMap& map, nQXHLOG100::tStatus2& status) {
    const nQXKDX3100::nRegisterMap::tMapSource& source = map.source();
    nQXKDX3100::nRegisterMap::report(&status, nCode::kOutOfRange, source.inlineFile, source.markDirtyLine);
}

}  // namespace

void* tKDX3AO_DACPrimitive::operator new(std::size_t size, tStatus2& status) noexcept {
    return allocateOrReport(size, 4, status, kSource, kAllocationLine);
}

void tKDX3AO_DACPrimitive::operator delete(void* memory) noexcept { _memDelete(memory); }

tKDX3AO_DACPrimitive::tKDX3AO_DACPrimitive(nQXKDX3100::tAO* aoMap, nQXKDX3100::tAI* aiMap, std::uint32_t channel,
                                           std::uint32_t aiCoupling, std::int16_t calibrationWord, tStatus2& status)
    : aoMap_(aoMap), aiMap_(aiMap), channel_(channel), aiCoupling_(aiCoupling), settings_() {
    if (status.isFatal()) return;
    settings_.bit6Select = 0;
    settings_.bit7Select = 1;
    settings_.bits3to5Select = 0;
    // 7 and not 0, because encodeSelectLow refuses 0 while 7 gives code 0.
    settings_.bits0to2Select = 7;
    program(status);
    writeValue(&calibrationWord, status);
}

tKDX3AO_DACPrimitive::~tKDX3AO_DACPrimitive() = default;

// Nothing is validated or written here; a value without a code is refused only when commit
// programs it.
void tKDX3AO_DACPrimitive::setSettings(const nQXVEXOR100::tAO_DACConfig& settings, tStatus2& status) {
    if (status.isFatal()) return;
    settings_ = settings;
}

bool tKDX3AO_DACPrimitive::hasAOMap(tStatus2& status) const {
    if (aoMap_ != nullptr) return true;
    kSource.report(status, nCode::kMissingObject, kNoMapLine);
    return false;
}

// A non-null result also proves that aoMap_ is set, which lets program and uncommit use its
// accessor without another check.
nQXKDX3100::tAO::tAO_Config_Bank_t* tKDX3AO_DACPrimitive::bankOrReport(tStatus2& status) {
    if (!hasAOMap(status)) return nullptr;
    if (channel_ >= std::size(aoMap_->AO_Config_Bank_t)) {
        reportBeyondMap(*aoMap_, status);
        return nullptr;
    }
    return &aoMap_->AO_Config_Bank_t[channel_];
}

nQXKDX3100::tAI::tAI_Static_Control_i_t* tKDX3AO_DACPrimitive::couplingOrReport(tStatus2& status) {
    if (aiMap_ == nullptr) {
        kSource.report(status, nCode::kMissingObject, kNoMapLine);
        return nullptr;
    }
    const std::uint32_t element = channel_ + kAIStaticControlOffset;
    // The offset is taken from the size rather than added to the channel, so a huge channel cannot
    // wrap round and pass the check.
    if (channel_ >= std::size(aiMap_->AI_Static_Control_i_t) - kAIStaticControlOffset) {
        reportBeyondMap(*aiMap_, status);
        return nullptr;
    }
    return &aiMap_->AI_Static_Control_i_t[element];
}

// Both registers are found before either changes, so that a channel without them touches nothing.
void tKDX3AO_DACPrimitive::program(tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tAO::tAO_Config_Bank_t* const bank = bankOrReport(status);
    if (bank == nullptr) return;
    nQXKDX3100::tAI::tAI_Static_Control_i_t* const coupling = aiCoupling_ != 0 ? couplingOrReport(status) : nullptr;
    // A null coupling has two meanings, a board without coupling or a failed lookup, and only the
    // status tells them apart.
    if (status.isFatal()) return;

    // Each value is translated as an argument of its store, so a refusal lands in the same status
    // and the next field is skipped. The four fields share one register, which is flushed once
    // after them.
    storeBit(*bank, 6, translateAODACConfigBit6(settings_.bit6Select, status), &status);
    if (!status.isFatal()) storeBit(*bank, 7, translateAODACConfigBit7(settings_.bit7Select, status), &status);
    if (!status.isFatal()) storeBits(*bank, 5, 3, encodeSelectHigh(settings_.bits3to5Select, status), &status);
    if (!status.isFatal()) storeBits(*bank, 2, 0, encodeSelectLow(settings_.bits0to2Select, status), &status);
    bank->flush(&status, false);
    flushBlock(aoMap_->accessor, &status);
    // The analog-input bit follows only a bank register that was programmed without error, so the
    // two blocks do not change apart after a refused setting.
    if (coupling == nullptr || status.isFatal()) return;

    // Values 5 and 6 have the same bank codes as 0 and 1, so on a coupled board this bit is what
    // tells them apart: 5 gives code 0 with the bit set, 0 gives code 0 with it cleared.
    const bool selectsAI = settings_.bits3to5Select == 5 || settings_.bits3to5Select == 6;
    coupling->setAI_Static_Control_i_Bitfield(selectsAI ? 1 : 0, &status);
    coupling->flush(&status, false);
    flushBlock(aiMap_->accessor, &status);
}

// The result fits bits 3 to 5. Codes 0 to 3 come from fixed values, 4 to 6 from the other
// channels, so value 3 gives 2 while value 11 on DAC 0 gives 6.
std::uint32_t tKDX3AO_DACPrimitive::encodeSelectHigh(std::int32_t value, tStatus2& status) const {
    static constexpr std::uint32_t kSelfLines[4] = {kHighSelf8Line, kHighSelf9Line, kHighSelf10Line, kHighSelf11Line};
    switch (value) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 0;
    case 6: return 1;
    case 2: kSource.report(status, nCode::kDACSelectUnavailable, kHighValue2Line); return 0;
    case 8:
    case 9:
    case 10:
    case 11: return selectCode(value, channel_, kSelfLines, nCode::kDACSelectUnavailable, status);
    default: kSource.report(status, nCode::kDACSelectUnavailable, kHighUndefinedLine); return 0;
    }
}

// Differs from the high select in its code 0, which here belongs to value 7, and in refusing 0, 5
// and 6, with separate error codes for 0 and for the pair.
std::uint32_t tKDX3AO_DACPrimitive::encodeSelectLow(std::int32_t value, tStatus2& status) const {
    static constexpr std::uint32_t kSelfLines[4] = {kLowSelf8Line, kLowSelf9Line, kLowSelf10Line, kLowSelf11Line};
    switch (value) {
    case 1: return 1;
    case 3: return 2;
    case 4: return 3;
    case 7: return 0;
    case 0: kSource.report(status, nCode::kDACLowSelectZero, kLowZeroLine); return 0;
    case 2: kSource.report(status, nCode::kDACLowSelectUnavailable, kLowValue2Line); return 0;
    case 5:
    case 6: kSource.report(status, nCode::kDACLowSelectRefused, kLowRefusedLine); return 0;
    case 8:
    case 9:
    case 10:
    case 11: return selectCode(value, channel_, kSelfLines, nCode::kDACLowSelectUnavailable, status);
    default: kSource.report(status, nCode::kDACLowSelectUnavailable, kLowUndefinedLine); return 0;
    }
}

void tKDX3AO_DACPrimitive::commit(tStatus2& status) {
    if (status.isFatal()) return;
    program(status);
    if (!status.isFatal()) return;
    // uncommit returns at once on an error status, so it needs a fresh one; the caller's status
    // keeps the error that made program fail.
    tStatus2 undo;
    uncommit(undo);
}

void tKDX3AO_DACPrimitive::uncommit(tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tAO::tAO_Config_Bank_t* const bank = bankOrReport(status);
    if (bank == nullptr) return;
    // The other fields of the bank register and settings_ are left alone, so a later commit
    // programs the same settings again.
    storeBit(*bank, 6, 0, &status);
    bank->flush(&status, false);
    flushBlock(aoMap_->accessor, &status);
}

std::uint32_t tKDX3AO_DACPrimitive::writeValue(const std::int16_t* code, tStatus2& status) {
    // A null code is no error: nothing is written or reported and the count is 0. It is tested
    // before the map, so a missing map is not reported then either.
    if (status.isFatal() || code == nullptr || !hasAOMap(status)) return 0;
    if (channel_ >= std::size(aoMap_->AO_Direct_Data_t)) {
        reportBeyondMap(*aoMap_, status);
        return 0;
    }
    // Widened as a signed value first: -2 goes out as 0xFFFFFFFE, not 0x0000FFFE.
    aoMap_->AO_Direct_Data_t[channel_].writeRegister(static_cast<std::uint32_t>(std::int32_t{*code}), &status);
    // The number of values written, so 0 after a failed write.
    return status.isFatal() ? 0 : 1;
}

void tKDX3AO_DACPrimitive::setRefGround(std::uint32_t flag, tStatus2& status) {
    if (status.isFatal() || !hasAOMap(status)) return;
    auto& calibration = aoMap_->AO_Calibration_Register;
    // Only the lowest bit of the flag counts: 2 clears the ground bit, 3 sets it. The register is
    // shared by the block's DACs, so the last caller decides for them all.
    calibration.setAO_RefGround(static_cast<std::uint8_t>(flag & 1), &status);
    calibration.flush(&status, false);
    flushBlock(aoMap_->accessor, &status);
}

}  // namespace nQXVEXOP100
