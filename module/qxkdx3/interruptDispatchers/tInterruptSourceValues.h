// One row of a block interrupt controller's table: the source's bit number in its group status word
// and what acknowledge and enable write for it. In the first register the low bits enable a source
// and the high bits acknowledge it, so each enable value carries the acknowledge bit as well.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nQXKDX3100 {

struct tInterruptSourceValues {
    std::uint32_t source;
    bool acknowledges;         // false: acknowledging the source writes nothing
    std::uint32_t acknowledge; // to the first register
    std::uint32_t enable;      // to the first register
    std::uint32_t disable;     // to the second register
    std::uint32_t registerSet; // which pair of registers, for controllers that have several (else 0)
};

// The row of a source, or null when the table has none.
template <std::size_t kRows>
constexpr const tInterruptSourceValues* findSourceValues(const tInterruptSourceValues (&table)[kRows],
                                                         std::uint32_t source) {
    for (const tInterruptSourceValues& row : table)
        if (row.source == source) return &row;
    return nullptr;
}

} // namespace nQXKDX3100
