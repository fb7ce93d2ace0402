// The body the supervisors share whose settings hold one entry per primitive (the DACs of an output
// task, its AO banks): the entry reservers (tEntryReservers), commit and uncommit as the actions the
// task must take, the settings applied through the reservers, reserve and unreserve around them, the
// fan-out of control and a cancel that reaches every reserved primitive. What the two do not share
// stays with each supervisor (tSelf):
//   kReports, kControlSource                          where it reports (static members)
//   tCommands{&self}                                  its commands, as the automatic controller runs them
//   void checkConstructed(status)                     what initialize checks besides the reserver array
//   std::uint32_t prepareReserve(status)              what reserve builds before the reservation, and the
//   void abandonReserve()                             give-back of that when the reservation fails
//   void takeReserved(prepared, status)               what it does with the reserved primitives before
//                                                     they are configured
//   void forgetReserved()                             what unreserve (and a failed configuration) forgets
//   void cancelPrimitive(primitive, status)           the cancel of one reserved primitive
#pragma once

#include "qxlowt/tAutoController.h"
#include "qxlowt/tLadderSupervisor.h"
#include "qxlowt/tSupStateTracker.h"
#include "qxlowt/tSupervisorState.h"
#include "source/qxkavr/ao/tEntryReservers.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"

#include <qx/hlog/tStatus2.h>
#include <qx/ven/iControlParameterBlock.h>
#include <qx/ven/iPrimitiveSettings.h>
#include <qx/ven/iSupervisorOwner.h>

#include <cstdint>

namespace nQXVEXOR100 {

template <class tSelf, class tInterface, class tSettings, class tPrimitiveType>
class tEntryReserversSupervisor : public nQXLOWT100::tLadderSupervisor<tInterface> {
public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tPrimitive = tPrimitiveType;
    using tPool = tSingularResourcePool<tPrimitive*>;
    using tReservers = tEntryReservers<tSettings, tPrimitive, tPool>;

    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    tStatus2& status) override {
        this->initializeWith(nQXLOWT100::tSupStateTracker::kCommitBit | nQXLOWT100::tSupStateTracker::kUncommitBit,
                             status, [&] {
                                 if (status.isFatal()) return;
                                 owner_ = owner;
                                 reservers_.multiReserver().checkAllocation(status);
                                 self().checkConstructed(status);
                                 setSettings(settings, status);
                             });
    }

    // Null or another class: -89000 without location and nothing changes; so does a copy that fails
    // validation. While reserved, another entry count or identifier is -50150 and changes nothing;
    // otherwise the reserved primitives get their new configurations at once.
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) override {
        reservers_.applySettings(settings, owner_, this->isReserved(), tSelf::kReports, status);
    }

    // Every primitive or none: a failure releases those taken, the caller keeping the first error.
    // While reserved, the reservers alone answer (their pools refuse a second reservation), so what
    // the first reserve took and built stays as it is.
    void reserve(tStatus2& status) override {
        if (status.isFatal()) return;
        nQXLOWT100::tActionTransitionScope scope(this->tracker_, nQXLOWT100::kActionReserve, status);
        if (status.isFatal()) return;
        if (this->isReserved()) {
            reservers_.multiReserver().reserveResource(status);
            return;
        }
        const std::uint32_t prepared = self().prepareReserve(status);
        if (status.isFatal()) {
            self().abandonReserve();
            return;
        }
        reservers_.multiReserver().reserveResource(status);
        if (status.isFatal()) {
            self().abandonReserve();
            return;
        }
        self().takeReserved(prepared, status);
        reservers_.configureAndCollect(tSelf::kReports, status);
        if (status.isNotFatal()) return;
        // The release's own outcome is dropped.
        self().forgetReserved();
        tStatus2 discarded;
        reservers_.multiReserver().releaseResource(discarded);
    }

    void unreserve(tStatus2& status) override {
        if (status.isFatal()) return;
        nQXLOWT100::tActionTransitionScope scope(this->tracker_, nQXLOWT100::kActionUnreserve, status);
        self().forgetReserved();
        reservers_.multiReserver().releaseResource(status);
    }

    // Without entries or a reserved first primitive: -50004 and the state stays.
    void control(std::uint32_t action, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 tStatus2& status) override {
        typename tSelf::tCommands commands{&self()};
        reservers_.control(this->tracker_, action, in, out, commands, tSelf::kControlSource, status);
    }

    void cancel(tStatus2& status) override {
        if (status.isFatal()) return;
        for (std::uint32_t i = 0; i < reservers_.count(); ++i)
            if (tPrimitive* primitive = reservers_.primitiveAt(i)) self().cancelPrimitive(*primitive, status);
    }

    nQXLOWT100::tSupervisorState getState() const { return this->tracker_.peekState(); }
    const tSettings& getSettings() const { return reservers_.settings(); }

protected:
    tEntryReserversSupervisor() : owner_(nullptr), reservers_() {}
    ~tEntryReserversSupervisor() override = default;

    nQXVEN100::iSupervisorOwner* owner_;
    tReservers reservers_;

private:
    tSelf& self() { return static_cast<tSelf&>(*this); }
};

}  // namespace nQXVEXOR100
