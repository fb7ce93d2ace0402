// Correlated digital I/O capabilities of a catalog row; only its presence is read. Constant catalog
// data, without virtual operations.
#pragma once

#include <cstdint>

namespace nQXVEXORLP100 {

struct tCDIOCaps {
    std::uint32_t words[3];  // 255, 2047, 4; not read
    std::uint8_t flags[4];   // not read
};

}  // namespace nQXVEXORLP100
