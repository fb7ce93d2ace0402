// A status-push helper as built, before its user sets it up: it follows no bit, so any pushed word is
// as expected and the masked wait returns at once.
#include "support/tReport.h"

#include "source/qxkavp/tarvel/tTarvelStatusPushHelper.h"

#include <qx/bench/clock.h>

#include <gtest/gtest.h>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tTarvelStatusPushHelper;

class tFreshStatusPushHelper : public ::testing::Test {
protected:
    void SetUp() override { qxbench::setWasteStep(1'000'000); }  // a millisecond per spin
    void TearDown() override { qxbench::resetClock(); }
};

TEST_F(tFreshStatusPushHelper, FollowsNoBitUntilItsMaskIsSet) {
    for (const std::int32_t word : {0, 1, static_cast<std::int32_t>(0xFFFFFFFF), 0x5A5A}) {
        SCOPED_TRACE(word);
        std::int32_t pushed = word;
        tStatus2 built;
        tTarvelStatusPushHelper helper(nullptr, &pushed, built);
        EXPECT_EQ(built.getCode(), 0);
        EXPECT_EQ(helper.mask, 0u);
        EXPECT_EQ(helper.expected, 0u);
        EXPECT_TRUE(helper.isExpected());
        tTarvelStatusPushHelper::tSpinTimer timer(5, kTimerTimeUnitMilliseconds, 1, nullptr);
        const std::uint64_t before = qxbench::clockNanoseconds();
        tStatus2 status;
        helper.waitForMask(timer, status);
        EXPECT_EQ(qxbench::clockNanoseconds(), before) << "no spin";
        EXPECT_EQ(reportOf(status), kClean);
    }
}

// Without a pushed word there is nothing to compare: never as expected.
TEST_F(tFreshStatusPushHelper, WithoutAPushedWordNothingIsExpected) {
    tStatus2 built;
    tTarvelStatusPushHelper helper(nullptr, nullptr, built);
    EXPECT_FALSE(helper.isExpected());
}

// Given its header and trailer words but no snapshot yet: both snapshots start at 0, so the wait ends
// on words whose sequence bytes both left 0, and waits out its 100 ms while either is 0.
TEST_F(tFreshStatusPushHelper, BeforeTheFirstSnapshotTheSequenceBytesAreJudgedAgainstZero) {
    struct tCase {
        const char* name;
        std::int32_t header, trailer;
        std::int32_t code;
    };
    const tCase cases[] = {{"both sequence bytes 1", 0x1101, 0x2201, 0},
                           {"header byte still 0", 0x1100, 0x2201, -200474},
                           {"trailer byte still 0", 0x1101, 0x2200, -200474}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t words[3] = {c.header, 0, c.trailer};
        tStatus2 unused;
        tTarvelStatusPushHelper helper(nullptr, &words[1], unused);
        helper.header = &words[0];
        helper.trailer = &words[2];
        tStatus2 status;
        helper.waitForUpdate(status);
        EXPECT_EQ(status.getCode(), c.code);
    }
}

}  // namespace
}  // namespace qxtest
