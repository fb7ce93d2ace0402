// Steps the input and the output hardware-timed single-point supervisors share: a step on a status
// of its own, the software event sink looked up from the owner, and the wait for the next sample
// clock inside the owner's wait bracket. Each supervisor passes its own report file and line.
#pragma once

#include "qxlowt/toolboxReports.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/hlog/tStatus2.h>
#include <qx/ven/iSoftwareEventSink.h>
#include <qx/ven/iSupervisorOwner.h>

#include <cstdint>

namespace nQXVEXOR100::nHWTSPSupervisorSteps {

// Runs step on a status of its own and merges the outcome into status.
template <class tStep> void onScratch(nQXHLOG100::tStatus2& status, tStep step) {
    nQXHLOG100::tStatus2 local;
    step(local);
    status.assign(local);
}

// The owner's software event sink under its key; one of another class (or none) is -89000 without
// location and null.
inline nQXVEN110::iSoftwareEventSink* findSoftwareEventSink(nQXVEN100::iSupervisorOwner* owner,
                                                            nQXHLOG100::tStatus2& status) {
    std::uint32_t key = 0;
    nQXVEN110::getSoftwareEventSinkKey(key, status);
    nQXVUX100::tObject* found =
        owner != nullptr && status.isNotFatal() ? owner->lookup(key, status) : nullptr;
    if (status.isFatal()) return nullptr;
    void* typed =
        found != nullptr ? found->___TEXHUNDynamicCast(&nQXVEN110::iSoftwareEventSink::___classID) : nullptr;
    if (typed == nullptr) {
        nQXLOWT100::reportWithoutLocation(status, nQXQuarl000::nStatusCode::kCastFailed);
        return nullptr;
    }
    return static_cast<nQXVEN110::iSoftwareEventSink*>(typed);
}

// Within the owner's wait bracket (none without an owner; the wait goes on), the controller the
// reserver holds once the bracket is open waits unless waits are suppressed; with no controller the
// given line reports -50004. The bracket is closed on a status of its own.
template <class tReserver>
void waitInOwnerBracket(nQXVEN100::iSupervisorOwner* owner, tReserver& reserver, bool suppressed,
                        const nQXQuarl000::tReportSource& source, std::uint32_t noPrimitiveLine,
                        nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (owner != nullptr && !owner->beginWait(status)) return;
    if (!suppressed) {
        if (auto* primitive = reserver.getPrimitive())
            primitive->waitForNextSampleClock(status);
        else
            source.report(status, nQXQuarl000::nStatusCode::kMissingObject, noPrimitiveLine);
    }
    if (owner != nullptr) onScratch(status, [&](nQXHLOG100::tStatus2& local) { owner->endWait(local); });
}

}  // namespace nQXVEXOR100::nHWTSPSupervisorSteps
