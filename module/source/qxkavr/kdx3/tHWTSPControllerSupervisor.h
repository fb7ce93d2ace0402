// The body the input and the output hardware-timed single-point supervisors share: the controller
// reserved from the pool its settings name, published as the task's stream, the sink user for its
// waits, commands 400 and 401 and the wait face, and the status-push memory mapped into the calling
// process. What the two do not share stays with each supervisor (tSelf), which hides the defaults
// below (nothing taken besides the controller and the sink user, no mapping besides the status push):
//   bool extraMappingsConstructed(status)        the mappings besides the status push, checked first
//   tTaken takeStreamResources(primitive, status) what reserve takes besides the controller and sink
//   tTaken heldStreamResources()                  what unreserve gives back of those
//   void giveBackStreamResources(primitive, taken, status)
//   void unmapExtra(unmapped, status)             the mappings besides the status push let go
//   void setExtraPageLists(status)                and given their memory
//   void mapExtra(out, block, status)             and mapped, their values written after its own
// and with the record tTraits: the controller, settings, stream and interface types, the report
// source and lines, the mapping commands and how the controller is cancelled.
//
// Every operation that takes a status returns at once when it already holds an error. cancel may
// come from another thread while a wait blocks.
#pragma once

#include "qxkdx3/tKDX3UserMemoryHandle.h"
#include "qxlowt/abortSupervisor.h"
#include "qxlowt/tActionTransitionScope.h"
#include "qxlowt/tAutoController.h"
#include "qxlowt/tSingularReserver.h"
#include "qxlowt/tSupStateTracker.h"
#include "qxlowt/tSupervisorAction.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavr/kdx3/hwtspSupervisorSteps.h"
#include "source/qxkavr/kdx3/iWaitForNextSampleClockSupervisor.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"
#include "source/qxkavr/tParameterBlockValidateHelper.h"

#include <qx/hlog/tStatus2.h>
#include <qx/ven/iControlParameterBlock.h>
#include <qx/ven/iSoftwareEventSink.h>
#include <qx/ven/iSupervisorOwner.h>

#include <cstdint>

namespace nQXVEXOR100 {

template <class tSelf, class tTraits>
class tHWTSPControllerSupervisor : public tTraits::tStreamSupervisor, public iWaitForNextSampleClockSupervisor {
public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tPrimitive = typename tTraits::tPrimitive;
    using tReserver = nQXLOWT100::tSingularReserver<tPrimitive, tSingularResourcePool<tPrimitive*>>;

    // The commands besides the six control actions: the wait, the wait after a new timeout, and the
    // mapping of the supervisor's memory into the calling process and its release.
    static constexpr std::uint32_t kWaitCommand = 400;
    static constexpr std::uint32_t kSetTimeoutAndWait = 401;
    static constexpr std::uint32_t kMapToUser = tTraits::kMapToUser;
    static constexpr std::uint32_t kUnmapFromUser = tTraits::kUnmapFromUser;
    static constexpr std::uint32_t kNoPrimitiveLine = tTraits::kNoPrimitiveLine;
    static constexpr std::uint32_t kMappedElsewhereLine = tTraits::kMappedElsewhereLine;
    static constexpr std::uint32_t kUnsupportedLine = tTraits::kUnsupportedLine;

    tHWTSPControllerSupervisor(const tHWTSPControllerSupervisor&) = delete;
    tHWTSPControllerSupervisor& operator=(const tHWTSPControllerSupervisor&) = delete;

    // A missing sink or one of another class: -89000 without location, the sink stays null.
    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    tStatus2& status) override;

    // Null or another class: -89000 without location, the copy stays. A reserved controller gets the
    // new configuration at once; the wait suppression is taken in every case.
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) override;

    void link(nQXVEN100::iPrimitiveSupervisorMap&, tStatus2& status) override {
        if (status.isFatal()) return;
        nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionLink, status);
    }

    // A failed reserve gives back all it took.
    void reserve(tStatus2& status) override;

    void linkResources(tStatus2& status) override {
        if (status.isFatal()) return;
        nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionLinkResources, status);
    }

    void unlinkResources(tStatus2& status) override {
        if (status.isFatal()) return;
        nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionUnlinkResources, status);
    }

    // Releases all that reserve took, each step whatever the others reported; the user mappings stay.
    void unreserve(tStatus2& status) override;

    void unlink(tStatus2& status) override {
        if (status.isFatal()) return;
        nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionUnlink, status);
    }

    // Without a reserved controller: -50004 for every code, and the state stays.
    void control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 tStatus2& status) override;

    // Cancels the controller's wait: a wait in progress ends, until the next start.
    void cancel(tStatus2& status) override;

    void abort(tStatus2& status) override {
        if (status.isFatal()) return;
        nQXLOWT100::abortSupervisor(*this, tracker_, status);
    }

    typename tTraits::tStream* getStreamPrimitive(tStatus2& status) override {
        if (status.isFatal()) return nullptr;
        return reserver_.getPrimitive();
    }

    // Within the owner's bracket; without a controller (and waits not suppressed): -50004.
    void waitForNextSampleClock(tStatus2& status) override;

    // For tests and peers.
    nQXLOWT100::tSupStateTracker& getTracker() { return tracker_; }
    tPrimitive* getPrimitive() const { return reserver_.getPrimitive(); }
    bool holdsSink() const { return sinkAcquired_; }

