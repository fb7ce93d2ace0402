/*
 * Drives the entries of the inherited list through the status each call leaves behind. Reserving
 * shares the caller's status, so the first error ends the run, while undo and release give each
 * entry a fresh one.
 */
#include "qxlowt/tMultiReserver.h"

#include "qxlowt/toolboxReports.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <cstdint>

namespace nQXLOWT100 {
namespace {

using nQXHLOG100::tStatus2;

constexpr nQXQuarl000::tReportSource kSource("qxlowt/tMultiReserver");
constexpr std::uint32_t kNullEntryLine = 61;
constexpr std::uint32_t kAllocationLine = 93;

}  // namespace

void tMultiReserver::reserveResource(tStatus2& status) {
    if (holdsError(status)) return;
    const std::size_t count = entries_.size();
    // The value count means that no entry failed. With three entries and the second failing,
    // failing is 1 and only entry 0 is released.
    std::size_t failing = count;
    for (std::size_t i = 0; i < count; ++i) {
        entries_.data()[i]->reserveResource(status);
        if (holdsError(status)) {
            failing = i;
            break;
        }
    }
    if (failing == count) return;
    // The failing entry holds nothing; its predecessors give theirs back, the nearest first.
    for (std::size_t i = failing; i-- > 0;) {
        // The caller's status already holds the reserve error, which must survive the undo.
        tStatus2 undo;
        entries_.data()[i]->releaseResource(undo);
    }
}

void tMultiReserver::releaseResource(tStatus2& status) {
    if (holdsError(status)) return;
    for (std::size_t i = entries_.size(); i-- > 0;) {
        // A fresh status keeps one entry's failure from stopping the release of those before it.
        tStatus2 local;
        entries_.data()[i]->releaseResource(local);
        status.assign(local);
    }
}

void tMultiReserver::add(iReserver* reserver, tStatus2& status) { append(reserver, kSource, kNullEntryLine, status); }

void tMultiReserver::checkAllocation(tStatus2& status) const {
    if (holdsError(status)) return;
    if (entries_.allocationFailed()) kSource.report(status, nQXQuarl000::nStatusCode::kOutOfMemory, kAllocationLine);
}

}  // namespace nQXLOWT100
