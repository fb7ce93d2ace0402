// Counter capabilities of a catalog row. Constant catalog data, without virtual operations.
#pragma once

#include <cstdint>

namespace nQXVEXORLP100 {

struct tCounterCaps {
    struct tBlock {
        std::uint32_t counterCount;     // 4 (2 on the student device); not read
        std::uint32_t word;             // not read
        std::uint16_t streamParameter;  // put into the counter stream configurations (128; 0 on USB rows)
    };

    const tBlock* block;
    std::uint32_t words[2];  // 1 and 1 (0 and 1 on the student device); not read
};

}  // namespace nQXVEXORLP100
