// The terminal names of the PFI lines: entry i is "PFI" followed by i in decimal.
#pragma once

#include <cstdint>

namespace nQXVEXOR100 {

inline constexpr std::uint32_t kPFILineCount = 16;

extern const char* const pfiLineNames[kPFILineCount];

}  // namespace nQXVEXOR100
