// The part of a ladder supervisor that most supervisors write alike: the state tracker, the four
// linking steps and abort. Each linking step opens its action on the tracker, on a clean status only,
// and within it passes the step to the supervisor's linker when it named one (useLinker); without a
// linker the step only moves the state. abort, on a clean status, runs the participating undo actions
// through the supervisor's own control (abortSupervisor). A supervisor whose step does more, or other,
// declares its own. initialize, which every supervisor writes itself, may run in initializeWith.
#pragma once

#include "qxlowt/abortSupervisor.h"
#include "qxlowt/iLinker.h"
#include "qxlowt/tActionTransitionScope.h"
#include "qxlowt/tSupStateTracker.h"
#include "qxlowt/tSupervisorAction.h"
#include "qxlowt/tSupervisorState.h"

#include "qxquarl/status/tStatus2.h"

#include <qx/ven/iPrimitiveSupervisorMap.h>

#include <cstdint>

namespace nQXLOWT100 {

template <class tInterface> class tLadderSupervisor : public tInterface {
public:
    tLadderSupervisor(const tLadderSupervisor&) = delete;
    tLadderSupervisor& operator=(const tLadderSupervisor&) = delete;

    void link(nQXVEN100::iPrimitiveSupervisorMap& map, nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        tActionTransitionScope scope(tracker_, kActionLink, status);
        if (linker_ != nullptr) linker_->link(map, status);
    }

    void linkResources(nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        tActionTransitionScope scope(tracker_, kActionLinkResources, status);
        if (linker_ != nullptr) linker_->linkResource(status);
    }

    void unlinkResources(nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        tActionTransitionScope scope(tracker_, kActionUnlinkResources, status);
        if (linker_ != nullptr) linker_->unlinkResource(status);
    }

    void unlink(nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        tActionTransitionScope scope(tracker_, kActionUnlink, status);
        if (linker_ != nullptr) linker_->unlink(status);
    }

    void abort(nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        abortSupervisor(*this, tracker_, status);
    }

protected:
    tLadderSupervisor() : tracker_(), linker_(nullptr) {}
    ~tLadderSupervisor() override = default;

    // The linker the linking steps reach; one of the supervisor's own members, named once at
    // construction.
    void useLinker(iLinker& linker) { linker_ = &linker; }

    // initialize's frame: on a clean status the actions the task must take (required, tSupStateTracker
    // bits) are set, and body() runs within the initialize scope, on whatever status that left.
    template <class tBody> void initializeWith(std::uint8_t required, nQXHLOG100::tStatus2& status, tBody body) {
        if (status.isFatal()) return;
        tracker_.setRequiredActions(true, required, status);
        tActionTransitionScope scope(tracker_, kActionInitialize, status);
        body();
    }

    bool isReserved() const { return tracker_.peekState() >= kStateReserved; }

    tSupStateTracker tracker_;

private:
    iLinker* linker_;
};

}  // namespace nQXLOWT100
