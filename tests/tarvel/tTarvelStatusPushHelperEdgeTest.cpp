// A helper given its header and trailer words but no snapshot yet: both snapshots start at 0, so the
// wait ends on words whose sequence bytes both left 0, and waits out its 100 ms while either is 0.
#include "support/tReport.h"

#include "source/qxkavp/tarvel/tTarvelStatusPushHelper.h"

#include <qx/bench/clock.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tTarvelStatusPushHelper;

class tTarvelStatusPushHelperEdgeTest : public ::testing::Test {
protected:
    void SetUp() override { qxbench::setWasteStep(1'000'000); }  // a millisecond per spin
    void TearDown() override { qxbench::resetClock(); }
};

TEST_F(tTarvelStatusPushHelperEdgeTest, BeforeTheFirstSnapshotTheSequenceBytesAreJudgedAgainstZero) {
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
