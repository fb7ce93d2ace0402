// What an output engine's counted interrupt sources (the buffer counter's terminal count, the update
// signal) do in the same way when they are switched on and off, written once for both: the holder's
// flag says whether the source is enabled; it is set before the enable and taken back when the
// enable fails, cleared before the disable and set again when the disable fails. Each holder passes
// its report file and the line that reports a missing record.
#pragma once

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100::nOutputSourceSteps {

// Nothing on an error status or while enabled; -50004 without the record. With restartCounts the
// record's counts start again from 0 before the enable.
template <class tRecord>
void enable(tRecord* record, std::uint32_t& enabled, bool restartCounts, const nQXQuarl000::tReportSource& file,
            std::uint32_t noRecordLine, nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || enabled != 0) return;
    if (record == nullptr) {
        file.report(status, nQXQuarl000::nStatusCode::kMissingObject, noRecordLine);
        return;
    }
    enabled = 1;
    if (restartCounts) {
        record->primaryCount.exchange(0);
        record->secondaryCount.exchange(0);
    }
    record->getController()->enable(true, &status);
    if (status.isFatal()) enabled = 0;
}

// Nothing on an error status; -50004 without the record. Disables when enabled; always acknowledges.
template <class tRecord>
void disable(tRecord* record, std::uint32_t& enabled, const nQXQuarl000::tReportSource& file,
             std::uint32_t noRecordLine, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (record == nullptr) {
        file.report(status, nQXQuarl000::nStatusCode::kMissingObject, noRecordLine);
        return;
    }
    auto* const controller = record->getController();
    if (enabled != 0) {
        enabled = 0;
        controller->enable(false, &status);
        controller->acknowledge(status);
        if (status.isFatal()) enabled = 1;
        return;
    }
    controller->acknowledge(status);
}

}  // namespace nQXVEXOP100::nOutputSourceSteps
