// The control path a timing-controller supervisor shares, written once for the input and the output
// timing controller: the transition scope around each control code, the six control actions on the
// reserved controller (with the linked scheduler action told of arm and disarm) and, for any other
// code, the supervisor's own commands. What differs between the two stays the supervisor's: its
// report file and lines, its commit rejection, its commands.
#pragma once

#include "qxlowt/tActionTransitionScope.h"
#include "qxlowt/tAutoController.h"
#include "qxlowt/tSupStateTracker.h"
#include "qxlowt/tSupervisorAction.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/hlog/tStatus2.h>
#include <qx/pok/iSchedulerAction.h>

#include <cstdint>

namespace nQXVEXOR100 {

template <class tPrimitive> class tTimingControllerActions {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // The supervisor's state the actions read and change; held only for one control call.
    tTimingControllerActions(nQXLOWT100::tSupStateTracker& tracker,
                             nQXPOK100::iSchedulerAction* const& schedulerAction, std::int32_t& started,
                             const nQXQuarl000::tReportSource& source, std::uint32_t commitRejectedLine,
                             std::uint32_t unsupportedLine, bool rejectCommit)
        : tracker_(tracker), schedulerAction_(schedulerAction), started_(started), source_(source),
          commitRejectedLine_(commitRejectedLine), unsupportedLine_(unsupportedLine), rejectCommit_(rejectCommit) {}

    // A control action runs on the controller (or, with none reserved, reports the missing
    // controller); any other code needs the controller and goes to runCommand(controller).
    template <class tRunCommand>
    void control(tPrimitive* primitive, std::uint32_t code, tRunCommand runCommand, tStatus2& status) {
        if (status.isFatal()) return;
        const bool action = nQXLOWT100::isControlAction(code);
        nQXLOWT100::tActionTransitionScope scope(tracker_, action ? code : nQXLOWT100::kActionCommand, status);
        if (status.isFatal()) return;
        if (action) {
            runAction(primitive, code, status);
            return;
        }
        if (primitive == nullptr) {
            reportNoPrimitive(status);
            return;
        }
        runCommand(*primitive);
    }

private:
    static void reportNoPrimitive(tStatus2& status) {
        nQXLOWT100::detail::kAutoControllerSource.report(status, nQXQuarl000::nStatusCode::kMissingObject,
                                                         nQXLOWT100::detail::kNoPrimitiveLine);
    }

    void runAction(tPrimitive* primitive, nQXLOWT100::tSupervisorAction code, tStatus2& status) {
        using namespace nQXLOWT100;
        namespace nCode = nQXQuarl000::nStatusCode;
        if (primitive == nullptr) {
            reportNoPrimitive(status);
            // The action hears of a disarm even so; an arm that could not happen it does not hear of.
            if (code == kActionDisarm && schedulerAction_ != nullptr) schedulerAction_->onDisarmed();
            return;
        }
        tStatus2 local;
        switch (code) {
        case kActionCommit:
            primitive->commit(status);
            if (rejectCommit_) {
                const bool committed = status.isNotFatal();
                source_.report(status, nCode::kCommitRejected, commitRejectedLine_);
                if (committed && tracker_.isUncommitRequired(local)) primitive->uncommit(local);
            }
            break;
        case kActionArm:
            primitive->arm(status);
            if (status.isNotFatal() && schedulerAction_ != nullptr) schedulerAction_->onArmed();
            break;
        case kActionStart:
            primitive->start(status);
            if (status.isNotFatal()) started_ = 1;
            break;
        case kActionStop:
            if (!tracker_.isStopRequired(status)) {
                source_.report(status, nCode::kActionNotSupported, unsupportedLine_);
                break;
            }
            primitive->stop(local);
            status.assign(local);
            break;
        case kActionDisarm:
            primitive->disarm(local);
            status.assign(local);
            if (schedulerAction_ != nullptr) schedulerAction_->onDisarmed();
            break;
        case kActionUncommit:
            if (!tracker_.isUncommitRequired(status)) {
                source_.report(status, nCode::kActionNotSupported, unsupportedLine_);
                break;
            }
            primitive->uncommit(local);
            status.assign(local);
            break;
        default: break;
        }
    }

    nQXLOWT100::tSupStateTracker& tracker_;
    nQXPOK100::iSchedulerAction* const& schedulerAction_;  // the supervisor's link, not owned
    std::int32_t& started_;
    const nQXQuarl000::tReportSource& source_;
    std::uint32_t commitRejectedLine_;
    std::uint32_t unsupportedLine_;
    bool rejectCommit_;
};

}  // namespace nQXVEXOR100
