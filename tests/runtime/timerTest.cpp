// Stopwatch and time-out templates on the hand-driven clock: rounding of time-outs, state errors,
// a clock that runs backwards, waiting with each waster, and the busy wait.
#include "support/tBenchTest.h"

#include "qxdub/timer/spinWait.h"
#include "qxdub/timer/tTimer.h"
#include "qxdub/timer/tTimerTimeout.h"
#include "qxquarl/status/tStatus2.h"

#include <qx/bench/executionLevel.h>

#include <cstdint>
#include <functional>
#include <limits>

namespace {

using tTimerTest = qxtest::tBenchTest;
using qxbench::tTimebase;

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kMicrosecond = 1000;
constexpr std::uint64_t kMillisecond = 1000000;
constexpr tTimerTimeUnit kNs = kTimerTimeUnitNanoseconds;
constexpr tTimerTimeUnit kUs = kTimerTimeUnitMicroseconds;
constexpr tTimerTimeUnit kMs = kTimerTimeUnitMilliseconds;
constexpr tTimerTimeUnit kS = kTimerTimeUnitSeconds;

using tSpinEfficient = tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebaseEfficient>;
using tSpinPrecise = tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebasePrecise>;
using tSleepEfficient = tTimerTimeout<tTimerTimeWasterSleep, tTimerTimebaseEfficient>;
using tSleepPrecise = tTimerTimeout<tTimerTimeWasterSleep, tTimerTimebasePrecise>;

// The time-out a timer stores, in its resolution unit: what a timer that never ran has left. Both
// ways of setting it must agree.
template <typename tTimeout>
std::uint64_t storedTimeout(std::uint64_t value, tTimerTimeUnit unit, tTimerTimeUnit resolution) {
    std::int32_t code = 0;
    // Third argument 0: built without starting, so no time has elapsed and the remaining time is
    // the whole stored time-out, read in the resolution unit to avoid another rounding.
    tTimeout built(value, unit, 0, &code);
    // Starts from a different time-out, 0 ms, so the value read back below has to come from
    // setTimeout.
    tTimeout set(0, kMs, 0, &code);
    set.setTimeout(value, unit, &code);
    EXPECT_EQ(code, 0);
    const std::uint64_t stored = built.getRemainingTime(resolution, &code);
    EXPECT_EQ(set.getRemainingTime(resolution, &code), stored);
    return stored;
}

TEST_F(tTimerTest, SetTimeoutAddsATickOrTwoAndNeverWraps) {
    struct tCase {
        tTimebase timebase;
        tTimerTimeUnit resolution;
        std::uint64_t tick;
        std::uint64_t value;
        tTimerTimeUnit unit;
        std::uint64_t stored;
    };
    // How a row works out: 3500 us become 3 ms, and with a tick of 2 ms one tick gives 5. A finer
    // unit whose truncated value is a multiple of the tick gets two: 4000 us become 4 ms, and 4 +
    // 2 * 2 = 8. Near the top, kMax - 100 plus a tick of 100 is just kMax, while kMax - 50 would
    // wrap and so stays as it is.
    const tCase cases[] = {
        {tTimebase::kEfficient, kMs, 1, 5, kMs, 6},                  // same unit: one tick
        {tTimebase::kEfficient, kMs, 1, 1, kS, 1001},                // coarser unit asked for: one tick
        {tTimebase::kEfficient, kMs, 1, 3000, kUs, 5},               // finer unit, exact: two ticks
        {tTimebase::kEfficient, kMs, 1, 5, kUs, 2},                  // finer unit truncated to 0: two ticks
        {tTimebase::kEfficient, kMs, 2, 3500, kUs, 5},               // 3 ms is no multiple of the tick: one
        {tTimebase::kEfficient, kMs, 2, 4000, kUs, 8},               // 4 ms is: two ticks of 2
        {tTimebase::kPrecise, kNs, 100, 1000, kNs, 1100},            // same unit
        {tTimebase::kPrecise, kNs, 100, 1, kUs, 1100},               // coarser unit asked for
        {tTimebase::kPrecise, kUs, 1, 1500, kNs, 3},                 // finer unit, exact after truncation
        {tTimebase::kPrecise, kNs, 100, kMax - 100, kNs, kMax},      // one tick still fits
        {tTimebase::kPrecise, kNs, 100, kMax - 50, kNs, kMax - 50},  // one tick would wrap
        {tTimebase::kEfficient, kMs, 1, kMax, kS, kMax},             // saturated conversion, then no tick
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " in unit " << c.unit << ", resolution " << c.tick
                                        << " of unit " << c.resolution);
        qxbench::setTimebaseResolution(c.timebase, c.resolution, c.tick);
        if (c.timebase == tTimebase::kEfficient) {
            EXPECT_EQ(storedTimeout<tSpinEfficient>(c.value, c.unit, c.resolution), c.stored);
            EXPECT_EQ(storedTimeout<tSleepEfficient>(c.value, c.unit, c.resolution), c.stored);
        } else {
            EXPECT_EQ(storedTimeout<tSpinPrecise>(c.value, c.unit, c.resolution), c.stored);
            EXPECT_EQ(storedTimeout<tSleepPrecise>(c.value, c.unit, c.resolution), c.stored);
        }
    }
}

