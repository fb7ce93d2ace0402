// The hardware polling timer: a condition met in time is success, also on the read that comes when
// the time-out has just passed; one never met reports the caller's code at line 62.
#include "support/tBenchTest.h"

#include "qxkdx3/tHardwarePollingTimer.h"
#include "qxquarl/status/tStatus2.h"

#include <cstdint>
#include <limits>

namespace {

using nQXKDX3100::tHardwarePollingTimer;
using tPollingTimerTest = qxtest::tBenchTest;

constexpr std::uint64_t kMillisecond = 1000000;
constexpr std::uint64_t kStep = 100000;  // each clock read (and each yield) moves the hand clock by this
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
// 1 second on the 1-millisecond efficient time base, plus its tick.
constexpr std::uint64_t kDeadline = 1001 * kMillisecond;

TEST_F(tPollingTimerTest, ReportsOnlyAConditionStillUnmetAtTheTimeOut) {
    struct tCase {
        const char* name;
        std::uint64_t bitRisesAt;  // hand-clock time from which the polled bit reads set
        std::int32_t entry;
        bool defaults;  // built without arguments: code -50152, 1 second, spinning
        std::int32_t timeoutCode;
        std::uint64_t timeoutSeconds;
        tHardwarePollingTimer::tPause pause;
        bool met;
        std::int32_t code;
        std::uint64_t minReads, maxReads;
        std::uint64_t endsFrom;  // hand-clock time at the end, at least
    };
    constexpr auto kSpin = tHardwarePollingTimer::kSpin;
    const tCase cases[] = {
        {"met on the first read", 0, 0, true, -50152, 1, kSpin, true, 0, 1, 1, 0},
        {"met on the last read, when the time-out has just passed", kDeadline, 0, true, -50152, 1, kSpin, true, 0,
         10001, 10011, kDeadline},
        {"met half-way", 500 * kMillisecond, 0, true, -50152, 1, kSpin, true, 0, 4999, 5002, 500 * kMillisecond},
        {"never met", kNever, 0, true, -50152, 1, kSpin, false, -50152, 10000, 10011, kDeadline},
        {"never met, the caller's code", kNever, 0, false, -201417, 1, kSpin, false, -201417, 10000, 10011,
         kDeadline},
        {"never met, the caller's time-out", kNever, 0, false, -50152, 20, kSpin, false, -50152, 200000, 200011,
         20001 * kMillisecond},
        {"never met, yielding between reads", kNever, 0, false, -50152, 1, tHardwarePollingTimer::kYield, false,
         -50152, 5000, 5006, kDeadline},
        {"never met, a warning gives way", kNever, +50202, true, -50152, 1, kSpin, false, -50152, 10000, 10011,
         kDeadline},
        {"never met, an earlier error stays", kNever, -50150, true, -50152, 1, kSpin, false, -50150, 10000, 10011,
         kDeadline},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qxbench::resetClock();
        qxbench::setWasteStep(kStep);
        nQXHLOG100::tStatus2 status;
        status.code = c.entry;
        std::uint64_t reads = 0;
        auto bitIsSet = [&] {
            ++reads;
            return qxbench::clockNanoseconds() >= c.bitRisesAt;
        };
        const bool met =
            c.defaults ? tHardwarePollingTimer().waitUntil(bitIsSet, status)
                       : tHardwarePollingTimer(c.timeoutCode, c.timeoutSeconds, c.pause).waitUntil(bitIsSet, status);
        EXPECT_EQ(met, c.met);
        EXPECT_EQ(status.code, c.code);
        EXPECT_GE(reads, c.minReads);
        EXPECT_LE(reads, c.maxReads);
        EXPECT_GE(qxbench::clockNanoseconds(), c.endsFrom);
        EXPECT_LT(qxbench::clockNanoseconds(), c.endsFrom + 3 * kStep);
        if (c.code < 0 && c.code != c.entry) {
            ASSERT_NE(status.description, nullptr);
            EXPECT_STREQ(status.description->getComponentName(), "qxvexork");
            EXPECT_STREQ(status.description->getFileName(), "qxkdx3/tHardwarePollingTimer");
            EXPECT_EQ(status.description->getLineNumber(), 62u);
        } else if (c.entry == 0) {
            EXPECT_EQ(status.description, nullptr);
        }
    }
}

}  // namespace

// The wait is pre-empted after a read that found the bit clear, and the clock is past the deadline
// when it runs again: the bit is read once more after the time-out has been seen, and found set.
TEST_F(tPollingTimerTest, ReadsOnceMoreAfterTheDeadlineIsSeen) {
    qxbench::resetClock();
    nQXHLOG100::tStatus2 status;
    std::uint64_t reads = 0;
    bool bitSet = false;
    auto bitIsSet = [&] {
        ++reads;
        const bool seen = bitSet;
        if (!seen) {
            // The bit rises while the wait is away, and the wait comes back past its deadline.
            bitSet = true;
            qxbench::advanceClock(2 * kDeadline);
        }
        return seen;
    };
    EXPECT_TRUE(tHardwarePollingTimer().waitUntil(bitIsSet, status));
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(reads, 2u);
    EXPECT_EQ(status.description, nullptr);
}
