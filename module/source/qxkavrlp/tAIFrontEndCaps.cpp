/*
 * Translates an input range into its two codes by a linear search of the row's range table. The
 * codes are written only on a match; on each failure path the caller's variables keep their old
 * values.
 */
#include "source/qxkavrlp/tAIFrontEndCaps.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXORLP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavrlp/tAIFrontEndCaps");
constexpr std::uint32_t kLineNoRange = 34;
constexpr std::uint32_t kLineNotInTable = 55;

}  // namespace

void tAIFrontEndCaps::getRangeCodes(const tInterval* range, std::uint16_t* rangeCode, std::uint16_t* secondCode,
                                    const nQXQuarl000::tStatusRef& status) const {
    if (status.isFatal()) return;
    if (range == nullptr || rangeCode == nullptr || secondCode == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kNoCapsEntry, kLineNoRange);
        return;
    }
    // A missing range set leaves row null, which skips the loop and ends in the same report as a
    // range not in the table.
    const tRangeCode* row = rangeSet != nullptr ? rangeSet->codes : nullptr;
    // The table has no count: a row with a null range ends it.
    for (; row != nullptr && row->range != nullptr; ++row) {
        if (tInterval::equal(row->range, range, status)) {
            *rangeCode = row->rangeCode;
            *secondCode = row->secondCode;
            return;
        }
    }
    kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kLineNotInTable);
}

}  // namespace nQXVEXORLP100
