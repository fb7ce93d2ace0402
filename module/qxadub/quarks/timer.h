// Tick count of the abstraction layer.
#pragma once

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

// The kernel layer's current tick count.
std::uint64_t getTimerCount();

}  // namespace nQXVEXOR100::nQXADUB000
