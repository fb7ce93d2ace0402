// Analog-trigger capabilities of a catalog row's analog input. Constant catalog data, without virtual
// operations.
#pragma once

#include <cstdint>

namespace nQXVEXORLP100 {

struct tAnalogTriggerCaps {
    std::uint32_t word;                  // 16 in every row; not read
    const char* const* sourceTerminals;  // null-terminated list of source terminal names ("APFI0")
    std::uint32_t settleTime;            // in time-unit code 2 (250000 in every row)
};

}  // namespace nQXVEXORLP100
