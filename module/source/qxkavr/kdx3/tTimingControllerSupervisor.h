// The body the input and the output timing controller supervisors share: the controller reserved
// from the pool its settings name, its life cycle driven on the supervisor ladder, and a linked
// scheduler action registered with it from reserve to unreserve and told of arm and disarm. What the
// two do not share stays with each supervisor (tSelf):
//   void takeSettings(status)                     what a new settings copy changes (and a reserved controller)
//   bool validForLink(status)                     checks of link before the action is looked up
//   bool validForReserve(status)                  checks of reserve before anything is taken
//   void configureReserved(primitive, status)     the configuration and registrations of reserve
//   static void clearRegistrations(primitive, status)  undoes those registrations
//   void runCommand(primitive, code, in, out, status)  the commands besides the six control actions
//   void cancel(status)
// and with the record tTraits: the controller, settings and interface types, the report source and
// the lines of the ladder. The two checks pass unless tSelf hides them with its own.
//
// Every operation that takes a status returns at once when it already holds an error, except cancel.
#pragma once

#include "qxlowt/abortSupervisor.h"
#include "qxlowt/tActionTransitionScope.h"
#include "qxlowt/tSingularReserver.h"
#include "qxlowt/tSupStateTracker.h"
#include "qxlowt/tSupervisorAction.h"
#include "source/qxkavr/kdx3/tTimingControllerActions.h"
#include "source/qxkavr/kdx3/timingSupervisorSteps.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"

#include <qx/hlog/tStatus2.h>
#include <qx/pok/iSchedulerAction.h>
#include <qx/ven/iControlParameterBlock.h>
#include <qx/ven/iPrimitiveSettings.h>
#include <qx/ven/iPrimitiveSupervisorMap.h>
#include <qx/ven/iSupervisorOwner.h>

#include <cstdint>

namespace nQXVEXOR100 {

template <class tSelf, class tTraits> class tTimingControllerSupervisor : public tTraits::tInterface {
public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tPrimitive = typename tTraits::tPrimitive;
    using tReserver = nQXLOWT100::tSingularReserver<tPrimitive, tSingularResourcePool<tPrimitive*>>;

    static constexpr const nQXQuarl000::tReportSource& kSource = tTraits::kSource;
    // Report lines of the ladder.
    static constexpr std::uint32_t kCommitRejectedLine = tTraits::kCommitRejectedLine;
    static constexpr std::uint32_t kUnsupportedLine = tTraits::kUnsupportedLine;
    // The settings copy could not store all it holds: the same line in the source of either.
    static constexpr std::uint32_t kCopyOutOfMemoryLine = 120;

    tTimingControllerSupervisor(const tTimingControllerSupervisor&) = delete;
    tTimingControllerSupervisor& operator=(const tTimingControllerSupervisor&) = delete;

    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    nQXHLOG100::tStatus2& status) override;

    // Null or another class: -89000 without location, the copy stays. A reserved controller gets the
    // new configuration at once.
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, nQXHLOG100::tStatus2& status) override;

    // Forgets the scheduler action, then takes the one of the settings' scheduler supervisor.
    void link(nQXVEN100::iPrimitiveSupervisorMap& map, nQXHLOG100::tStatus2& status) override;

    // A failed reserve gives back all it took.
    void reserve(nQXHLOG100::tStatus2& status) override;

    void linkResources(nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionLinkResources, status);
    }

    void unlinkResources(nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionUnlinkResources, status);
    }

    // Clears what reserve registered and releases the controller, whatever the clearing reported.
    void unreserve(nQXHLOG100::tStatus2& status) override;

    void unlink(nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionUnlink, status);
        schedulerAction_ = nullptr;
    }

    void control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 nQXHLOG100::tStatus2& status) override;

    void abort(nQXHLOG100::tStatus2& status) override { nQXLOWT100::abortSupervisor(*this, tracker_, status); }

    tPrimitive* getTimingControllerPrimitive() override { return reserver_.getPrimitive(); }

    // For tests and peers.
    nQXLOWT100::tSupStateTracker& getTracker() { return tracker_; }
    const typename tTraits::tSettings& getSettings() const { return settings_; }
    nQXPOK100::iSchedulerAction* getSchedulerAction() const { return schedulerAction_; }
    std::int32_t getStarted() const { return started_; }