TEST_F(tTimerTest, OperationsInTheWrongStateReportAndChangeNothing) {
    struct tCase {
        const char* name;
        std::function<std::uint64_t(tSleepEfficient& timer, std::int32_t* code)> action;
        std::int32_t code;
        std::uint64_t result;
    };
    const tCase cases[] = {
        {"start twice keeps the first start time",
         [](tSleepEfficient& timer, std::int32_t* code) {
             timer.start(code);
             // The first start is 5 ms back, so an elapsed time of 5 shows that it still counts; a
             // second start that took effect would give 0.
             qxbench::advanceClock(5 * kMillisecond);
             timer.start(code);
             // Read without a status: code already holds -50006, and a call entered with an error
             // would return 0 instead of the elapsed time.
             return timer.getElapsedTime(kMs, nullptr);
         },
         -50006, 5},
        {"stop while stopped keeps the elapsed time",
         [](tSleepEfficient& timer, std::int32_t* code) {
             timer.start(code);
             qxbench::advanceClock(3 * kMillisecond);
             timer.stop(code);
             // These 3 ms pass while the timer is stopped; counting them would give 6 instead of
             // 3.
             qxbench::advanceClock(3 * kMillisecond);
             timer.stop(code);
             return timer.getElapsedTime(kMs, nullptr);
         },
         -50006, 3},
        {"setTimeout while running keeps the time-out",
         [](tSleepEfficient& timer, std::int32_t* code) {
             timer.start(code);
             timer.setTimeout(50, kMs, code);
             // The expected 11 is the 10 ms the timer is built with plus one tick of 1 ms; an
             // accepted 50 would leave 51.
             return timer.getRemainingTime(kMs, nullptr);
         },
         -50006, 11},
        {"wait while stopped",
         [](tSleepEfficient& timer, std::int32_t* code) { return std::uint64_t{timer.waitForTimeout(code)}; }, -50104,
         0},
        {"wait where sleeping is switched off",
         [](tSleepEfficient& timer, std::int32_t* code) {
             qxbench::setSleepAllowed(false);
             timer.start(code);
             // Adds the clock's whole milliseconds to the answer, so a result of 0 shows both that
             // the wait returned false and that it did not sleep first.
             return std::uint64_t{timer.waitForTimeout(code)} + qxbench::clockNanoseconds() / kMillisecond;
         },
         -50006, 0},
        {"wait at deferred level",
         [](tSleepEfficient& timer, std::int32_t* code) {
             timer.start(code);
             qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
             return std::uint64_t{timer.waitForTimeout(code)} + qxbench::clockNanoseconds() / kMillisecond;
         },
         -50006, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qxbench::resetClock();
        qxbench::resetTimers();
        std::int32_t code = 0;
        tSleepEfficient timer(10, kMs, 0, &code);
        EXPECT_EQ(c.action(timer, &code), c.result);
        EXPECT_EQ(code, c.code);
    }
}

TEST_F(tTimerTest, EnteredWithAnErrorNothingHappens) {
    std::int32_t code = 0;
    tSpinEfficient timer(10, kMs, 0, &code);
    code = -50150;
    const std::uint64_t before = qxbench::clockNanoseconds();
    timer.start(&code);
    timer.setTimeout(50, kMs, &code);
    // On an error isTimeout answers true but waitForTimeout false, so a loop that polls for the
    // time-out ends instead of running on.
    EXPECT_TRUE(timer.isTimeout(&code));
    EXPECT_FALSE(timer.waitForTimeout(&code));
    EXPECT_EQ(timer.getElapsedTime(kMs, &code), 0u);
    EXPECT_EQ(timer.getRemainingTime(kMs, &code), 0u);
    EXPECT_EQ(code, -50150);
    // Not a single clock read was made, and the timer was neither started nor given a new time-out.
    EXPECT_EQ(qxbench::clockNanoseconds(), before);
    // The calls above return fixed answers on an error, so only a fresh status shows the timer's
    // real state: 11 is the original 10 ms plus a tick, where an accepted 50 would show 51.
    std::int32_t fresh = 0;
    EXPECT_EQ(timer.getRemainingTime(kMs, &fresh), 11u);
    EXPECT_FALSE(timer.isTimeout(&fresh));
}

TEST_F(tTimerTest, AClockBelowTheStartWarnsOnlyOnASuccessStatusAndAddsNothing) {
    struct tCase {
        std::int32_t entry;
        bool stop;  // else getElapsedTime
        std::int32_t code;
    };
    const tCase cases[] = {
        {0, true, +50202},  {+52012, true, +52012},  {-50150, true, -50150},
        {0, false, +50202}, {+52012, false, +52012},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << c.entry << (c.stop ? ", stop" : ", elapsed"));
        qxbench::resetClock();
        tTimer<tTimerTimebaseEfficient> timer;
        std::int32_t code = 0;
        // The first run lasts from 10 to 15 ms and leaves 5 ms recorded; the second starts at 25
        // ms. With the clock then set back to 0, the second run would come to -25 ms, so it has to
        // count as nothing and the total stays 5.
        qxbench::advanceClock(10 * kMillisecond);
        timer.start(&code);
        qxbench::advanceClock(5 * kMillisecond);
        timer.stop(&code);
        qxbench::advanceClock(10 * kMillisecond);
        timer.start(&code);
        ASSERT_EQ(code, 0);
        qxbench::resetClock();  // the clock now reads 0, below the start at 25 ms

        code = c.entry;
        if (c.stop) timer.stop(&code);
        else EXPECT_EQ(timer.getElapsedTime(kMs, &code), c.entry < 0 ? 0u : 5u);
        EXPECT_EQ(code, c.code);
        // Needed because an error left in code would turn the reading into 0. The timer may still
        // be running here and put the warning into fresh, so only the reading is checked.
        std::int32_t fresh = 0;
        EXPECT_EQ(timer.getElapsedTime(kMs, &fresh), 5u);
    }
}

