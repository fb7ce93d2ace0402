/*
 * Tests unit conversion, the two time bases and the two ways of wasting time, all on a hand clock
 * that moves only when something moves it. Counter reads, sleeps and yields each push the clock on
 * by the bench's waste step, so a loop that polls for a time comes to an end without real waiting.
 * The tests set that step, or 0, before they expect exact times. Calls do nothing when the status
 * holds an error on entry, and waiting where it is not allowed is recorded by the bench.
 */
#include "dubFixture.h"

#include <qx/bench/executionLevel.h>
#include <qx/dub/thread.h>
#include <qx/dub/timer.h>

#include <limits>
#include <string>

namespace {

using tTimers = qxtest::tDubTest;

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
constexpr auto kNs = kTimerTimeUnitNanoseconds;
constexpr auto kUs = kTimerTimeUnitMicroseconds;
constexpr auto kMs = kTimerTimeUnitMilliseconds;
constexpr auto kS = kTimerTimeUnitSeconds;

TEST_F(tTimers, ConvertTruncatesTowardsCoarserUnitsAndSaturatesTowardsFinerOnes) {
    struct tCase {
        std::uint64_t value;
        tTimerTimeUnit from, to;
        std::uint64_t expected;
    };
    // The saturation limit, in numbers: kMax / 1000 is 18446744073709551 seconds and still fits as
    // milliseconds. One second more would be 18446744073709552000, above kMax at
    // 18446744073709551615, so the result is kMax.
    const tCase cases[] = {
        {1, kS, kMs, 1000},
        {1, kS, kNs, 1000000000},
        {3, kMs, kUs, 3000},
        {1999, kUs, kMs, 1},  // truncated
        {999999999, kNs, kS, 0},
        {1500000000, kNs, kS, 1},
        {42, kUs, kUs, 42},
        {kMax, kMs, kMs, kMax},
        {kMax / 1000 + 1, kS, kMs, kMax},  // beyond the range: saturated
        {kMax / 1000, kS, kMs, kMax / 1000 * 1000},
        {kMax, kNs, kS, kMax / 1000000000},
    };
    for (const auto& c : cases) {
        std::int32_t status = 0;
        EXPECT_EQ(tTimerUtility::convert(c.value, c.from, c.to, &status), c.expected)
            << c.value << " from " << c.from << " to " << c.to;
        EXPECT_EQ(status, 0);
    }
}

TEST_F(tTimers, ConvertRefusesUnknownUnitsAndDoesNothingOnAnError) {
    // Every pair holds at least one value that is not a unit; the call then returns 0 and sets an
    // error.
    for (const auto& [from, to] : {std::pair{0, 3}, std::pair{3, 5}, std::pair{-1, 1}}) {
        std::int32_t status = 0;
        EXPECT_EQ(
            tTimerUtility::convert(7, static_cast<tTimerTimeUnit>(from), static_cast<tTimerTimeUnit>(to), &status),
            0u);
        EXPECT_EQ(status, -50150);
    }
    std::int32_t status = -50003;
    EXPECT_EQ(tTimerUtility::convert(7, kS, kMs, &status), 0u);
    EXPECT_EQ(status, -50003);
    // Without a status there is no incoming error, so the same call converts 7 s to 7000 ms.
    EXPECT_EQ(tTimerUtility::convert(7, kS, kMs, nullptr), 7000u);
}

TEST_F(tTimers, TimeBasesCountTicksOfTheirResolutionOnTheHandClock) {
    qxbench::setWasteStep(0);  // reads cost nothing here, so the counts are exact
    const tTimerTimebaseEfficient efficient;
    const tTimerTimebasePrecise precise;
    std::int32_t status = 0;
    EXPECT_EQ(efficient.getResolutionTimeUnit(&status), kMs);
    EXPECT_EQ(efficient.getResolutionValue(&status), 1u);
    EXPECT_EQ(precise.getResolutionTimeUnit(&status), kNs);
    EXPECT_EQ(precise.getResolutionValue(&status), 100u);
    // 5000250 ns are 5 whole ticks of 1 ms and 50002 whole ticks of 100 ns; both counters drop the
    // rest.
    qxbench::advanceClock(5 * 1000000 + 250);
    EXPECT_EQ(efficient.getCounterValue(&status), 5u);
    EXPECT_EQ(precise.getCounterValue(&status), 50002u);

    qxbench::setTimebaseResolution(qxbench::tTimebase::kEfficient, kUs, 10);
    EXPECT_EQ(efficient.getResolutionTimeUnit(&status), kUs);
    EXPECT_EQ(efficient.getResolutionValue(&status), 10u);
    // The clock has not moved, but the same 5000250 ns now count as 500 ticks of 10 microseconds.
    EXPECT_EQ(efficient.getCounterValue(&status), 500u);
    EXPECT_EQ(precise.getCounterValue(&status), 50002u);  // the other base keeps its resolution
    EXPECT_EQ(status, 0);
}

TEST_F(tTimers, EveryCounterReadCostsOneWasteStep) {
    qxbench::setWasteStep(1000);
    const tTimerTimebasePrecise precise;
    EXPECT_EQ(precise.getCounterValue(nullptr), 0u);  // sampled before the step
    // The first read moved the clock to 1000 ns, which is 10 ticks of 100 ns; this one moves it on
    // to 2000.
    EXPECT_EQ(precise.getCounterValue(nullptr), 10u);
    EXPECT_EQ(qxbench::clockNanoseconds(), 2000u);
}

TEST_F(tTimers, UnusableResolutionsAreRecordedAndChangeNothing) {
    // Three ways to be unusable: a tick of no length, an unknown unit, and a length that does not
    // fit in 64 bits once it is expressed in nanoseconds.
    qxbench::setTimebaseResolution(qxbench::tTimebase::kPrecise, kS, 0);
    qxbench::setTimebaseResolution(qxbench::tTimebase::kPrecise, static_cast<tTimerTimeUnit>(5), 1);
    qxbench::setTimebaseResolution(qxbench::tTimebase::kPrecise, kS, kMax / 1000);
    EXPECT_EQ(qxbench::takeFailures().size(), 3u);
    EXPECT_EQ(tTimerTimebasePrecise().getResolutionValue(nullptr), 100u);
}

TEST_F(tTimers, OperationsDoNothingOnAnIncomingError) {
    std::int32_t status = -50003;
    const tTimerTimebaseEfficient efficient;
    // Without the error the efficient time base would read 3 here, so the 0 below shows that the
    // read was skipped.
    qxbench::advanceClock(3000000);
    EXPECT_EQ(efficient.getCounterValue(&status), 0u);
    EXPECT_EQ(efficient.getResolutionValue(&status), 0u);
    tTimerTimeWasterSleep().sleep(5, kMs, &status);
    tTimerTimeWasterSpin().sleep(5, kMs, &status);
    tThreadUtility::yield(nullptr, &status);
    EXPECT_FALSE(tTimerTimeWasterSpin().canSleepNow(&status));
    // Still the 3 ms set above: the reads, both wasters and the yield left out even their waste
    // step.
    EXPECT_EQ(qxbench::clockNanoseconds(), 3000000u);
    EXPECT_EQ(status, -50003);
}

TEST_F(tTimers, WastersMoveTheClockByTheAmountAndOneStep) {
    qxbench::setWasteStep(1000);
    const tTimerTimeWasterSpin spin;
    const tTimerTimeWasterSleep sleep;
    std::int32_t status = 0;
    EXPECT_EQ(spin.getResolutionTimeUnit(&status), kNs);
    EXPECT_EQ(sleep.getResolutionTimeUnit(&status), kMs);
    spin.sleep(250, kNs, &status);
    // 250 ns asked for plus the step of 1000. The 3 ms sleep adds 3001000 in the same way, while
    // the yield further down costs the step alone.
    EXPECT_EQ(qxbench::clockNanoseconds(), 1250u);
    sleep.sleep(3, kMs, &status);
    EXPECT_EQ(qxbench::clockNanoseconds(), 3002250u);
    sleep.sleep(0, kMs, &status);  // even a zero sleep moves on, so a wait loop ends
    EXPECT_EQ(qxbench::clockNanoseconds(), 3003250u);
    tThreadUtility::yield(nullptr, &status);
    EXPECT_EQ(qxbench::clockNanoseconds(), 3004250u);
    // An unknown unit is refused before the clock moves, so not even the step is added.
    spin.sleep(1, static_cast<tTimerTimeUnit>(9), &status);
    EXPECT_EQ(status, -50150);
    EXPECT_EQ(qxbench::clockNanoseconds(), 3004250u);
}

TEST_F(tTimers, HugeSleepsStopAtTheEndOfTheClockRange) {
    qxbench::advanceClock(5);
    // The amount exceeds the clock's range, and from 5 a plain addition of kMax would wrap round
    // to 4. The clock has to stop at its last value instead.
    tTimerTimeWasterSpin().sleep(kMax, kS, nullptr);
    EXPECT_EQ(qxbench::clockNanoseconds(), kMax);
}

TEST_F(tTimers, OnlyTheSleepWasterDependsOnLevelAndBenchSwitch) {
    struct tCase {
        const char* name;
        qxbench::tExecutionLevel level;
        bool allowed;
        bool sleepCan;
    };
    // Sleeping needs thread level and the bench switch together, so each of the last three rows
    // takes away one of the two. Spinning is possible in all four.
    const tCase cases[] = {
        {"thread", qxbench::tExecutionLevel::kThread, true, true},
        {"switched off", qxbench::tExecutionLevel::kThread, false, false},
        {"deferred", qxbench::tExecutionLevel::kDeferred, true, false},
        {"interrupt", qxbench::tExecutionLevel::kInterrupt, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qxbench::setSleepAllowed(c.allowed);
        // Lasts for one round, so every case starts from thread level again.
        qxbench::tExecutionLevelScope level(c.level);
        std::int32_t status = 0;
        EXPECT_EQ(tTimerTimeWasterSleep().canSleepNow(&status), c.sleepCan);
        EXPECT_TRUE(tTimerTimeWasterSpin().canSleepNow(&status));
        EXPECT_EQ(status, 0);
    }
}

TEST_F(tTimers, SleepingOrYieldingWhereNotAllowedIsRecorded) {
    qxbench::setSleepAllowed(false);
    tTimerTimeWasterSleep().sleep(1, kMs, nullptr);
    // Switched on again before the yield, so that the second failure is due to the level alone.
    qxbench::setSleepAllowed(true);
    {
        qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
        tThreadUtility::yield(nullptr, nullptr);
    }
    const auto failures = qxbench::takeFailures();
    // One failure for each call, in the order in which they happened; neither call needs a status
    // for it to be recorded.
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("cannot sleep"), std::string::npos) << failures[0];
    EXPECT_NE(failures[1].find("above thread level"), std::string::npos) << failures[1];
    EXPECT_EQ(qxbench::executionLevel(), qxbench::tExecutionLevel::kThread);
}

}  // namespace
