// Steps the input and the output timing controller supervisors share: the settings copy, the
// scheduler action looked up in the supervisor map, and the give-back of the reserved controller
// after its registrations were cleared. Each supervisor passes its own report file and line.
#pragma once

#include "qxlowt/settingsCast.h"
#include "qxlowt/toolboxReports.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/hlog/tStatus2.h>
#include <qx/pok/iSchedulerAction.h>
#include <qx/pok/iSchedulerActionSupervisor.h>
#include <qx/ven/iPrimitiveSettings.h>
#include <qx/ven/iPrimitiveSupervisorMap.h>

#include <cstdint>

namespace nQXVEXOR100::nTimingSupervisorSteps {

// The settings when they are of the supervisor's class, copied. Null or another class leaves the
// code alone (a settings mismatch carries no location) and the copy stays; a copy whose members
// could not allocate reports -50352 at the given line. True when the copy is good.
template <class tSettings>
bool copySettings(nQXVEN100::iPrimitiveSettings* settings, tSettings& copy, const nQXQuarl000::tReportSource& source,
                  std::uint32_t outOfMemoryLine, nQXHLOG100::tStatus2& status) {
    const auto* found = nQXLOWT100::settingsAs<tSettings>(settings, nQXLOWT100::tCastFailure::kReplace, status);
    if (found == nullptr) return false;
    copy = *found;
    std::int32_t copied = 0;
    copy.checkAllocation(copied);
    if (copied < 0) {
        source.report(status, nQXQuarl000::nStatusCode::kOutOfMemory, outOfMemoryLine);
        return false;
    }
    return true;
}

// The scheduler action of the supervisor the map holds under index; a supervisor of another class
// (or none) is -89000 without location and null.
inline nQXPOK100::iSchedulerAction* findSchedulerAction(nQXVEN100::iPrimitiveSupervisorMap& map, std::uint32_t index,
                                                        nQXHLOG100::tStatus2& status) {
    nQXVEN100::iPrimitiveSupervisor* found = map.lookup(index, status);
    if (status.isFatal()) return nullptr;
    void* scheduler =
        found != nullptr ? found->___TEXHUNDynamicCast(&nQXPOK100::iSchedulerActionSupervisor::___classID) : nullptr;
    if (scheduler == nullptr) {
        nQXLOWT100::reportWithoutLocation(status, nQXQuarl000::nStatusCode::kCastFailed);
        return nullptr;
    }
    return static_cast<nQXPOK100::iSchedulerActionSupervisor*>(scheduler)->getSchedulerAction(status);
}

// Clears the controller's registrations, then releases it, each on a status of its own merged into
// status, so that the controller is released whatever clearing did. Nothing without a controller.
template <class tReserver, class tClear>
void clearAndRelease(tReserver& reserver, tClear clear, nQXHLOG100::tStatus2& status) {
    auto* primitive = reserver.getPrimitive();
    if (primitive == nullptr) return;
    nQXHLOG100::tStatus2 local;
    clear(*primitive, local);
    status.assign(local);
    local.clear();
    reserver.releaseResource(local);
    status.assign(local);
}

}  // namespace nQXVEXOR100::nTimingSupervisorSteps
