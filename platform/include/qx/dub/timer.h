// Platform layer: time units, time bases, time wasters and unit conversion. Every time base reads the
// test bench's hand-driven clock (qx/bench/clock.h); every read of a counter, spin, sleep and yield
// moves that clock by the bench's waste step, so a loop that only watches the time still ends.
// Every operation takes the caller's int32 status code last (null allowed) and does nothing, answering
// 0 or false, when that code already holds an error.
#pragma once

#include <cstdint>

// A greater code is a coarser unit.
enum tTimerTimeUnit : std::int32_t {
    kTimerTimeUnitNanoseconds = 1,
    kTimerTimeUnitMicroseconds = 2,
    kTimerTimeUnitMilliseconds = 3,  // the unit of sync-object waits
    kTimerTimeUnitSeconds = 4,
};

// A monotonic tick counter. Its resolution is one tick of getResolutionValue() units of
// getResolutionTimeUnit(); the bench may change both (qx/bench/dubBench.h).
class tTimerTimebase {
public:
    tTimerTimeUnit getResolutionTimeUnit(std::int32_t* status) const;
    // Ticks since the clock's origin. Reading costs one waste step of the hand clock.
    std::uint64_t getCounterValue(std::int32_t* status) const;
    std::uint64_t getResolutionValue(std::int32_t* status) const;

protected:
    explicit constexpr tTimerTimebase(std::uintptr_t clock) : clock_(clock) {}

private:
    std::uintptr_t clock_;  // which of the platform's two clocks this time base reads
};

// The cheap coarse clock: ticks of 1 millisecond by default.
class tTimerTimebaseEfficient : public tTimerTimebase {
public:
    constexpr tTimerTimebaseEfficient() : tTimerTimebase(0) {}
};

// The fine clock: ticks of 100 nanoseconds by default.
class tTimerTimebasePrecise : public tTimerTimebase {
public:
    constexpr tTimerTimebasePrecise() : tTimerTimebase(1) {}
};

// Busy waiting: nanosecond resolution, allowed at every level.
class tTimerTimeWasterSpin {
public:
    tTimerTimeUnit getResolutionTimeUnit(std::int32_t* status) const;
    // Moves the hand clock by the amount, plus one waste step for the call.
    void sleep(std::uint64_t amount, tTimerTimeUnit unit, std::int32_t* status) const;
    bool canSleepNow(std::int32_t* status) const;
};

// Sleeping: millisecond resolution, only at thread level and only while the bench allows it.
class tTimerTimeWasterSleep {
public:
    tTimerTimeUnit getResolutionTimeUnit(std::int32_t* status) const;
    // Moves the hand clock by the amount, plus one waste step for the call. A sleep where
    // canSleepNow answers false is recorded as a platform failure.
    void sleep(std::uint64_t amount, tTimerTimeUnit unit, std::int32_t* status) const;
    bool canSleepNow(std::int32_t* status) const;
};

class tTimerUtility {
public:
    // Converts between units: towards a coarser unit the value is truncated, towards a finer one a
    // product beyond the uint64 range saturates at 0xFFFFFFFFFFFFFFFF. A unit code outside 1-4
    // reports -50150 and answers 0.
    static std::uint64_t convert(std::uint64_t value, tTimerTimeUnit from, tTimerTimeUnit to, std::int32_t* status);
};
