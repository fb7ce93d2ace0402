/*
 * Turns an analog input range into its register codes, or into the catalog's own copy of that
 * range, by walking the null-terminated tables of the range set. Both lookups leave the record
 * unchanged and report failure through the status, with a separate line number for each cause.
 */
#include "qxkavrlp/tAIFrontEndCaps.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXORLP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkavrlp/tAIFrontEndCaps");
constexpr std::uint32_t kLineNoRange = 34;
constexpr std::uint32_t kLineNotInTable = 55;
constexpr std::uint32_t kLineFindNoRange = 67;
constexpr std::uint32_t kLineFindNotInList = 80;

}  // namespace

void tAIFrontEndCaps::getRangeCodes(const tInterval* range, std::uint16_t* rangeCode, std::uint16_t* secondCode,
                                    const nQXQuarl000::tStatusRef& status) const {
    if (status.isFatal()) return;
    if (range == nullptr || rangeCode == nullptr || secondCode == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kNoCapsEntry, kLineNoRange);
        return;
    }
    // Without a range set the row starts null, the loop is skipped and the call ends in the same
    // report as a range that is not in the table.
    const tRangeCode* row = rangeSet != nullptr ? rangeSet->codes : nullptr;
    for (; row != nullptr && row->range != nullptr; ++row) {
        // Compares values, not addresses: 2 with exponent -1 matches the 200 mV entry, stored as
        // 200 with exponent -3.
        if (tInterval::equal(row->range, range, status)) {
            *rangeCode = row->rangeCode;
            *secondCode = row->secondCode;
            return;
        }
    }
    kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kLineNotInTable);
}

const tInterval* tAIFrontEndCaps::findRange(const tInterval* range, const nQXQuarl000::tStatusRef& status) const {
    if (status.isFatal()) return nullptr;
    if (range == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kNoCapsEntry, kLineFindNoRange);
        return nullptr;
    }
    const tInterval* const* entry = rangeSet != nullptr ? rangeSet->ranges : nullptr;
    for (; entry != nullptr && *entry != nullptr; ++entry)
        if (tInterval::equal(*entry, range, status)) return *entry;
    kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kLineFindNotInList);
    return nullptr;
}

}  // namespace nQXVEXORLP100
