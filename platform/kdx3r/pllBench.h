// The PLL factory's bench state, shared by the PLL and its factory (qx/bench/kdx3r.h steers it).
#pragma once

#include <atomic>
#include <cstdint>

namespace nQXKDX3R100::nBench {

extern std::atomic<std::int32_t> factoryFailure;
extern std::atomic<std::int32_t> postFlushRegistrationFailure;
extern std::atomic<std::uint32_t> livePLLs;

}  // namespace nQXKDX3R100::nBench
