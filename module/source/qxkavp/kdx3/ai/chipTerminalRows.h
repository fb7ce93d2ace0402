// The look-up the terminal tables of the chip-selected front ends (Zenk, many-channel Zenk) share: a
// row per special positive terminal, with the entry's type code and the negative terminals the row
// takes, each with its channel code (and, for the Zenk table, its bank). A positive terminal the table
// does not list is a channel number, which each front end maps its own way.
#pragma once

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/hlog/tStatus2.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100::nChipTerminalRows {

// Whether the positive terminal has a row. When it has, *type is the row's and accepted the row's
// entry for the negative terminal, or null after -50003 at the line of the given file.
template <class tRow, std::size_t kRows, class tAccepted>
bool find(const tRow (&rows)[kRows], std::int32_t positive, std::int32_t negative, std::uint32_t* type,
          const tAccepted*& accepted, const nQXQuarl000::tReportSource& file, std::uint32_t line,
          nQXHLOG100::tStatus2& status) {
    for (const tRow& row : rows) {
        if (row.positive != positive) continue;
        *type = row.type;
        for (std::uint32_t i = 0; i < row.count; ++i) {
            if (row.accepted[i].negative != negative) continue;
            accepted = &row.accepted[i];
            return true;
        }
        accepted = nullptr;
        file.report(status, nQXQuarl000::nStatusCode::kOutOfRange, line);
        return true;
    }
    return false;
}

}  // namespace nQXVEXOP100::nChipTerminalRows
