// The hand-driven clock behind every time base and tick count of the platform. Time moves only when
// a test advances it, or when the module spins, yields or sleeps (each such call moves it by the
// waste step), so time-outs are tested without waiting and no poll spins for ever.
#pragma once

#include <cstdint>

namespace qxbench {

std::uint64_t clockNanoseconds();
void advanceClock(std::uint64_t nanoseconds);
// Sets the clock back to 0 and the waste step to its default (1 microsecond).
void resetClock();
// How far one spin, yield or sleep call of the module moves the clock.
void setWasteStep(std::uint64_t nanoseconds);
std::uint64_t wasteStep();
// Called by the platform on every spin, yield or short sleep.
void wasteTime();

}  // namespace qxbench