// Each waits out a time-out of which part has passed already before the wait begins.
template <typename tTimeout>
bool waitAfter(std::uint64_t value, tTimerTimeUnit unit, std::uint64_t passed, std::int32_t* code) {
    // Third argument 1 starts the timer at once; a stopped one would make the wait fail with
    // -50104.
    tTimeout timer(value, unit, 1, code);
    qxbench::advanceClock(passed);
    return timer.waitForTimeout(code);
}

TEST_F(tTimerTest, WaitForTimeoutWastesTheRemainingTimeWithEachWaster) {
    struct tCase {
        const char* name;
        bool (*wait)(std::uint64_t value, tTimerTimeUnit unit, std::uint64_t passed, std::int32_t* code);
        std::uint64_t value;
        tTimerTimeUnit unit;
        std::uint64_t passed;
        // 5 ms are stored as 6 with one tick; 4 have passed, so the wait wastes about 2 and the
        // clock ends between 6 and 7 ms. Likewise 2 us plus a tick of 100 ns make 2100 ns.
        std::uint64_t earliest;  // nanoseconds: the stored time-out
        std::uint64_t latest;
    };
    const tCase cases[] = {
        {"sleep, efficient", &waitAfter<tSleepEfficient>, 5, kMs, 4 * kMillisecond, 6 * kMillisecond,
         7 * kMillisecond},
        {"spin, efficient", &waitAfter<tSpinEfficient>, 5, kMs, 4 * kMillisecond, 6 * kMillisecond, 7 * kMillisecond},
        {"spin, precise", &waitAfter<tSpinPrecise>, 2, kUs, kMicrosecond, 2100, 2300},
        // The sleeper cannot sleep less than its millisecond: it wastes a step per round instead.
        {"sleep, precise", &waitAfter<tSleepPrecise>, 2, kUs, kMicrosecond, 2100, 2300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qxbench::resetClock();
        // A small step keeps the overshoot of the last round inside the 200 ns that the precise
        // cases allow.
        qxbench::setWasteStep(10);
        std::int32_t code = 0;
        EXPECT_TRUE(c.wait(c.value, c.unit, c.passed, &code));
        EXPECT_EQ(code, 0);
        EXPECT_GE(qxbench::clockNanoseconds(), c.earliest);
        EXPECT_LT(qxbench::clockNanoseconds(), c.latest);
    }
}

// A time base that plays a script of counter values (milliseconds) and fails the read it is told to.
class tScriptedTimebase {
public:
    // Static because a timer is given only the type, so the test has no object to configure; each
    // case has to set all three members anew.
    static inline std::vector<std::uint64_t> values;
    static inline std::size_t failingRead = 0;  // 1-based; 0: none
    static inline std::size_t reads = 0;

    tTimerTimeUnit getResolutionTimeUnit(std::int32_t* status) const { return kMs; }
    std::uint64_t getResolutionValue(std::int32_t* status) const { return 1; }
    std::uint64_t getCounterValue(std::int32_t* status) const {
        ++reads;
        if (reads == failingRead) *status = -50150;
        // Past the end of the script the last value repeats; the script must not be empty, since
        // back() needs an element. A failing read still returns its value, and only the status
        // tells.
        return reads <= values.size() ? values[reads - 1] : values.back();
    }
};

TEST_F(tTimerTest, WaitForTimeoutAnswersByWhatTheLastReadLeftInTheStatus) {
    struct tCase {
        std::uint64_t lastRead;
        bool fails;
        bool result;
        std::int32_t code;
    };
    const tCase cases[] = {{12, false, true, 0}, {3, false, true, +50202}, {12, true, false, -50150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "last read " << c.lastRead << (c.fails ? ", failing" : ""));
        // Started at 5; the time-out of 2 has passed at 10; then the last read.
        tScriptedTimebase::values = {5, 10, c.lastRead};
        tScriptedTimebase::failingRead = c.fails ? 3 : 0;
        tScriptedTimebase::reads = 0;
        std::int32_t code = 0;
        // Built started, so the constructor already takes the first read and the script has to be
        // in place. 1 ms plus a tick gives 2; the check at 10 finds 5 elapsed. A last read of 3
        // lies below the start and only warns, so the answer stays true; an error turns it to
        // false.
        tTimerTimeout<tTimerTimeWasterSpin, tScriptedTimebase> timer(1, kMs, 1, &code);
        EXPECT_EQ(timer.waitForTimeout(&code), c.result);
        EXPECT_EQ(code, c.code);
        // A further read would be served the repeated last value and pass unnoticed without this
        // count.
        EXPECT_EQ(tScriptedTimebase::reads, 3u);
    }
}

TEST_F(tTimerTest, SpinWaitBusyWaitsNanosecondsOnThePreciseTimeBase) {
    struct tCase {
        std::int32_t count;
        std::int32_t entry;
        std::uint64_t earliest;
        std::uint64_t latest;
    };
    // 2000 ns plus a tick of 100 give 2100, and a count of 0 still waits that one tick. Entered
    // with an error, the clock must still read 0, the only value below 1.
    const tCase cases[] = {
        {2000, 0, 2100, 2300},
        {0, 0, 100, 300},
        {-1, 0, 100, 300},  // negative: no wait beyond that of 0
        {2000, -50150, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << ", entry " << c.entry);
        qxbench::resetClock();
        qxbench::setWasteStep(10);
        nQXHLOG100::tStatus2 status;
        status.code = c.entry;
        spinWait(c.count, status);
        EXPECT_EQ(status.code, c.entry);
        EXPECT_GE(qxbench::clockNanoseconds(), c.earliest);
        EXPECT_LT(qxbench::clockNanoseconds(), c.latest);
    }
}

}  // namespace
