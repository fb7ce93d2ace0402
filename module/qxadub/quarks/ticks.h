// The abstraction layer's tick count (the kernel layer's ticks of nQXWEP100_getTimerInterval each).
#pragma once

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

std::uint64_t getTimerCount();

}  // namespace nQXVEXOR100::nQXADUB000
