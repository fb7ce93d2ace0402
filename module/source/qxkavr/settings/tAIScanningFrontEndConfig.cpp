/*
 * Fills one channel entry from separate arguments, on top of the defaults set by the member
 * initialisers. The status is only read here, and an error in it holds back just the range and the
 * excitation.
 */
#include "source/qxkavr/settings/tAIScanningFrontEndConfig.h"

namespace nQXVEXOP100 {

tAIScanningFrontEndConfig::tAIScanningFrontEndConfig(
    std::uint32_t entryFlag1_, std::uint32_t entryValue2_, std::uint32_t entryFlag3_,
    const nQXVEXORLP100::tInterval* inputRange_, std::int32_t negativeTerminal_, std::int32_t positiveTerminal_,
    std::int32_t& status, std::int32_t entryValue7_, std::uint32_t physicalChannel_, std::uint32_t entryValue9_,
    std::uint32_t entryValue10_, std::uint32_t entryValue11_, std::int32_t entryValue12_, std::uint32_t entryValue13_,
    std::uint32_t entryValue14_, const tExcitation* excitation_, std::int32_t entryValue17_,
    std::int32_t entryValue18_, const tValueList& valueList_, std::uint32_t entryValue15_) {
    entryFlag1 = entryFlag1_;
    entryValue2 = entryValue2_;
    entryFlag3 = entryFlag3_;
    // Otherwise the range keeps its initialiser, -10 to 10 with exponent 0.
    if (inputRange_ != nullptr && status >= 0) inputRange = *inputRange_;
    negativeTerminal = negativeTerminal_;
    positiveTerminal = positiveTerminal_;
    entryValue7 = entryValue7_;
    physicalChannel = physicalChannel_;
    entryValue9 = entryValue9_;
    entryValue10 = entryValue10_;
    entryValue11 = entryValue11_;
    entryValue12 = entryValue12_;
    entryValue13 = entryValue13_;
    entryValue14 = entryValue14_;
    // Comes last in the parameter list, but is streamed between entryValue14 and the excitation.
    entryValue15 = entryValue15_;
    if (excitation_ != nullptr && status >= 0) excitation = *excitation_;
    entryValue17 = entryValue17_;
    entryValue18 = entryValue18_;
    // A copy that fails to allocate is not reported here; it shows only when checkAllocation or
    // validate is called.
    valueList = valueList_;
}

}  // namespace nQXVEXOP100
