// The state tracker of a supervisor: the operations open an action on it and close it again with the
// status as it then stands; the tracker keeps the state ladder and which control actions take part.
#pragma once

#include "qxlowt/tSupervisorAction.h"
#include "qxlowt/tSupervisorState.h"

#include "qxquarl/status/tStatus2.h"

namespace nQXLOWT100 {

class iStateTracker {
public:
    virtual ~iStateTracker() = default;

    virtual void beginAction(tSupervisorAction action, nQXHLOG100::tStatus2& status) = 0;
    virtual void endAction(tSupervisorAction action, nQXHLOG100::tStatus2& status) = 0;

    virtual bool isCommitRequired(nQXHLOG100::tStatus2& status) = 0;
    virtual bool isArmRequired(nQXHLOG100::tStatus2& status) = 0;
    virtual bool isStartRequired(nQXHLOG100::tStatus2& status) = 0;
    virtual bool isStopRequired(nQXHLOG100::tStatus2& status) = 0;
    virtual bool isDisarmRequired(nQXHLOG100::tStatus2& status) = 0;
    virtual bool isUncommitRequired(nQXHLOG100::tStatus2& status) = 0;

    // Whether a control action takes part; false for every other code.
    virtual bool isActionRequired(tSupervisorAction action, nQXHLOG100::tStatus2& status) = 0;
    virtual tSupervisorState getState(nQXHLOG100::tStatus2& status) = 0;
};

}  // namespace nQXLOWT100
