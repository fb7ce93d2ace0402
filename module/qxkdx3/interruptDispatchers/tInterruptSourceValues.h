// One row of a block interrupt controller's table: the source's bit number in its group status word
// and what acknowledge and enable write for it. In the first register the low bits enable a source
// and the high bits acknowledge it, so each enable value carries the acknowledge bit as well.
#pragma once

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <cstddef>
#include <cstdint>

namespace nQXKDX3100 {

struct tInterruptSourceValues {
    std::uint32_t source;
    bool acknowledges;          // false: acknowledging the source writes nothing
    std::uint32_t acknowledge;  // to the first register
    std::uint32_t enable;       // to the first register
    std::uint32_t disable;      // to the second register
    std::uint32_t registerSet;  // which pair of registers, for controllers that have several (else 0)
};

// The row of a source, or null when the table has none.
template <std::size_t kRows>
constexpr const tInterruptSourceValues* findSourceValues(const tInterruptSourceValues (&table)[kRows],
                                                         std::uint32_t source) {
    for (const tInterruptSourceValues& row : table)
        if (row.source == source) return &row;
    return nullptr;
}

// The row a controller acts on: null, reported as -50150 at the caller's line, for a source the
// table does not hold or a controller without a map.
template <std::size_t kRows>
const tInterruptSourceValues* sourceRowOrReport(const tInterruptSourceValues (&table)[kRows], std::uint32_t source,
                                                const void* map, const nQXQuarl000::tReportSource& report,
                                                std::uint32_t line, nQXHLOG100::tStatus2* status) {
    const tInterruptSourceValues* const row = findSourceValues(table, source);
    if (row != nullptr && map != nullptr) return row;
    report.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, line);
    return nullptr;
}

// The writes of a block whose sources all use one pair of its map's direct registers: acknowledge
// and enable write the first, disable the second.
template <auto kFirst, auto kSecond> struct tInterruptRegisterPair {
    template <class tMap>
    static void write(tMap& map, const tInterruptSourceValues&, bool first, std::uint32_t value,
                      nQXHLOG100::tStatus2* status) {
        if (first) (map.*kFirst).writeRegister(value, status);
        else (map.*kSecond).writeRegister(value, status);
    }
};

}  // namespace nQXKDX3100
