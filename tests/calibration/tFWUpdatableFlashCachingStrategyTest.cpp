// The Tarvel and Solvander flash layout: the Quenta sections and the custom-user-information record.
#include "calibration/tFlashCachingStrategyCases.h"

#include "support/catalogRecords.h"
#include "support/tLeakCheckedTest.h"

#include "source/qxkavp/kdx3/eeprom/tFWUpdatableFlashCachingStrategy.h"

namespace qxtest {
namespace {

using nQXVEXOP100::tCachedSection;

// One strategy object serves a whole test, and it keeps the main section's size from the last
// build. That is why imageSize takes no table, and why its answer depends on which builds ran
// before it.
class tFWUpdatableFlashCachingStrategyTest : public tLeakCheckedTest {
protected:
    nQXVEXOP100::tFWUpdatableFlashCachingStrategy strategy_;
};

// Each entry starts six bytes after the data of the one before it: 0 + 3278 + 6 = 3284, 3284 +
// 3278 + 6 = 6568, 6568 + 30 + 6 = 6604, 6604 + 270 + 6 = 6880. The last one ends the image at
// 6880 + 14 + 6 = 6900.
TEST_F(tFWUpdatableFlashCachingStrategyTest, TheLayoutEndsWithTheCustomUserInformation) {
    struct tCase {
        const char* name;
        std::vector<qxhw::tCalibrationKey> extraKeys;
        // Only the last entry's copies vary: without keys 82 and 83 they fall back to 0xE000 and
        // 0xF000.
        std::uint32_t copyA;
        std::uint32_t copyB;
    };
    const tCase cases[] = {
        {"keys 82 and 83 missing", {}, 0xE000, 0xF000},
        {"keys 82 and 83 given", {{82, 0x80000}, {83, 0x90000}}, 0x80000, 0x90000},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<qxhw::tCalibrationKey> keys = kSectionKeys;
        keys.insert(keys.end(), c.extraKeys.begin(), c.extraKeys.end());
        tStrategyNode node(keys, &catalog::tarvelRow());
        nQXVEXOP100::tCachedSectionTable table;
        nQXHLOG100::tStatus2 status;
        // n = 1, X8 = 3138, X12 = 270: s0 = 3138 + 124 + 16 = 3278.
        strategy_.buildSectionTable(table, *node.node, &node.memory, &catalog::tarvelRow(), status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(entries(table), (std::vector<tCachedSection>{{0, 3278, 0x10000, 0x20000, 1},
                                                               {3284, 3278, 0x30000, 0x40000, 1},
                                                               {6568, 30, 0x50000, 0x60000, 1},
                                                               {6604, 270, 0x70000, 0, 0},
                                                               {6880, 14, c.copyA, c.copyB, 1}}));
        EXPECT_EQ(strategy_.imageSize(&catalog::tarvelRow(), status), 6900u);
        strategy_.clearSectionTable(table, status);
    }
}

TEST_F(tFWUpdatableFlashCachingStrategyTest, BeforeAnyTableTheImageHoldsTheTableAreaOnly) {
    nQXHLOG100::tStatus2 status;
    // The 74 bytes are the fixed part of the layout: 30 and 14 bytes of data plus six bytes for
    // each of the five sections. The two main sections count as empty until a build, and then add
    // 2 * 3278, so 344 becomes 6900.
    EXPECT_EQ(strategy_.imageSize(&catalog::tarvelRow(), status), 270u + 74);
    for (std::uint32_t kind = 0; kind <= 4; ++kind) EXPECT_EQ(strategy_.sectionIndex(kind, status), kind);
    EXPECT_EQ(strategy_.sectionIndex(5, status), 0xFFFFFFFFu);
    expectReport(status, -50256, "source/qxkavp/kdx3/eeprom/tFWUpdatableFlashCachingStrategy", 141);
}


// Handed an error, the strategy neither fills a table (nor takes the main section's size) nor empties one.
TEST_F(tFWUpdatableFlashCachingStrategyTest, AnIncomingErrorLeavesTheTableAlone) {
    expectAnIncomingErrorLeavesTheTableAlone(strategy_, &catalog::tarvelRow(), 5, [&](nQXHLOG100::tStatus2& status) {
        // This runs after the refused build and before the clean one. Had the refused build taken
        // the main section's size, it would read 6900.
        EXPECT_EQ(strategy_.imageSize(&catalog::tarvelRow(), status), 270u + 74);
    });
}

// A key that cannot be read ends the table after the section that asked for it.
TEST_F(tFWUpdatableFlashCachingStrategyTest, AKeyThatCannotBeReadEndsTheTable) {
    // Pairs in key order 64, 65, 66, 67, 68, 69, 15: the memory ends inside the given pair.
    const std::pair<std::uint32_t, std::size_t> cases[] = {{0, 1}, {2, 2}, {4, 3}, {6, 4}};
    for (const auto& [pair, sections] : cases) {
        SCOPED_TRACE(pair);
        // The node is built over the complete image, since its constructor expects a clean status.
        // The memory is cut only afterwards.
        tStrategyNode node(kSectionKeys, &catalog::tarvelRow());
        const std::uint32_t width = node.node->getEntryWidth();
        // A pair takes two entries of the width, and one byte of the given pair is left. For pair
        // 2 the keys 64 and 65 stay readable and key 66, the first of the second section, does
        // not, so two sections result.
        node.memory.bytes().resize(node.node->getTableStart() + pair * 2 * width + 1);
        nQXVEXOP100::tCachedSectionTable table;
        nQXHLOG100::tStatus2 status;
        strategy_.buildSectionTable(table, *node.node, &node.memory, &catalog::tarvelRow(), status);
        EXPECT_EQ(reportOf(status), (tReport{-50007, "tests/support/tByteArrayEEPROM", 1}));
        EXPECT_EQ(table.size(), sections);
        // Clearing needs a fresh status: under the error the build left, the strategy would keep
        // the entries.
        nQXHLOG100::tStatus2 clearing;
        strategy_.clearSectionTable(table, clearing);
    }
}

}  // namespace
}  // namespace qxtest
