/*
 * Walks a supervisor back down its ladder by issuing stop, disarm and uncommit in that order,
 * chosen from one state reading and the tracker's answers. The scope opened first brackets the
 * walk, so the nested controls run inside the abort action.
 */
#include "qxlowt/abortSupervisor.h"

#include "qxlowt/tActionTransitionScope.h"

namespace nQXLOWT100 {

namespace {

void undoThrough(nQXVEN100::iPrimitiveSupervisor& supervisor, tSupervisorAction action, nQXHLOG100::tStatus2& scratch,
                 nQXHLOG100::tStatus2& status) {
    // The scratch status is shared by the undos, so an earlier undo's error must be dropped before
    // the next control call sees it.
    scratch.clear();
    supervisor.control(action, nullptr, nullptr, scratch);
    status.assign(scratch);
}

}  // namespace

void abortSupervisor(nQXVEN100::iPrimitiveSupervisor& supervisor, iStateTracker& tracker,
                     nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker, kActionAbort, status);
    if (status.isFatal()) return;
    // The state is read once: each nested control moves it as its undo lands.
    const tSupervisorState state = tracker.getState(status);
    nQXHLOG100::tStatus2 scratch;
    if (state == kStateRunning && tracker.isStopRequired(status))
        undoThrough(supervisor, kActionStop, scratch, status);
    // From 60 the stop is skipped, while disarm and uncommit are still considered.
    if ((state == kStateArmed || state == kStateRunning) && tracker.isDisarmRequired(status))
        undoThrough(supervisor, kActionDisarm, scratch, status);
    if (state >= kStateCommitted && state <= kStateRunning && tracker.isUncommitRequired(status))
        undoThrough(supervisor, kActionUncommit, scratch, status);
}

}  // namespace nQXLOWT100