protected:
    tHWTSPControllerSupervisor()
        : tracker_(), owner_(nullptr), sink_(nullptr), waitSuppression_(0), settings_(), reserver_(),
          statusPushMapping_(), sinkAcquired_(false) {}
    ~tHWTSPControllerSupervisor() override = default;

    nQXVEN110::iSoftwareEventSink* eventSink() const { return sink_; }
    tReserver& reserver() { return reserver_; }

    // The defaults of tSelf's part.
    struct tNothingTaken {};
    bool extraMappingsConstructed(tStatus2&) const { return true; }
    tNothingTaken takeStreamResources(tPrimitive&, tStatus2&) { return tNothingTaken{}; }
    tNothingTaken heldStreamResources() { return tNothingTaken{}; }
    void giveBackStreamResources(tPrimitive*, const tNothingTaken&, tStatus2&) {}
    void unmapExtra(bool&, tStatus2&) {}
    void setExtraPageLists(tStatus2&) {}
    void mapExtra(nQXVEN100::iControlParameterBlock*, std::int32_t&, tStatus2&) {}

private:
    // The class's commands, as the automatic controller runs them.
    struct tCommands {
        tHWTSPControllerSupervisor& supervisor;
        tPrimitive& primitive;
        bool isCommand(nQXLOWT100::tSupervisorAction code) const {
            return code == kWaitCommand || code == kSetTimeoutAndWait || code == kMapToUser || code == kUnmapFromUser;
        }
        void run(nQXLOWT100::tSupervisorAction code, nQXVEN100::iControlParameterBlock* in,
                 nQXVEN100::iControlParameterBlock* out, tStatus2& status) {
            supervisor.runCommand(primitive, code, in, out, status);
        }
    };

    tSelf& self() { return static_cast<tSelf&>(*this); }
    bool waitsSuppressed() const { return waitSuppression_ != 0; }

    // Gives back what reserve took, in reverse, on statuses of their own merged into status.
    template <class tTaken> void giveBack(const tTaken& taken, tStatus2& status);

    void runCommand(tPrimitive& primitive, std::uint32_t code, nQXVEN100::iControlParameterBlock* in,
                    nQXVEN100::iControlParameterBlock* out, tStatus2& status);

    void mapToUser(tPrimitive& primitive, nQXVEN100::iControlParameterBlock* out, tStatus2& status);

    nQXLOWT100::tSupStateTracker tracker_;
    nQXVEN100::iSupervisorOwner* owner_;
    nQXVEN110::iSoftwareEventSink* sink_;
    std::uint32_t waitSuppression_;
    typename tTraits::tSettings settings_;
    tReserver reserver_;
    nQXKDX3100::tKDX3UserMemoryHandle statusPushMapping_;
    bool sinkAcquired_;
};

template <class tSelf, class tTraits>
void tHWTSPControllerSupervisor<tSelf, tTraits>::initialize(nQXVEN100::iPrimitiveSettings* settings,
                                                            nQXVEN100::iSupervisorOwner* owner, tStatus2& status) {
    // The constructor has no status: a mapping whose lock it could not make fails initialize here,
    // inside its scope and before the settings are taken, with the handle's code.
    nHWTSPSupervisorSteps::initialize(
        tracker_, owner, owner_, reserver_, &settings_.params.identifier, sink_, status, [&](tStatus2& same) {
            if (self().extraMappingsConstructed(same) && statusPushMapping_.checkConstructed(same))
                setSettings(settings, same);
        });
}

template <class tSelf, class tTraits>
void tHWTSPControllerSupervisor<tSelf, tTraits>::setSettings(nQXVEN100::iPrimitiveSettings* settings,
                                                             tStatus2& status) {
    if (status.isFatal()) return;
    if (!nHWTSPSupervisorSteps::copySettings(settings, settings_, status)) return;
    if (tPrimitive* primitive = reserver_.getPrimitive())
        nHWTSPSupervisorSteps::configure(*primitive, settings_.config, status);
    waitSuppression_ = settings_.params.noDoneNotification;
}

template <class tSelf, class tTraits> void tHWTSPControllerSupervisor<tSelf, tTraits>::reserve(tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionReserve, status);
    if (status.isFatal()) return;
    tPrimitive* primitive = nHWTSPSupervisorSteps::reserveConfigured(reserver_, settings_.config, status);
    if (primitive == nullptr) return;
    const auto taken = self().takeStreamResources(*primitive, status);
    nHWTSPSupervisorSteps::attachSink(*primitive, sink_, waitsSuppressed(), sinkAcquired_, status);
    if (status.isNotFatal()) return;
    // Everything taken goes back; the caller keeps its first error.
    giveBack(taken, status);
}

