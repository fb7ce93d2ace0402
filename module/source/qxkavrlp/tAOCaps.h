// Analog-output capabilities of a catalog row; null in a row without analog output. Constant catalog
// data, without virtual operations.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nQXVEXORLP100 {

struct tAOCaps {
    std::uint32_t words[4];                 // 2; 16; 8191 (65535 Tarvel); 1 (USB) or 256; not read
    std::uint32_t dacCount;                 // one DAC primitive and one DAC pool per channel
    std::uint32_t dacsPerBank;              // 1, or 4 in Tarvel rows (banks = dacCount / dacsPerBank)
    std::uint32_t moreWords[2];             // not read
    const char* const* referenceTerminals;  // null-terminated analog PFI terminal names, or null
    std::uint8_t flag;                      // not read
    // The DAC flag: whether the DACs are coupled to analog input; handed to every KDX3 DAC primitive.
    std::uint8_t aiCoupling;
    std::uint8_t moreFlags[2];  // not read
};

static_assert(offsetof(tAOCaps, dacCount) == 16, "the DAC count follows four words");

}  // namespace nQXVEXORLP100
