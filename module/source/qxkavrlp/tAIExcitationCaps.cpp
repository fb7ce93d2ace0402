/*
 * Searches the list of excitation sources for one of a given kind and value. Both lookups share
 * walk and differ only in a miss: hasEntry answers false without a report, findEntry reports it.
 */
#include "source/qxkavrlp/tAIExcitationCaps.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXORLP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavrlp/tAIExcitationCaps");

// Answers the first match, or null for a null list as well as for no match. The kind is compared
// first, so values are compared, and alignment failures reported, only for entries of the wanted
// kind.
const tAIExcitationCaps::tEntry* walk(const tAIExcitationCaps::tEntry* const* entries,
                                      const tAIExcitationCaps::tEntry& wanted,
                                      const nQXQuarl000::tStatusRef& status) {
    for (; entries != nullptr && *entries != nullptr; ++entries)
        if ((*entries)->kind == wanted.kind && tPhysicalValue::equal((*entries)->value, wanted.value, status))
            return *entries;
    return nullptr;
}

}  // namespace

bool tAIExcitationCaps::hasEntry(const tEntry& wanted, const nQXQuarl000::tStatusRef& status) const {
    if (status.isFatal()) return false;
    return walk(entries, wanted, status) != nullptr;
}

const tAIExcitationCaps::tEntry* tAIExcitationCaps::findEntry(const tEntry& wanted,
                                                              const nQXQuarl000::tStatusRef& status) const {
    if (status.isFatal()) return nullptr;
    const tEntry* found = walk(entries, wanted, status);
    if (found == nullptr) kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kLineNoEntry);
    return found;
}

}  // namespace nQXVEXORLP100
