// Internal to the platform layer: the settings behind the time bases and the sleep waster, which the
// bench changes, and the conversions the timer classes share.
#pragma once

#include <qx/dub/timer.h>

#include <atomic>
#include <cstdint>

namespace qxdub {

struct tClockSettings {
    std::atomic<std::int32_t> unit;
    std::atomic<std::uint64_t> value;  // tick size in the unit
};

// clock 0: the efficient time base, 1: the precise one.
tClockSettings& clockSettings(std::uintptr_t clock);
std::atomic<bool>& sleepAllowed();

// Nanoseconds in one unit; 0 for a code outside 1-4.
std::uint64_t unitNanoseconds(std::int32_t unit);

// Moves the hand clock by the given time (never past the end of its range), then by one waste step
// for the call itself.
void wasteFor(std::uint64_t nanoseconds);

}  // namespace qxdub
