// What a change-detection supervisor links to its primitive in place of a scheduler action: the
// primitive tells its linked peer of every change, start and stop; this peer passes each change to
// the action as an event (with the counter's value before the change) and start and stop as the
// action's armed and disarmed. It lives inside the supervisor, so nothing is allocated; without an
// action it passes nothing on.
#pragma once

#include "source/qxkavp/kdx3/dio/iChangeDetectionPeer.h"

#include <qx/pok/iSchedulerAction.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tSchedulerActionChangePeer : public nQXVEXOP100::iChangeDetectionPeer {
public:
    tSchedulerActionChangePeer() : action_(nullptr) {}
    ~tSchedulerActionChangePeer() override = default;
    tSchedulerActionChangePeer(const tSchedulerActionChangePeer&) = delete;
    tSchedulerActionChangePeer& operator=(const tSchedulerActionChangePeer&) = delete;

    void setAction(nQXPOK100::iSchedulerAction* action) { action_ = action; }
    nQXPOK100::iSchedulerAction* getAction() const { return action_; }
    // The peer to hand the primitive: this one while an action is held, else none.
    nQXVEXOP100::iChangeDetectionPeer* asPeer() { return action_ != nullptr ? this : nullptr; }

    void notifyChange(const std::uint64_t* counterBefore, std::uint32_t reserved) override {
        if (action_ == nullptr) return;
        std::uint64_t count = counterBefore != nullptr ? *counterBefore : 0;
        action_->call(&count, static_cast<std::int32_t>(reserved));
    }
    void notifyStopped() override {
        if (action_ != nullptr) action_->onDisarmed();
    }
    void notifyStarted() override {
        if (action_ != nullptr) action_->onArmed();
    }

private:
    nQXPOK100::iSchedulerAction* action_;
};

}  // namespace nQXVEXOR100
