// One scanned channel of an analog-input front end's channel list: its terminals, its input range,
// its physical channel and values the user-mode side carries.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOP100 {

struct tAIScanningFrontEndConfig : nQXVEXOR100::nSettingsField::tRecord<tAIScanningFrontEndConfig> {
    using tExcitation = nQXVEXOR100::nSettingsField::tExcitation;
    using tValueList = nQXVEXOR100::tRecordVector<std::uint32_t>;

    tAIScanningFrontEndConfig() = default;
    // Every field, in this order; a null range or excitation pointer, or an error in the status,
    // keeps the default range or excitation.
    tAIScanningFrontEndConfig(std::uint32_t entryFlag1, std::uint32_t entryValue2, std::uint32_t entryFlag3,
                              const nQXVEXORLP100::tInterval* inputRange, std::int32_t negativeTerminal,
                              std::int32_t positiveTerminal, std::int32_t& status, std::int32_t entryValue7,
                              std::uint32_t physicalChannel, std::uint32_t entryValue9, std::uint32_t entryValue10,
                              std::uint32_t entryValue11, std::int32_t entryValue12, std::uint32_t entryValue13,
                              std::uint32_t entryValue14, const tExcitation* excitation, std::int32_t entryValue17,
                              std::int32_t entryValue18, const tValueList& valueList, std::uint32_t entryValue15);

    std::uint32_t entryFlag1 = 0;  // configuration-FIFO entry bit 14 on some front ends
    std::uint32_t entryValue2 = 0;
    std::uint32_t entryFlag3 = 0;  // configuration-FIFO entry bit 13 on some front ends
    nQXVEXORLP100::tInterval inputRange{{-10, 0, 1}, {10, 0, 1}};
    std::int32_t negativeTerminal = 0;
    std::int32_t positiveTerminal = 257;
    std::int32_t entryValue7 = 0;
    std::uint32_t physicalChannel = 0;
    std::uint32_t entryValue9 = 0;
    std::uint32_t entryValue10 = 0;
    std::uint32_t entryValue11 = 0;
    std::int32_t entryValue12 = 4;
    std::uint32_t entryValue13 = 0;
    std::uint32_t entryValue14 = 0;
    std::uint32_t entryValue15 = 0;
    tExcitation excitation;
    std::int32_t entryValue17 = 41;
    std::int32_t entryValue18 = 0;
    tValueList valueList;

    static constexpr auto fields() {
        using T = tAIScanningFrontEndConfig;
        return std::make_tuple(&T::entryFlag1, &T::entryValue2, &T::entryFlag3, &T::inputRange, &T::negativeTerminal,
                               &T::positiveTerminal, &T::entryValue7, &T::physicalChannel, &T::entryValue9,
                               &T::entryValue10, &T::entryValue11, &T::entryValue12, &T::entryValue13,
                               &T::entryValue14, &T::entryValue15, &T::excitation, &T::entryValue17, &T::entryValue18,
                               &T::valueList);
    }
};

}  // namespace nQXVEXOP100
