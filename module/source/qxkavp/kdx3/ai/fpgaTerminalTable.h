// The terminal tables of the FPGA front ends (Quenta, Malvora, Solvander): a channel's two terminals
// give either a channel pair (differential, D = 1, the source code left as it was) or one of the
// board's internal sources (D = 0 and the source code X). Both carry over from entry to entry. A
// positive terminal the table does not list is a channel number, which pairs only with its partner
// eight above it inside its multiplexer group (channels 0-7, 16-23, 32-39, 48-55).
#pragma once

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100::nFpgaTerminal {

constexpr std::uint8_t kPair = 0xFF;  // in place of a source code: the terminals form a channel pair

struct tAccepted {
    std::int32_t negative;
    std::uint8_t source;
};
struct tRow {
    std::int32_t positive;
    tAccepted accepted[3];
    std::uint32_t count;
};

constexpr bool inPairGroup(std::int32_t channel) { return channel >= 0 && channel < 64 && (channel & 8) == 0; }

// Whether the table takes the terminals; D and X change only when it does.
inline bool map(const tRow* rows, std::size_t rowCount, std::int32_t positive, std::int32_t negative,
                std::uint32_t* differential, std::uint8_t* source) {
    for (std::size_t r = 0; r < rowCount; ++r) {
        const tRow& row = rows[r];
        if (row.positive != positive) continue;
        for (std::uint32_t i = 0; i < row.count; ++i) {
            if (row.accepted[i].negative != negative) continue;
            if (row.accepted[i].source == kPair) {
                *differential = 1;
            } else {
                *differential = 0;
                *source = row.accepted[i].source;
            }
            return true;
        }
        return false;
    }
    if (!inPairGroup(positive) || negative != positive + 8) return false;
    *differential = 1;
    return true;
}

// A family's table of terminal rows.
struct tTable {
    const tRow* rows;
    std::size_t count;
};
template <std::size_t kRows> constexpr tTable tableOf(const tRow (&rows)[kRows]) { return {rows, kRows}; }

}  // namespace nQXVEXOP100::nFpgaTerminal
