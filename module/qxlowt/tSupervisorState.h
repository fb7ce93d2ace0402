// The rungs of a supervisor's state ladder.
#pragma once

#include <cstdint>

namespace nQXLOWT100 {

using tSupervisorState = std::int32_t;

// Integer steps that rise by ten from 0 to 70, so a plain comparison tells which of two states
// comes first, and a new rung fits between neighbours without renumbering.
inline constexpr tSupervisorState kStateConstructed = 0;
inline constexpr tSupervisorState kStateInitialized = 10;
inline constexpr tSupervisorState kStateLinked = 20;
inline constexpr tSupervisorState kStateReserved = 30;
inline constexpr tSupervisorState kStateResourcesLinked = 40;
inline constexpr tSupervisorState kStateCommitted = 50;
inline constexpr tSupervisorState kStateArmed = 60;
inline constexpr tSupervisorState kStateRunning = 70;

}  // namespace nQXLOWT100
