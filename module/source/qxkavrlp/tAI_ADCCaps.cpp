/*
 * Looks up converter entries in a null-terminated pointer list and translates converter types to
 * codes and back. The three searches by value run through best with their own comparison, then
 * through orReport, which turns a null result into a report with the caller's line. Nothing is
 * cached or changed, so the lookups can be called in any order.
 */
#include "source/qxkavrlp/tAI_ADCCaps.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXORLP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavrlp/tAI_ADCCaps");
using nQXQuarl000::nStatusCode::kNoCapsEntry;
using nQXQuarl000::nStatusCode::kUnknownConverterType;

struct tTypeCode {
    std::uint32_t type;
    std::uint32_t code;
};
// Read in both directions by codeOfType and typeOfCode, so types and codes must each stay unique;
// with a duplicate, the first row would win.
constexpr tTypeCode kTypeCodes[] = {{1, 14713}, {2, 14714}, {3, 14712}, {4, 10195}};

// better gets the candidate and the best entry so far, which is null until one is accepted, so it
// must handle null. The comparisons passed in are strict, so the earliest of equal values stays:
// for values 16, 24, 24 the largest is the second entry.
template <typename tBetter>
const tAI_ADCCaps::tEntry* best(const tAI_ADCCaps::tEntry* const* entries, tBetter better) {
    const tAI_ADCCaps::tEntry* found = nullptr;
    for (; entries != nullptr && *entries != nullptr; ++entries)
        if (better(**entries, found)) found = *entries;
    return found;
}

const tAI_ADCCaps::tEntry* orReport(const tAI_ADCCaps::tEntry* found, const nQXQuarl000::tStatusRef& status,
                                    std::uint32_t line) {
    if (found == nullptr) kSource.report(status, kNoCapsEntry, line);
    return found;
}

}  // namespace

const tAI_ADCCaps::tEntry* tAI_ADCCaps::findByKey(std::int32_t key, const nQXQuarl000::tStatusRef& status) const {
    if (status.isFatal()) return nullptr;
    for (const tEntry* const* e = entries; e != nullptr && *e != nullptr; ++e)
        if ((*e)->key == key) return *e;
    return orReport(nullptr, status, kLineNoKey);
}

// Compares addresses, not contents: a copy with the same key and value is not found. Counting from
// 1 leaves 0 free to mean a miss, which is also the answer for a null entry.
std::uint32_t tAI_ADCCaps::positionOf(const tEntry* entry, const nQXQuarl000::tStatusRef& status) const {
    if (status.isFatal()) return 0;
    std::uint32_t position = 1;
    for (const tEntry* const* e = entries; entry != nullptr && e != nullptr && *e != nullptr; ++e, ++position)
        if (*e == entry) return position;
    kSource.report(status, kNoCapsEntry, kLineNoPosition);
    return 0;
}

// The counterpart of positionOf: n = 1 is the first entry. Zero skips the loop and is reported
// like an n past the end.
const tAI_ADCCaps::tEntry* tAI_ADCCaps::nth(std::uint32_t n, const nQXQuarl000::tStatusRef& status) const {
    if (status.isFatal()) return nullptr;
    std::uint32_t position = 1;
    for (const tEntry* const* e = entries; n != 0 && e != nullptr && *e != nullptr; ++e, ++position)
        if (position == n) return *e;
    return orReport(nullptr, status, kLineNoNth);
}

const tAI_ADCCaps::tEntry* tAI_ADCCaps::smallest(const nQXQuarl000::tStatusRef& status) const {
    if (status.isFatal()) return nullptr;
    return orReport(
        best(entries, [](const tEntry& e, const tEntry* f) { return f == nullptr || e.value < f->value; }), status,
        kLineNoSmallest);
}

const tAI_ADCCaps::tEntry* tAI_ADCCaps::largest(const nQXQuarl000::tStatusRef& status) const {
    if (status.isFatal()) return nullptr;
    return orReport(
        best(entries, [](const tEntry& e, const tEntry* f) { return f == nullptr || e.value > f->value; }), status,
        kLineNoLargest);
}

// The limit itself is allowed. For values 12, 16, 24 a limit of 20 or 16 finds 16, while a limit
// of 10 accepts no entry and is reported as a miss.
const tAI_ADCCaps::tEntry* tAI_ADCCaps::largestNotAbove(std::uint32_t limit,
                                                        const nQXQuarl000::tStatusRef& status) const {
    if (status.isFatal()) return nullptr;
    return orReport(
        best(entries, [limit](const tEntry& e,
                              const tEntry* f) { return e.value <= limit && (f == nullptr || e.value > f->value); }),
        status, kLineNoneNotAbove);
}

std::uint32_t tAI_ADCCaps::codeOfType(std::uint32_t type, const nQXQuarl000::tStatusRef& status) {
    if (status.isFatal()) return 0;
    for (const tTypeCode& t : kTypeCodes)
        if (t.type == type) return t.code;
    kSource.report(status, kUnknownConverterType, kLineNoType);
    return 0;
}

// The reverse of codeOfType over the same table: 14712 gives 3, and codeOfType(3) gives 14712
// again.
std::uint32_t tAI_ADCCaps::typeOfCode(std::uint32_t code, const nQXQuarl000::tStatusRef& status) {
    if (status.isFatal()) return 0;
    for (const tTypeCode& t : kTypeCodes)
        if (t.code == code) return t.type;
    kSource.report(status, kUnknownConverterType, kLineNoCode);
    return 0;
}

}  // namespace nQXVEXORLP100
