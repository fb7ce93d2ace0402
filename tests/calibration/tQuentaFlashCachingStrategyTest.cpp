// The Quenta and Malvora flash layout from the catalog's numbers and the node's keys.
#include "calibration/tFlashCachingStrategyCases.h"

#include "support/catalogRecords.h"
#include "support/makeFailed.h"
#include "support/tLeakCheckedTest.h"

#include "source/qxkavp/kdx3/eeprom/tQuentaFlashCachingStrategy.h"

namespace qxtest {
namespace {

using nQXVEXOP100::tCachedSection;

// Checks how the strategy turns a catalog row and a node's keys into the section table of the
// flash image, and how it sizes that image. The expected numbers are worked out by hand, so a
// change to the size formula or the record overhead shows up here. The remaining cases cover
// refused section kinds, a failed allocation, a row without analog input and calls handed an
// earlier error.
class tQuentaFlashCachingStrategyTest : public tLeakCheckedTest {
protected:
    nQXVEXOP100::tQuentaFlashCachingStrategy strategy_;
};

TEST_F(tQuentaFlashCachingStrategyTest, TheLayoutFollowsTheCatalogNumbers) {
    // n = 8, X8 = 196, X12 = 46: s0 = 196 + 8 * 124 + 16 = 1204.
    tStrategyNode node(kSectionKeys, &catalog::quentaRow());
    nQXVEXOP100::tCachedSectionTable table;
    nQXHLOG100::tStatus2 status;
    strategy_.buildSectionTable(table, *node.node, &node.memory, &catalog::quentaRow(), status);
    EXPECT_EQ(reportOf(status), kClean);
    // Each record takes six bytes beyond its data, so the offsets run 0, 1204 + 6 = 1210, 1210 +
    // 1204 + 6 = 2420 and 2420 + 30 + 6 = 2456. The last section has no second address.
    EXPECT_EQ(entries(table), (std::vector<tCachedSection>{{0, 1204, 0x10000, 0x20000, 1},
                                                           {1210, 1204, 0x30000, 0x40000, 1},
                                                           {2420, 30, 0x50000, 0x60000, 1},
                                                           {2456, 46, 0x70000, 0, 0}}));
    // The image ends six bytes after the last section's data: 2456 + 46 + 6 = 2508.
    EXPECT_EQ(strategy_.imageSize(&catalog::quentaRow(), status), 2508u);
    strategy_.clearSectionTable(table, status);
    EXPECT_EQ(table.size(), 0u);
}

TEST_F(tQuentaFlashCachingStrategyTest, KindsBeyondTheTableAreaAreRefused) {
    nQXHLOG100::tStatus2 status;
    // One status serves all four calls, so a single error among them would still show in the check
    // below.
    for (std::uint32_t kind = 0; kind <= 3; ++kind) EXPECT_EQ(strategy_.sectionIndex(kind, status), kind);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(strategy_.sectionIndex(4, status), 0xFFFFFFFFu);
    expectReport(status, -50256, "source/qxkavp/kdx3/eeprom/tQuentaFlashCachingStrategy", 118);
}

TEST_F(tQuentaFlashCachingStrategyTest, ATableThatCannotGrowIsReported) {
    tStrategyNode node(kSectionKeys, &catalog::quentaRow());
    nQXVEXOP100::tCachedSectionTable table;
    nQXHLOG100::tStatus2 status;
    // Armed only after the node is built, so that the first allocation to fail belongs to the
    // table and not to the set-up.
    qxbench::failNthAllocation(1);
    strategy_.buildSectionTable(table, *node.node, &node.memory, &catalog::quentaRow(), status);
    qxbench::clearAllocationFaults();
    expectReport(status, -50352, "source/qxkavp/kdx3/eeprom/tQuentaFlashCachingStrategy", 61);
    EXPECT_EQ(table.size(), 0u);
}

TEST_F(tQuentaFlashCachingStrategyTest, ARowWithoutAnalogInputHasNoSideOneRecords) {
    // A copy, so that clearing the pointer leaves the catalog's own row intact for other tests.
    nQXVEXORLP100::tDeviceCaps row = catalog::quentaRow();
    row.analogInput = nullptr;
    nQXHLOG100::tStatus2 status;
    // s0 = 196 + 16 = 212; 46 + 2 * 196 + 86.
    EXPECT_EQ(strategy_.imageSize(&row, status), 524u);
}


// Handed an error, the strategy neither fills a table nor empties one.
TEST_F(tQuentaFlashCachingStrategyTest, AnIncomingErrorLeavesTheTableAlone) {
    expectAnIncomingErrorLeavesTheTableAlone(strategy_, &catalog::quentaRow(), 4, [](nQXHLOG100::tStatus2&) {});
}

// Handed an error, the strategy sizes no image: 0, and the caller's report stays.
TEST_F(tQuentaFlashCachingStrategyTest, AnIncomingErrorSizesNoImage) {
    nQXHLOG100::tStatus2 failed;
    makeFailed(failed);
    // The same row gives 2508 with a clean status, so the 0 comes from the error alone.
    EXPECT_EQ(strategy_.imageSize(&catalog::quentaRow(), failed), 0u);
    EXPECT_EQ(reportOf(failed), (tReport{-1, "test", 1}));
}

}  // namespace
}  // namespace qxtest
