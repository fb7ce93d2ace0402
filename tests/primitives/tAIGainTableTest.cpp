// The gain table of the FPGA front ends: a table allocated over the count of channels starts without
// gains and all of them free; memory short for it reports at the caller's source and line and leaves
// an empty table, also in place of one allocated before.
#include "source/qxkavp/kdx3/ai/tAIGainTable.h"

#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include <qx/bench/testbench.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tAIGainTable;

constexpr nQXQuarl000::tReportSource kSource("tests/tAIGainTableTest");
constexpr std::uint32_t kLine = 77;

class tAIGainTableTest : public tLeakCheckedTest {};

TEST_F(tAIGainTableTest, MemoryShortForTheTableLeavesItEmpty) {
    for (bool allocatedBefore : {false, true}) {
        SCOPED_TRACE(allocatedBefore ? "over a table of 4" : "first table");
        tAIGainTable table;
        tStatus2 status;
        if (allocatedBefore) {
            table.allocate(4, kSource, kLine, status);
            ASSERT_EQ(reportOf(status), kClean);
            ASSERT_EQ(table.size(), 4u);
        }
        qxbench::failNthAllocation(1);
        table.allocate(8, kSource, kLine, status);
        qxbench::clearAllocationFaults();
        EXPECT_EQ(reportOf(status), (tReport{-50352, "tests/tAIGainTableTest", kLine}));
        EXPECT_FALSE(table.isAllocated());
        EXPECT_EQ(table.size(), 0u);
        EXPECT_FALSE(table.contains(0));
    }
}

TEST_F(tAIGainTableTest, ATableStartsWithoutGainsAndEveryChannelFree) {
    tAIGainTable table;
    tStatus2 status;
    table.allocate(3, kSource, kLine, status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(table.size(), 3u);
    EXPECT_TRUE(table.contains(2));
    EXPECT_FALSE(table.contains(3));
    for (std::uint32_t channel = 0; channel < 3; ++channel) EXPECT_EQ(table.gain(channel), tAIGainTable::kNoGain);
    std::uint32_t lowest = 99;
    ASSERT_TRUE(table.lowestFree(&lowest));
    EXPECT_EQ(lowest, 0u);
}

// A row without channels still takes one slot: the platform allocator is never asked for zero bytes
// (which a kernel allocator may refuse), and the table is there but contains no channel.
TEST_F(tAIGainTableTest, ATableOfNoChannelsAsksForOneSlot) {
    for (std::uint32_t count : {0u, 1u}) {
        SCOPED_TRACE(count);
        tAIGainTable table;
        tStatus2 status;
        qxbench::resetLargestAllocationRequest();
        table.allocate(count, kSource, kLine, status);
        ASSERT_EQ(reportOf(status), kClean);
        EXPECT_TRUE(table.isAllocated());
        EXPECT_EQ(table.size(), count);
        EXPECT_EQ(table.contains(0), count != 0);
        EXPECT_GE(qxbench::largestAllocationRequest(), sizeof(std::uint16_t) + sizeof(std::uint8_t));
    }
}

}  // namespace
}  // namespace qxtest
