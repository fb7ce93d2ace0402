// The plain state tracker of the ladder supervisors: a state and six participation bits. A set bit
// means that its control action takes part: control accepts it and abort runs it.
//
// endAction moves the state by the action alone (it never looks at the state, except for abort): a
// forward step lands only on success; a backward step lands whatever the status, so a failed undo
// still steps down; a control action refused as unsupported (-50256, by the participation check or
// by the primitive) leaves the state where it was, so that the ladder never shows undone what still
// runs.
#pragma once

#include "qxlowt/iStateTracker.h"

#include <cstdint>

namespace nQXLOWT100 {

class tSupStateTracker : public iStateTracker {
public:
    static constexpr std::uint32_t kCommitBit = 0x01;
    static constexpr std::uint32_t kArmBit = 0x02;
    static constexpr std::uint32_t kStartBit = 0x04;
    static constexpr std::uint32_t kStopBit = 0x08;
    static constexpr std::uint32_t kDisarmBit = 0x10;
    static constexpr std::uint32_t kUncommitBit = 0x20;
    // The actions a task that runs a stream takes its supervisor through.
    static constexpr std::uint32_t kRunActions = kCommitBit | kStartBit | kStopBit | kUncommitBit;

    tSupStateTracker() : state_(kStateConstructed), flags_(0) {}

    // Nothing: the plain tracker refuses no transition.
    void beginAction(tSupervisorAction action, nQXHLOG100::tStatus2& status) override;
    void endAction(tSupervisorAction action, nQXHLOG100::tStatus2& status) override;

    // The queries read the bits whatever the status holds.
    bool isCommitRequired(nQXHLOG100::tStatus2& status) override;
    bool isArmRequired(nQXHLOG100::tStatus2& status) override;
    bool isStartRequired(nQXHLOG100::tStatus2& status) override;
    bool isStopRequired(nQXHLOG100::tStatus2& status) override;
    bool isDisarmRequired(nQXHLOG100::tStatus2& status) override;
    bool isUncommitRequired(nQXHLOG100::tStatus2& status) override;
    bool isActionRequired(tSupervisorAction action, nQXHLOG100::tStatus2& status) override;
    tSupervisorState getState(nQXHLOG100::tStatus2& status) override;

    // Each sets or clears its bit, only when the status holds no error.
    virtual void setCommitRequired(bool required, nQXHLOG100::tStatus2& status);
    virtual void setArmRequired(bool required, nQXHLOG100::tStatus2& status);
    virtual void setStartRequired(bool required, nQXHLOG100::tStatus2& status);
    virtual void setStopRequired(bool required, nQXHLOG100::tStatus2& status);
    virtual void setDisarmRequired(bool required, nQXHLOG100::tStatus2& status);
    virtual void setUncommitRequired(bool required, nQXHLOG100::tStatus2& status);
    // All masked bits at once.
    void setRequiredActions(bool required, std::uint8_t mask, nQXHLOG100::tStatus2& status);

    // The state and the bits as they stand, for the supervisors' own getters.
    tSupervisorState peekState() const { return state_; }
    std::uint32_t getFlags() const { return flags_; }

private:
    void setBit(std::uint32_t bit, bool required, nQXHLOG100::tStatus2& status);

    tSupervisorState state_;
    std::uint32_t flags_;
};

}  // namespace nQXLOWT100