protected:
    tTimingControllerSupervisor() : owner_(nullptr), schedulerAction_(nullptr), started_(0) {}
    ~tTimingControllerSupervisor() override = default;

    bool validForLink(nQXHLOG100::tStatus2&) const { return true; }
    bool validForReserve(nQXHLOG100::tStatus2&) const { return true; }

    nQXLOWT100::tSupStateTracker tracker_;
    nQXVEN100::iSupervisorOwner* owner_;
    typename tTraits::tSettings settings_;
    tReserver reserver_;
    nQXPOK100::iSchedulerAction* schedulerAction_;
    std::int32_t started_;

private:
    static constexpr std::uint32_t kNoSchedulerSupervisor = 0xFFFFFFFF;
    static constexpr std::uint8_t kAllActions = 0x3F;

    tSelf& self() { return static_cast<tSelf&>(*this); }
};

template <class tSelf, class tTraits>
void tTimingControllerSupervisor<tSelf, tTraits>::initialize(nQXVEN100::iPrimitiveSettings* settings,
                                                             nQXVEN100::iSupervisorOwner* owner,
                                                             nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tracker_.setRequiredActions(true, kAllActions, status);
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionInitialize, status);
    owner_ = owner;
    if (status.isNotFatal()) {
        reserver_.setOwner(owner);
        reserver_.setIdentifier(&settings_.params.identifier);
    }
    setSettings(settings, status);
}

template <class tSelf, class tTraits>
void tTimingControllerSupervisor<tSelf, tTraits>::setSettings(nQXVEN100::iPrimitiveSettings* settings,
                                                              nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (!nTimingSupervisorSteps::copySettings(settings, settings_, kSource, kCopyOutOfMemoryLine, status)) return;
    self().takeSettings(status);
}

template <class tSelf, class tTraits>
void tTimingControllerSupervisor<tSelf, tTraits>::link(nQXVEN100::iPrimitiveSupervisorMap& map,
                                                       nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionLink, status);
    const bool valid = self().validForLink(status);
    schedulerAction_ = nullptr;
    const std::uint32_t index = settings_.config.schedulerSupervisorIndex;
    if (!valid || index == kNoSchedulerSupervisor) return;
    schedulerAction_ = nTimingSupervisorSteps::findSchedulerAction(map, index, status);
}

template <class tSelf, class tTraits>
void tTimingControllerSupervisor<tSelf, tTraits>::reserve(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionReserve, status);
    // Refused before anything is taken: there is nothing to give back.
    if (!self().validForReserve(status)) return;
    reserver_.reserveResource(status);
    tPrimitive* primitive = reserver_.getPrimitive();
    if (primitive == nullptr || status.isFatal()) return;
    self().configureReserved(*primitive, status);
    if (status.isFatal()) {
        // Give back all that was taken; the caller keeps its error.
        nQXHLOG100::tStatus2 undo;
        nTimingSupervisorSteps::clearAndRelease(reserver_, tSelf::clearRegistrations, undo);
        return;
    }
    started_ = 0;
}

template <class tSelf, class tTraits>
void tTimingControllerSupervisor<tSelf, tTraits>::unreserve(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionUnreserve, status);
    nTimingSupervisorSteps::clearAndRelease(reserver_, tSelf::clearRegistrations, status);
}

template <class tSelf, class tTraits>
void tTimingControllerSupervisor<tSelf, tTraits>::control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in,
                                                          nQXVEN100::iControlParameterBlock* out,
                                                          nQXHLOG100::tStatus2& status) {
    tTimingControllerActions<tPrimitive> actions(tracker_, schedulerAction_, started_, kSource, kCommitRejectedLine,
                                                 kUnsupportedLine, settings_.params.rejectCommit != 0);
    actions.control(
        reserver_.getPrimitive(), code,
        [&](tPrimitive& primitive) { self().runCommand(primitive, code, in, out, status); }, status);
}

}  // namespace nQXVEXOR100
