// What the input timing controller tells the input-timer helper: 23 words, each a count, a mode
// bit or a selector. A count word holds a count N; the helper loads N - 1 into the counter.
#pragma once

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3InTimerConfig {
public:
    // Defaults: divCount, mode2Bit7 and mode2Bit17 1, scMode 2, every other word 0.
    tKDX3InTimerConfig();
    ~tKDX3InTimerConfig();

    std::uint32_t si2CountA;        // 0: SI2_Load_A = value - 1
    std::uint32_t si2CountB;        // 1: SI2_Load_B = value - 1
    std::uint32_t divCount;         // 2: read as 16 bits; above 1 loads the divider and strobes 0x80
    std::uint32_t ownerWord3;       // 3: the owner's own; never read here
    std::uint32_t ownerWord4;       // 4: the owner's own; never read here
    std::uint32_t divEnable;        // 5: Mode_1 bit 12; 1 also enables the divider load
    std::uint32_t mode2Bit7;        // 6
    std::uint32_t siEnable;         // 7: 0 skips the SI programming; non-zero adds 0x400 to the arm
    std::uint32_t si2Enable;        // 8: 0 skips the SI2 programming; non-zero adds 0x1000 to the arm
    std::uint32_t scCountA;         // 9: SC_Load_A = value - 1
    std::uint32_t mode1Bit16Clear;  // 10: Mode_1 bit 16 = 1 when the whole word is 0
    std::uint32_t siCountA;         // 11: SI_Load_A = value - 1
    std::uint32_t siCountB;         // 12: SI_Load_B = value - 1
    std::uint32_t mode1Select;      // 13: Mode_1 bits 22-26
    std::uint32_t mode1Bit20;       // 14
    std::uint32_t mode2Bit27;       // 15
    std::uint32_t scCountB;         // 16: SC_Load_B = value - 1, with scMode 1 only
    std::uint32_t mode2Select;      // 17: Mode_2 StartKind (bits 20-21)
    std::uint32_t mode2Bit18;       // 18
    std::uint32_t mode2Bit17;       // 19
    std::uint32_t mode2Bit19;       // 20
    std::uint32_t mode1Bit14;       // 21
    std::uint32_t scMode;           // 22: 1, 2 or anything else
};

static_assert(sizeof(tKDX3InTimerConfig) == 23 * sizeof(std::uint32_t));

}  // namespace nQXKDX3100
