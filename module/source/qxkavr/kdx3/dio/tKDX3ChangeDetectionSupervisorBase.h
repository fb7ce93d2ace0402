// What the two change-detection supervisors hold alike: the change-detection primitive reserved
// from the "ChangeDetectionPrim" pool, the copy of their settings, the owner, and the peer through
// which the primitive reaches a scheduler action. Each supervisor writes its own steps over them.
#pragma once

#include "qxlowt/tLadderSupervisor.h"
#include "qxlowt/tSingularReserver.h"
#include "source/qxkavp/kdx3/dio/tKDX3ChangeDetectionPrimitive.h"
#include "source/qxkavr/kdx3/dio/tSchedulerActionChangePeer.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"
#include "source/qxkavr/settings/tKDX3ChangeDetectionSettings.h"

#include <qx/hlog/tStatus2.h>
#include <qx/pok/iSchedulerAction.h>
#include <qx/ven/iSupervisorOwner.h>

#include <cstdint>

namespace nQXVEXOR100 {

template <class tInterface>
class tKDX3ChangeDetectionSupervisorBase : public nQXLOWT100::tLadderSupervisor<tInterface> {
public:
    using tPrimitive = nQXVEXOP100::tKDX3ChangeDetectionPrimitive;
    using tPool = tSingularResourcePool<tPrimitive*>;

    // The settings copy could not store its identifier: -50352, the same line in either source.
    static constexpr std::uint32_t kCopyOutOfMemoryLine = 96;

    tPrimitive* getPrimitive() const { return reserver_.getPrimitive(); }
    nQXPOK100::iSchedulerAction* getSchedulerAction() const { return peer_.getAction(); }
    const tKDX3ChangeDetectionSettings& getSettings() const { return settings_; }
    nQXLOWT100::tSupStateTracker& getTracker() { return this->tracker_; }

protected:
    // A supervisor index of the settings that names none.
    static constexpr std::uint32_t kNoIndex = 0xFFFFFFFF;

    tKDX3ChangeDetectionSupervisorBase() : owner_(nullptr), settings_(), reserver_(), peer_() {}
    // Gives nothing back: unreserve comes first.
    ~tKDX3ChangeDetectionSupervisorBase() override = default;

    // initialize's frame: all six actions run; within the initialize scope the owner is kept, and
    // given to the reserver on a clean status, before body() runs.
    template <class tBody>
    void initializeOwned(nQXVEN100::iSupervisorOwner* owner, nQXHLOG100::tStatus2& status, tBody body) {
        this->initializeWith(nQXLOWT100::tSupStateTracker::kRunActions, status, [&] {
            owner_ = owner;
            if (status.isNotFatal()) reserver_.setOwner(owner);
            body();
        });
    }

    nQXVEN100::iSupervisorOwner* owner_;
    tKDX3ChangeDetectionSettings settings_;
    nQXLOWT100::tSingularReserver<tPrimitive, tPool> reserver_;
    // Holds the scheduler action; the primitive is linked to it.
    tSchedulerActionChangePeer peer_;
};

}  // namespace nQXVEXOR100
