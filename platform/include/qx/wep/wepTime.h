// Kernel abstraction layer: the tick counter.
#pragma once

#include <cstdint>

extern "C" {
// Ticks since start; one tick is 1 millisecond.
std::uint64_t nQXWEP110_getTimerCount(void);
// Length of one tick in units of 100 nanoseconds (10000).
std::uint64_t nQXWEP100_getTimerInterval(void);
}
