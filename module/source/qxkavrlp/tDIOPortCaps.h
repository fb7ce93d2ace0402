// One digital port of a catalog row's static digital I/O (the port, or the PFI port). Constant
// catalog data, without virtual operations.
#pragma once

#include <cstdint>

namespace nQXVEXORLP100 {

struct tDIOPortCaps {
    std::uint32_t word;                   // 1; not read
    std::uint32_t lineCount;              // port: 32, 8, 4 or 2; PFI port: 8 per half
    std::uint32_t moreWords[2];           // 2 and 0; not read
    const char* supervisorClassName;      // not read
    std::uint8_t flags[4];                // not read
    const char* userSupervisorClassName;  // not read
    std::uint8_t moreFlags[4];            // not read
};

}  // namespace nQXVEXORLP100
