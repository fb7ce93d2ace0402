/*
 * Turns finished supervisor actions into a state and answers from flag bits which control actions
 * take part. After construction only endAction changes the state, and only setBit changes the
 * bits. The two meet in endAction, where the bits pick the state that a stop or disarm falls back
 * to. The order of actions is not checked, so callers must report them in ladder order.
 */
#include "qxlowt/tSupStateTracker.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXLOWT100 {

void tSupStateTracker::beginAction(tSupervisorAction, nQXHLOG100::tStatus2&) {}

void tSupStateTracker::endAction(tSupervisorAction action, nQXHLOG100::tStatus2& status) {
    const bool clean = status.isNotFatal();
    // Has to come before the switch, because the undo cases there move the state without looking
    // at the status.
    if (isUndoAction(action) && status.getCode() == nQXQuarl000::nStatusCode::kActionNotSupported) return;
    switch (action) {
    case kActionInitialize:
        if (clean) state_ = kStateInitialized;
        break;
    case kActionLink:
        if (clean) state_ = kStateLinked;
        break;
    case kActionReserve:
        if (clean) state_ = kStateReserved;
        break;
    case kActionLinkResources:
        if (clean) state_ = kStateResourcesLinked;
        break;
    case kActionCommit:
        if (clean) state_ = kStateCommitted;
        break;
    case kActionArm:
        if (clean) state_ = kStateArmed;
        break;
    case kActionStart:
        if (clean) state_ = kStateRunning;
        break;
    // Lands on the highest rung that takes part below running; either bit of a pair is enough.
    // With kRunActions (0x2D) no arm or disarm bit is set but the commit pair is, so stop lands on
    // kStateCommitted; with only start and stop (0x0C) it lands on kStateResourcesLinked. The bits
    // are read now, so changing them while running changes the landing.
    case kActionStop:
        state_ = (flags_ & (kArmBit | kDisarmBit)) != 0        ? kStateArmed
                 : (flags_ & (kCommitBit | kUncommitBit)) != 0 ? kStateCommitted
                                                               : kStateResourcesLinked;
        break;
    case kActionDisarm:
        state_ = (flags_ & (kCommitBit | kUncommitBit)) != 0 ? kStateCommitted : kStateResourcesLinked;
        break;
    case kActionUncommit: state_ = kStateResourcesLinked; break;
    case kActionUnlinkResources: state_ = kStateReserved; break;
    case kActionUnreserve: state_ = kStateLinked; break;
    case kActionUnlink: state_ = kStateInitialized; break;
    case kActionAbort:
        // Abort only lowers the state: a supervisor that is merely linked or reserved stays there.
        // The comparison relies on the state values rising along the ladder.
        if (state_ > kStateResourcesLinked) state_ = kStateResourcesLinked;
        break;
    default: break;
    }
}

bool tSupStateTracker::isCommitRequired(nQXHLOG100::tStatus2&) { return (flags_ & kCommitBit) != 0; }
bool tSupStateTracker::isArmRequired(nQXHLOG100::tStatus2&) { return (flags_ & kArmBit) != 0; }
bool tSupStateTracker::isStartRequired(nQXHLOG100::tStatus2&) { return (flags_ & kStartBit) != 0; }
bool tSupStateTracker::isStopRequired(nQXHLOG100::tStatus2&) { return (flags_ & kStopBit) != 0; }
bool tSupStateTracker::isDisarmRequired(nQXHLOG100::tStatus2&) { return (flags_ & kDisarmBit) != 0; }
bool tSupStateTracker::isUncommitRequired(nQXHLOG100::tStatus2&) { return (flags_ & kUncommitBit) != 0; }

bool tSupStateTracker::isActionRequired(tSupervisorAction action, nQXHLOG100::tStatus2& status) {
    // Through the virtual queries, so that a derived tracker answers for all of them.
    switch (action) {
    case kActionCommit: return isCommitRequired(status);
    case kActionArm: return isArmRequired(status);
    case kActionStart: return isStartRequired(status);
    case kActionStop: return isStopRequired(status);
    case kActionDisarm: return isDisarmRequired(status);
    case kActionUncommit: return isUncommitRequired(status);
    // Life-cycle actions, abort and command codes have no participation bit.
    default: return false;
    }
}

tSupervisorState tSupStateTracker::getState(nQXHLOG100::tStatus2&) { return state_; }

// The argument may carry several bits at once. On an error the flags stay as they were. Clearing
// kStopBit from 0x2D, for example, leaves 0x25.
void tSupStateTracker::setBit(std::uint32_t bit, bool required, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    flags_ = required ? (flags_ | bit) : (flags_ & ~bit);
}

void tSupStateTracker::setCommitRequired(bool required, nQXHLOG100::tStatus2& status) {
    setBit(kCommitBit, required, status);
}
void tSupStateTracker::setArmRequired(bool required, nQXHLOG100::tStatus2& status) {
    setBit(kArmBit, required, status);
}
void tSupStateTracker::setStartRequired(bool required, nQXHLOG100::tStatus2& status) {
    setBit(kStartBit, required, status);
}
void tSupStateTracker::setStopRequired(bool required, nQXHLOG100::tStatus2& status) {
    setBit(kStopBit, required, status);
}
void tSupStateTracker::setDisarmRequired(bool required, nQXHLOG100::tStatus2& status) {
    setBit(kDisarmBit, required, status);
}
void tSupStateTracker::setUncommitRequired(bool required, nQXHLOG100::tStatus2& status) {
    setBit(kUncommitBit, required, status);
}

void tSupStateTracker::setRequiredActions(bool required, std::uint8_t mask, nQXHLOG100::tStatus2& status) {
    // Drops mask bits that belong to no action, so that flags_ holds only the six known ones: 0xC1
    // changes just kCommitBit.
    setBit(mask & (kCommitBit | kArmBit | kStartBit | kStopBit | kDisarmBit | kUncommitBit), required, status);
}

}  // namespace nQXLOWT100
