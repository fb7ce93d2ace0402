// What an output engine's counted interrupt sources (the buffer counter's terminal count, the update
// signal, the FIFO error) do in the same way, written once for all: the holder's flag says whether
// the source is enabled; it is set before the enable and taken back when the enable fails, cleared
// before the disable and set again when the disable fails. Each holder passes its report file and
// the line that reports a missing record. The update signal and the FIFO also share how a handler or
// callback joins their resolver and the index the event callback is given.
#pragma once

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/output/tOutputEventCallback.h"

#include <qx/hlog/tStatus2.h>

#include <atomic>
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

// A handler or callback for a resolver that is installed while it has one: the client and the
// holder's flag go in before the install and come out again when the install fails.
template <class tClient, class tInstall>
void setClient(std::atomic<tClient*>& slot, tClient* client, std::uint32_t& clientSet, tInstall install,
               nQXHLOG100::tStatus2& status) {
    slot.store(client);
    clientSet = 1;
    install(status);
    if (!status.isFatal()) return;
    slot.store(nullptr);
    clientSet = 0;
}

// The event callback with the event's index: the updates plus the FIFO errors the dispatcher counted
// since they were enabled, minus one, in 32 bits (a missing record counts none).
template <class tRecord>
void callEventCallback(tOutputEventCallback* callback, const tRecord* updateRecord, const tRecord* errorRecord) {
    const std::uint32_t updates = updateRecord != nullptr ? updateRecord->primaryCount.load() : 0;
    const std::uint32_t errors = errorRecord != nullptr ? errorRecord->primaryCount.load() : 0;
    std::uint64_t index = static_cast<std::uint32_t>(updates + errors - 1u);
    callback->call(&index, 0);
}

}  // namespace nQXVEXOP100::nOutputSourceSteps
