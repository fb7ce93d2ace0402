/*
 * Runs a linking step over a list of linkers as if they were one. The link steps go front to back
 * and stop at the first error, undoing what was done; the unlink steps go back to front and reach
 * every entry. Null is refused when an entry is added, so the walks dereference without a check.
 */
#include "qxlowt/tMultiLinker.h"

#include "qxlowt/toolboxReports.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <cstdint>

namespace nQXLOWT100 {
namespace {

using nQXHLOG100::tStatus2;

constexpr nQXQuarl000::tReportSource kSource("qxlowt/tMultiLinker");
constexpr std::uint32_t kNullEntryLine = 58;

}  // namespace

template <class tStep, class tUndo> void tMultiLinker::forward(tStatus2& status, tStep step, tUndo undo) {
    if (holdsError(status)) return;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        step(*entries_.data()[i], status);
        if (!holdsError(status)) continue;
        // The failed entry itself is not undone: after a failure at index 2, entries 1 and 0 are.
        // Each undo gets its own status, as the caller's already holds the error, and its outcome
        // is dropped.
        while (i-- > 0) {
            tStatus2 local;
            undo(*entries_.data()[i], local);
        }
        return;
    }
}

template <class tStep> void tMultiLinker::backward(tStatus2& status, tStep step) {
    if (holdsError(status)) return;
    for (std::size_t i = entries_.size(); i-- > 0;) {
        // A fresh status for each entry keeps one linker's error from stopping the next.
        tStatus2 local;
        step(*entries_.data()[i], local);
        status.assign(local);
    }
}

void tMultiLinker::link(nQXVEN100::iPrimitiveSupervisorMap& map, tStatus2& status) {
    forward(
        status, [&](iLinker& linker, tStatus2& s) { linker.link(map, s); },
        [](iLinker& linker, tStatus2& s) { linker.unlink(s); });
}

void tMultiLinker::linkResource(tStatus2& status) {
    forward(
        status, [](iLinker& linker, tStatus2& s) { linker.linkResource(s); },
        [](iLinker& linker, tStatus2& s) { linker.unlinkResource(s); });
}

void tMultiLinker::unlinkResource(tStatus2& status) {
    backward(status, [](iLinker& linker, tStatus2& s) { linker.unlinkResource(s); });
}

void tMultiLinker::unlink(tStatus2& status) {
    backward(status, [](iLinker& linker, tStatus2& s) { linker.unlink(s); });
}

void tMultiLinker::add(iLinker* linker, tStatus2& status) { append(linker, kSource, kNullEntryLine, status); }

void tMultiLinker::checkAllocation(tStatus2& status) const {
    if (holdsError(status)) return;
    // append reports nothing when the list cannot grow, so the failure reaches a status only here.
    if (entries_.allocationFailed()) reportWithoutLocation(status, nQXQuarl000::nStatusCode::kOutOfMemory);
}

}  // namespace nQXLOWT100
