// Tick count of the abstraction layer, and its record of the kernel layer's tick length.
#pragma once

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

// The kernel layer's tick length (in its unit of 100 nanoseconds) and the factor that converts it.
struct tTimerTicks {
    std::uint64_t interval;
    std::uint64_t conversionFactor;
    bool initialized;
};

// The kernel layer's current tick count.
std::uint64_t getTimerCount();

// Stores the kernel layer's tick length with a conversion factor of 1 and marks the record
// initialized.
void initializeTimerTicks();
const tTimerTicks& getTimerTicks();

}  // namespace nQXVEXOR100::nQXADUB000
