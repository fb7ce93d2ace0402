/*
 * Searches a multimeter record's null-terminated pointer lists from front to back. Both lookups do
 * nothing under an error already in the status, and report their own failures into it.
 */
#include "source/qxkavrlp/tDMMCaps.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXORLP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavrlp/tDMMCaps");

}  // namespace

bool tDMMCaps::hasKey(std::int32_t key, const nQXQuarl000::tStatusRef& status) const {
    if (status.isFatal()) return false;
    if (keys == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kLineNoKeys);
        return false;
    }
    // A list that is present but lacks the key, or is empty, gives false without a report.
    for (const std::int32_t* const* k = keys; *k != nullptr; ++k)
        if (**k == key) return true;
    return false;
}

const tDMMCaps::tRange* tDMMCaps::findRange(const tInterval* range, std::uint32_t flag,
                                            const nQXQuarl000::tStatusRef& status) const {
    if (status.isFatal()) return nullptr;
    if (range == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kNoCapsEntry, kLineNoRange);
        return nullptr;
    }
    // The flag is tested first, so a range with another flag never reaches the interval
    // comparison, which can itself report an error. A null list skips the loop and ends in the
    // same report as no match.
    for (const tRange* const* r = ranges; r != nullptr && *r != nullptr; ++r)
        if ((*r)->flag == flag && tInterval::equal((*r)->range, range, status)) return *r;
    kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kLineRangeAbsent);
    return nullptr;
}

}  // namespace nQXVEXORLP100
