// The action word of a supervisor: the six control actions travel through control; the life-cycle
// operations hand codes of their own to the state tracker. Class-specific commands share the word.
#pragma once

#include <cstdint>

namespace nQXLOWT100 {

using tSupervisorAction = std::uint32_t;

inline constexpr tSupervisorAction kActionInitialize = 4096;
inline constexpr tSupervisorAction kActionLink = 4097;
inline constexpr tSupervisorAction kActionReserve = 4098;
inline constexpr tSupervisorAction kActionLinkResources = 4099;
inline constexpr tSupervisorAction kActionCommit = 1;
inline constexpr tSupervisorAction kActionArm = 4100;
inline constexpr tSupervisorAction kActionStart = 2;
inline constexpr tSupervisorAction kActionStop = 3;
inline constexpr tSupervisorAction kActionDisarm = 4101;
inline constexpr tSupervisorAction kActionUncommit = 4;
inline constexpr tSupervisorAction kActionUnlinkResources = 4102;
inline constexpr tSupervisorAction kActionUnreserve = 4103;
inline constexpr tSupervisorAction kActionUnlink = 4104;
inline constexpr tSupervisorAction kActionAbort = 4105;
// The scope of a class-specific command: no tracker moves for it, so a command whose code is also a
// life-cycle code leaves the state alone like every other command.
inline constexpr tSupervisorAction kActionCommand = 0;

// Commit, arm and start; their undo actions are uncommit, disarm and stop.
constexpr bool isDoAction(tSupervisorAction action) {
    return action == kActionCommit || action == kActionArm || action == kActionStart;
}
constexpr bool isUndoAction(tSupervisorAction action) {
    return action == kActionStop || action == kActionDisarm || action == kActionUncommit;
}
constexpr bool isControlAction(tSupervisorAction action) { return isDoAction(action) || isUndoAction(action); }
// The undo of a do-action (start by stop, arm by disarm, commit by uncommit); any other code answers
// itself.
constexpr tSupervisorAction undoOf(tSupervisorAction action) {
    switch (action) {
    case kActionCommit: return kActionUncommit;
    case kActionArm: return kActionDisarm;
    case kActionStart: return kActionStop;
    default: return action;
    }
}

// A four-character command code, the first letter in the most significant byte ("hhom" is
// 1751674733).
constexpr tSupervisorAction fourCharacterCode(const char (&text)[5]) {
    return (static_cast<tSupervisorAction>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<tSupervisorAction>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<tSupervisorAction>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<tSupervisorAction>(static_cast<unsigned char>(text[3]));
}
static_assert(fourCharacterCode("hhom") == 1751674733u);

}  // namespace nQXLOWT100