template <class tSelf, class tTraits> void tHWTSPControllerSupervisor<tSelf, tTraits>::unreserve(tStatus2& status) {
    if (status.isFatal()) return;
    nQXLOWT100::tActionTransitionScope scope(tracker_, nQXLOWT100::kActionUnreserve, status);
    giveBack(self().heldStreamResources(), status);
}

template <class tSelf, class tTraits>
void tHWTSPControllerSupervisor<tSelf, tTraits>::control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in,
                                                         nQXVEN100::iControlParameterBlock* out, tStatus2& status) {
    static constexpr nQXLOWT100::tControlSource kControlSource{tTraits::kSource, kUnsupportedLine, kNoPrimitiveLine};
    nHWTSPSupervisorSteps::control<tCommands>(*this, tracker_, reserver_.getPrimitive(), code, in, out,
                                              kControlSource, status);
}

template <class tSelf, class tTraits> void tHWTSPControllerSupervisor<tSelf, tTraits>::cancel(tStatus2& status) {
    if (status.isFatal()) return;
    if (tPrimitive* primitive = reserver_.getPrimitive()) tTraits::cancel(*primitive, status);
}

template <class tSelf, class tTraits>
void tHWTSPControllerSupervisor<tSelf, tTraits>::waitForNextSampleClock(tStatus2& status) {
    nHWTSPSupervisorSteps::waitInOwnerBracket(owner_, reserver_, waitsSuppressed(), tTraits::kSource,
                                              kNoPrimitiveLine, status);
}

template <class tSelf, class tTraits>
template <class tTaken>
void tHWTSPControllerSupervisor<tSelf, tTraits>::giveBack(const tTaken& taken, tStatus2& status) {
    tPrimitive* primitive = reserver_.getPrimitive();
    nHWTSPSupervisorSteps::detachSink(primitive, sink_, sinkAcquired_, status);
    self().giveBackStreamResources(primitive, taken, status);
    nHWTSPSupervisorSteps::onScratch(status, [&](tStatus2& local) { reserver_.releaseResource(local); });
}

template <class tSelf, class tTraits>
void tHWTSPControllerSupervisor<tSelf, tTraits>::runCommand(tPrimitive& primitive, std::uint32_t code,
                                                            nQXVEN100::iControlParameterBlock* in,
                                                            nQXVEN100::iControlParameterBlock* out,
                                                            tStatus2& status) {
    switch (code) {
    case kSetTimeoutAndWait: {
        nHWTSPSupervisorSteps::setTimeoutFromBlock(primitive, in, status);
        if (status.isFatal()) return;
        [[fallthrough]];
    }
    case kWaitCommand:
        if (!waitsSuppressed()) primitive.waitForNextSampleClock(status);
        return;
    case kMapToUser: mapToUser(primitive, out, status); return;
    case kUnmapFromUser: {
        // A mapping another process holds stays, without a report.
        bool unmapped = true;
        self().unmapExtra(unmapped, status);
        nHWTSPSupervisorSteps::onScratch(status, [&](tStatus2& local) { statusPushMapping_.unmapFromUser(local); });
        return;
    }
    default: return;
    }
}

template <class tSelf, class tTraits>
void tHWTSPControllerSupervisor<tSelf, tTraits>::mapToUser(tPrimitive& primitive,
                                                           nQXVEN100::iControlParameterBlock* out, tStatus2& status) {
    using nHWTSPSupervisorSteps::onScratch;
    tParameterBlockValidateHelper::checkNotNull(out, status);
    if (status.isFatal()) return;
    // The mappings held so far go first; one another process holds stays, and nothing is written.
    bool unmapped = true;
    onScratch(status, [&](tStatus2& local) { unmapped = statusPushMapping_.unmapFromUser(local); });
    self().unmapExtra(unmapped, status);
    if (!unmapped) {
        tTraits::kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kMappedElsewhereLine);
        return;
    }
    if (status.isFatal()) return;
    std::uint32_t groupOffset = 0;
    nQXKDX3100::tKDX3PageList* statusPush = primitive.getStatusPushLocation(&groupOffset, status);
    statusPushMapping_.setPageList(statusPush, status);
    self().setExtraPageLists(status);
    if (status.isFatal()) return;
    // A mapping that fails reports its error and is written as 0; every value is still written.
    std::int32_t block = 0;
    void* address = nullptr;
    onScratch(status, [&](tStatus2& local) { address = statusPushMapping_.mapToUser(local); });
    out->writeU64(reinterpret_cast<std::uintptr_t>(address), block);
    out->writeU32(static_cast<std::uint32_t>(statusPushMapping_.getSize()), block);
    out->writeU32(groupOffset, block);
    self().mapExtra(out, block, status);
    tParameterBlockValidateHelper::checkBlockStatus(block, status);
}

}  // namespace nQXVEXOR100
