// The one user a supervisor takes of its task's software event sink while it holds its primitive:
// taken at reserve when done events are wanted, given back at unreserve (or when reserve fails);
// and the is-done event a supervisor raises through the sink at stop.
#pragma once

#include "qxlowt/settingsCast.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/hlog/tStatus2.h>
#include <qx/ven/iSoftwareEventSink.h>
#include <qx/ven/iSupervisorOwner.h>
#include <qx/ven/tSoftwareAction.h>

#include <cstdint>

namespace nQXVEXOR100::nSoftwareEventSinkUser {

// The owner's software event sink under its key; null when the status holds an error, and when the
// owner holds none or one of another class, which is -89000 as failure says.
inline nQXVEN110::iSoftwareEventSink* find(nQXVEN100::iSupervisorOwner* owner, nQXLOWT100::tCastFailure failure,
                                           nQXHLOG100::tStatus2& status) {
    std::uint32_t key = 0;
    nQXVEN110::getSoftwareEventSinkKey(key, status);
    nQXVUX100::tObject* found = owner != nullptr && status.isNotFatal() ? owner->lookup(key, status) : nullptr;
    if (status.isFatal()) return nullptr;
    void* typed =
        found != nullptr ? found->___TEXHUNDynamicCast(&nQXVEN110::iSoftwareEventSink::___classID) : nullptr;
    if (typed == nullptr) nQXLOWT100::reportCastFailure(failure, status);
    return static_cast<nQXVEN110::iSoftwareEventSink*>(typed);
}

// On a clean status, when wanted and there is a sink (initialize may have found none), one user is
// taken; acquired tells whether it was.
inline void acquire(nQXVEN110::iSoftwareEventSink* sink, bool wanted, bool& acquired, nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !wanted || sink == nullptr) return;
    sink->acquire(1, status);
    acquired = status.isNotFatal();
}

// The user taken goes back, on a status of its own merged into status.
inline void release(nQXVEN110::iSoftwareEventSink* sink, bool& acquired, nQXHLOG100::tStatus2& status) {
    if (!acquired) return;
    nQXHLOG100::tStatus2 local;
    sink->release(1, local);
    status.assign(local);
    acquired = false;
}

// One is-done event through the sink; without a sink -50004 at the supervisor's line.
inline void raiseIsDone(nQXVEN110::iSoftwareEventSink* sink, const nQXQuarl000::tReportSource& source,
                        std::uint32_t noSinkLine, nQXHLOG100::tStatus2& status) {
    if (sink == nullptr) {
        source.report(status, nQXQuarl000::nStatusCode::kMissingObject, noSinkLine);
        return;
    }
    const nQXVEN110::tSoftwareActionForIsDoneEvent event(status);
    sink->handleEvent(event, status);
}

}  // namespace nQXVEXOR100::nSoftwareEventSinkUser
