// The hand-driven clock behind every time base and tick count of the platform. Time moves only when
// a test advances it, or when the module spins, yields or sleeps (each such call moves it by the
// waste step), so time-outs are tested without waiting and no poll spins for ever.
#pragma once

#include <cstdint>
#include <functional>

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

// Listeners of the clock: the virtual hardware whose state advances with time (sample clocks, DMA
// that lags behind, interrupts raised a little later). Each is called with the new time after every
// move of the clock, on the thread that moved it, in the order added. A listener that moves the
// clock itself does not call the listeners again; it must not add or remove listeners. Removing one
// waits until no thread is inside it.
std::uint64_t addClockListener(std::function<void(std::uint64_t now)> listener);
void removeClockListener(std::uint64_t token);

}  // namespace qxbench
