/*
 * Looks a settings value up in a sorted pair table by binary search and reports only when it is
 * absent.
 */
#include "vexory/qxkavp/enumTranslation.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100::nEnumTranslation {

std::uint32_t translate(const tPair* pairs, std::size_t count, std::int64_t value, std::uint32_t fallback,
                        const nQXQuarl000::tReportSource& source, std::uint32_t line,
                        const nQXQuarl000::tStatusRef& status) {
    // Binary search: the first pair whose value is not below the one asked for.
    std::size_t low = 0;
    std::size_t high = count;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (pairs[middle].value < value) {
            // Among 10, 20, 30, a search for 20 first sets high to 1, then passes 10 and ends with
            // low at 1.
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // low equals count for an empty table or a value above every entry, so the bound is checked
    // before the pair is read.
    if (low < count && pairs[low].value == value) return pairs[low].field;
    source.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, line);
    return fallback;
}

}  // namespace nQXVEXOP100::nEnumTranslation
