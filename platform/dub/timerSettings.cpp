/*
 * Holds the tick sizes of the time bases and the sleep permission, and moves the hand clock when
 * time is spent. The bench's setters write these atomics and the timer classes read them through
 * the accessors. Time spent by either waster ends in wasteFor(), which advances the clock and then
 * delivers pending interrupts.
 */
#include "timerSettings.h"

#include "interruptQueue.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/bench/testbench.h>

#include <limits>

namespace qxdub {
namespace {
constexpr std::int32_t kDefaultEfficientUnit = kTimerTimeUnitMilliseconds;
constexpr std::uint64_t kDefaultEfficientValue = 1;
constexpr std::int32_t kDefaultPreciseUnit = kTimerTimeUnitNanoseconds;
constexpr std::uint64_t kDefaultPreciseValue = 100;

tClockSettings gClocks[2] = {{kDefaultEfficientUnit, kDefaultEfficientValue},
                             {kDefaultPreciseUnit, kDefaultPreciseValue}};
std::atomic<bool> gSleepAllowed{true};
}  // namespace

// Any nonzero clock selects the precise time base, so the index stays within the array.
tClockSettings& clockSettings(std::uintptr_t clock) { return gClocks[clock != 0 ? 1 : 0]; }
std::atomic<bool>& sleepAllowed() { return gSleepAllowed; }

std::uint64_t unitNanoseconds(std::int32_t unit) {
    switch (unit) {
    case kTimerTimeUnitNanoseconds: return 1;
    case kTimerTimeUnitMicroseconds: return 1000;
    case kTimerTimeUnitMilliseconds: return 1000000;
    case kTimerTimeUnitSeconds: return 1000000000;
    // Callers test for this 0 before they divide by the result.
    default: return 0;
    }
}

void wasteFor(std::uint64_t nanoseconds) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t step = qxbench::wasteStep();
    // Both limits guard against wrapping: the sum stops at the maximum, and the advance stops at
    // what the clock has left. With 5 ns of room, a request for 100 ns moves it by 5.
    const std::uint64_t total = nanoseconds > kMax - step ? kMax : nanoseconds + step;
    const std::uint64_t room = kMax - qxbench::clockNanoseconds();
    qxbench::advanceClock(total < room ? total : room);
    // A spin or a sleep of the module: the processor takes pending interrupts meanwhile.
    qxbench::detail::deliverWhileWaiting();
}

}  // namespace qxdub

namespace qxbench {

void setTimebaseResolution(tTimebase timebase, tTimerTimeUnit unit, std::uint64_t value) {
    const std::uint64_t unitNs = qxdub::unitNanoseconds(unit);
    // The division tests that value * unitNs fits in 64 bits, because getCounterValue() forms that
    // product. In seconds, values up to 18446744073 pass.
    if (unitNs == 0 || value == 0 || value > std::numeric_limits<std::uint64_t>::max() / unitNs) {
        reportFailure("time base resolution %llu in unit %d is not usable", static_cast<unsigned long long>(value),
                      static_cast<int>(unit));
        return;
    }
    auto& clock = qxdub::clockSettings(timebase == tTimebase::kPrecise ? 1 : 0);
    clock.unit = unit;
    clock.value = value;
}

void setSleepAllowed(bool allowed) { qxdub::sleepAllowed() = allowed; }

void resetTimers() {
    setTimebaseResolution(tTimebase::kEfficient, static_cast<tTimerTimeUnit>(qxdub::kDefaultEfficientUnit),
                          qxdub::kDefaultEfficientValue);
    setTimebaseResolution(tTimebase::kPrecise, static_cast<tTimerTimeUnit>(qxdub::kDefaultPreciseUnit),
                          qxdub::kDefaultPreciseValue);
    setSleepAllowed(true);
}

}  // namespace qxbench
