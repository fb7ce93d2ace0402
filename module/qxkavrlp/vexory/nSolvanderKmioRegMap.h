// Value types of the typed field setters of tSolvanderKmioRegMap. The users pass plain numbers: the
// FPGA's codes have no names in this system.
#pragma once

#include <cstdint>

namespace nQXVEXORLP100::nSolvanderKmioRegMap {

// The gain code of a channel-list entry (2 bits).
enum tInputRange_t : std::uint32_t {};
// The analog-trigger source (4 bits).
enum tAiTrigSel_t : std::uint32_t {};
// The calibration mux source (4 bits).
enum tCalSource_t : std::uint32_t {};

}  // namespace nQXVEXORLP100::nSolvanderKmioRegMap
