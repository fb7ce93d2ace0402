// The configuration of one DAC channel; with the defaults its configuration register holds 0x80.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tAO_DACConfig : nSettingsField::tRecord<tAO_DACConfig> {
    std::uint32_t dacValue0 = 0;
    std::int32_t bit6Select = 0;  // bit 6 of the DAC configuration register
    std::int32_t bit7Select = 1;  // bit 7
    std::int32_t dacValue3 = 0;
    std::int32_t bits3to5Select = 0;  // bits 3 to 5 by the DAC code table
    std::int32_t bits0to2Select = 7;  // bits 0 to 2 by the DAC reference table

    static constexpr auto fields() {
        return std::make_tuple(&tAO_DACConfig::dacValue0, &tAO_DACConfig::bit6Select, &tAO_DACConfig::bit7Select,
                               &tAO_DACConfig::dacValue3, &tAO_DACConfig::bits3to5Select,
                               &tAO_DACConfig::bits0to2Select);
    }
};

}  // namespace nQXVEXOR100
