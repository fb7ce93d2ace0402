// The abort of a ladder supervisor: from where the state stands, runs the participating undo
// actions through the supervisor's own control (stop from 70; disarm from 60 or 70; uncommit from
// 50, 60 or 70), each on a scratch status merged into the caller's, so that every undo is tried
// even after another failed; closing the abort scope then lowers the state to at most 40. It
// releases and unlinks nothing.
#pragma once

#include "qxlowt/iStateTracker.h"

#include "qxquarl/status/tStatus2.h"

#include <qx/ven/iPrimitiveSupervisor.h>

namespace nQXLOWT100 {

void abortSupervisor(nQXVEN100::iPrimitiveSupervisor& supervisor, iStateTracker& tracker,
                     nQXHLOG100::tStatus2& status);

}  // namespace nQXLOWT100
