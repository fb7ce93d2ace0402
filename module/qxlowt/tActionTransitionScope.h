// Brackets one supervisor operation: opens the action on the tracker when the status is clean and
// closes it, with the status as it then stands, when the operation ends, whatever happened.
#pragma once

#include "qxlowt/iStateTracker.h"

namespace nQXLOWT100 {

class tActionTransitionScope {
public:
    tActionTransitionScope(iStateTracker& tracker, tSupervisorAction action, nQXHLOG100::tStatus2& status)
        : tracker_(&tracker), action_(action), status_(&status) {
        if (status.isNotFatal()) tracker.beginAction(action, status);
    }
    ~tActionTransitionScope() { tracker_->endAction(action_, *status_); }

    tActionTransitionScope(const tActionTransitionScope&) = delete;
    tActionTransitionScope& operator=(const tActionTransitionScope&) = delete;

private:
    iStateTracker* tracker_;
    tSupervisorAction action_;
    nQXHLOG100::tStatus2* status_;
};

}  // namespace nQXLOWT100
