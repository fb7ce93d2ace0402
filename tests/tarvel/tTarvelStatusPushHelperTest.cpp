// The helper that follows pushed words: the masked wait with its caller's timer, and the wait for a
// push that rewrote both the header's and the trailer's sequence byte within 100 ms.
#include "support/makeFailed.h"
#include "support/tReport.h"

#include "source/qxkavp/tarvel/tTarvelStatusPushHelper.h"

#include <qx/bench/clock.h>

#include <gtest/gtest.h>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tTarvelStatusPushHelper;

const char* const kFile = "source/qxkavp/tarvel/tTarvelStatusPushHelper";

class tHelper : public ::testing::Test {
protected:
    void SetUp() override { qxbench::setWasteStep(1'000'000); }  // a millisecond per spin
    void TearDown() override { qxbench::resetClock(); }

    // Header, first entry word and trailer of a group.
    std::int32_t words_[3] = {0x1100, 0, 0x2200};
    tStatus2 unused_;
    tTarvelStatusPushHelper helper_{nullptr, &words_[1], unused_};
};

// Only the two low bytes count, and only both changed: one alone waits out the 100 ms.
TEST_F(tHelper, WaitForUpdateNeedsBothSequenceBytesToMove) {
    struct tCase {
        const char* name;
        std::int32_t header, trailer;
        std::int32_t code;
    };
    const tCase cases[] = {{"both moved", 0x1101, 0x2201, 0},
                           {"only the header", 0x1101, 0x2200, -200474},
                           {"only the trailer", 0x1100, 0x22FF, -200474},
                           {"only the high bytes", 0x7700, 0x7700, -200474}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        words_[0] = 0x1100;
        words_[2] = 0x2200;
        helper_.header = &words_[0];
        helper_.trailer = &words_[2];
        helper_.takeSnapshots();
        EXPECT_EQ(helper_.headerSnapshot, 0x00);
        words_[0] = c.header;
        words_[2] = c.trailer;
        const std::uint64_t before = qxbench::clockNanoseconds();
        tStatus2 status;
        helper_.waitForUpdate(status);
        if (c.code == 0) {
            EXPECT_EQ(status.getCode(), 0);
        } else {
            expectReport(status, c.code, kFile, 78);
            EXPECT_GE(qxbench::clockNanoseconds() - before, 100'000'000u);
            EXPECT_LT(qxbench::clockNanoseconds() - before, 110'000'000u);
        }
    }
}

// The masked low 16 bits against expected; a time-out ends the wait without a report.
TEST_F(tHelper, WaitForMaskComparesTheMaskedLowHalf) {
    helper_.mask = 1;
    helper_.expected = 1;
    words_[1] = static_cast<std::int32_t>(0xFFFE0001);
    tTarvelStatusPushHelper::tSpinTimer timer(5, kTimerTimeUnitMilliseconds, 1, nullptr);
    tStatus2 status;
    std::uint64_t before = qxbench::clockNanoseconds();
    helper_.waitForMask(timer, status);
    EXPECT_LT(qxbench::clockNanoseconds() - before, 1'000'000u);
    EXPECT_TRUE(helper_.isExpected());

    words_[1] = 0x10000;  // bit 16 is not followed
    before = qxbench::clockNanoseconds();
    helper_.waitForMask(timer, status);
    EXPECT_FALSE(helper_.isExpected());
    EXPECT_EQ(status.getCode(), 0);
    std::int32_t code = 0;
    EXPECT_TRUE(timer.isTimeout(&code));
}

TEST_F(tHelper, AnErrorStatusWaitsForNothing) {
    helper_.mask = 1;
    helper_.expected = 1;
    tTarvelStatusPushHelper::tSpinTimer timer(50, kTimerTimeUnitMilliseconds, 1, nullptr);
    tStatus2 failed;
    makeFailed(failed);
    const std::uint64_t before = qxbench::clockNanoseconds();
    helper_.waitForMask(timer, failed);
    helper_.waitForUpdate(failed);
    EXPECT_EQ(qxbench::clockNanoseconds() - before, 0u);
    EXPECT_EQ(failed.getCode(), kIncomingError);
}

// Without its header word or its trailer word (or both) the wait is -50004 at once, before it looks.
TEST_F(tHelper, WaitForUpdateWithoutItsWordsIsRefused) {
    struct tCase {
        const char* name;
        bool header, trailer;
    };
    const tCase cases[] = {{"no header", false, true}, {"no trailer", true, false}, {"neither", false, false}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        helper_.header = c.header ? &words_[0] : nullptr;
        helper_.trailer = c.trailer ? &words_[2] : nullptr;
        const std::uint64_t before = qxbench::clockNanoseconds();
        tStatus2 status;
        helper_.waitForUpdate(status);
        expectReport(status, -50004, kFile, 70);
        EXPECT_LE(qxbench::clockNanoseconds() - before, 1'000'000u) << "no wait beyond the timer's start";
    }
}

}  // namespace
}  // namespace qxtest
