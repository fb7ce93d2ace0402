// The settings object a supervisor is given, as the settings class of that supervisor. One of
// another class (or none) is -89000, the code alone, stored in one of the two ways the supervisors
// use: in place of what the status held, or merged under the status's rule without a location.
#pragma once

#include "qxlowt/toolboxReports.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tStatus2.h"

#include <qx/ven/iPrimitiveSettings.h>

namespace nQXLOWT100 {

enum class tCastFailure { kReplace, kMerge };

// A lookup that found nothing of the class it needs: -89000 as failure says.
inline void reportCastFailure(tCastFailure failure, nQXHLOG100::tStatus2& status) {
    if (failure == tCastFailure::kMerge) {
        reportWithoutLocation(status, nQXQuarl000::nStatusCode::kCastFailed);
    } else {
        status.clear();
        status.code = nQXQuarl000::nStatusCode::kCastFailed;
    }
}

// Null after the report when the settings are not of class tSettings.
template <class tSettings>
const tSettings* settingsAs(nQXVEN100::iPrimitiveSettings* settings, tCastFailure failure,
                            nQXHLOG100::tStatus2& status) {
    const void* found = settings != nullptr
                            ? static_cast<const nQXVEN100::iPrimitiveSettings*>(settings)->___TEXHUNDynamicCast(
                                  &tSettings::___classID)
                            : nullptr;
    if (found != nullptr) return static_cast<const tSettings*>(found);
    reportCastFailure(failure, status);
    return nullptr;
}

}  // namespace nQXLOWT100
