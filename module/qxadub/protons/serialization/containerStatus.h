// How the stream code reports a container that could not grow.
#pragma once

#include "qxadub/protons/status/tStatus.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOR100::nQXADUB000 {

// A string or byte vector whose growth failed: -52000, as the abstraction layer's container check
// reports it.
inline void reportContainerFailure(nQXADUBS100::tStatus& status) {
    constexpr ::nQXQuarl000::tReportSource kContainerCheck("qxadub/protons/status/stlStatus");
    kContainerCheck.report(status, nQXQuarl000::nStatusCode::kALResourceFailure, 34);
}

}  // namespace nQXVEXOR100::nQXADUB000
