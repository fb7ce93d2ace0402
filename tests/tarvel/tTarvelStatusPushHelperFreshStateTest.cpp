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

}  // namespace
}  // namespace qxtest
