// The shared calibration layout on its own: keys to (address, size) over both layouts, the range
// lookup by value, items, information and table items, the section queries it does not serve, and
// the bounds that keep every located range inside its area.
#include "source/qxkavp/eeprom/tQepaEEPROMContentMap.h"

#include "calibration/tContentMapCases.h"
#include "support/catalogRecords.h"
#include "support/tReport.h"

#include <qx/bench/testbench.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tQepaEEPROMContentMap;

// The source path as reports name it, without an extension. The number next to it in an expected
// report is the line of the refusing check, so moving code in that source means changing the
// numbers here as well.
constexpr const char* kFile = "source/qxkavp/eeprom/tQepaEEPROMContentMap";
// The code is the same for many refusals; the line tells them apart, for example a side that does
// not exist (164) from a side-1 index past the last record (203).
tReport at(std::uint32_t line) { return {-50003, kFile, line}; }

// The Quenta row: n = 8, so the side-2 records start at 16 + 992 = 1008 and the area is 1204 bytes.
constexpr std::uint32_t kBaseA = 0x80000500, kBaseB = 0x80000002, kInfo = 0x80000A00;
// 1008 + 4 * 49: the four side-2 records of 49 bytes end exactly at the end of the area, so a
// fifth one has to be refused.
constexpr std::uint32_t kAreaSize = 1204;
constexpr std::uint32_t kSideTwo = 1008;

class tQepaEEPROMContentMapTest : public testing::Test {
protected:
    // Returns a map ready for lookups. The row decides how many side-1 records there are and the
    // sizes bound what may be located, so a test gets a short area or a board without analog input
    // by passing its own.
    std::unique_ptr<tQepaEEPROMContentMap> map(const nQXVEXORLP100::tDeviceCaps* row = &catalog::quentaRow(),
                                               std::uint32_t sizeA = kAreaSize, std::uint32_t sizeB = kAreaSize) {
        tStatus2 status;
        std::unique_ptr<tQepaEEPROMContentMap> m(new (status) tQepaEEPROMContentMap(row, status));
        // Bases and sizes both come in the order A, B. The two information addresses lie 20 bytes
        // apart: the first two information items count from the one, the recorded item starts at
        // the other.
        m->initialize(kBaseA, kBaseB, kInfo, kInfo + 20, sizeA, sizeB, 20, 10, status);
        EXPECT_EQ(reportOf(status), kClean);
        return m;
    }
};

// A side-1 record starts at 16 + index * 124, a side-2 record at 1008 + index * 49. Each opens
// with its blocks, four on side 1 and one on side 2, of 17 bytes each. In a block, type 19 is one
// byte at 0, and types 18, 17, 16 and 15 are four bytes each at 1, 5, 9 and 13.
TEST_F(tQepaEEPROMContentMapTest, CalibrationItemsResolveInsideTheSelectedLayout) {
    // Range entries of 8 bytes follow the blocks, from 68 on side 1 and from 17 on side 2, with
    // type 17 at 0 and type 18 at 4. The offset at +-5 V, range 1, of record 2 is thus at 16 + 248
    // + 68 + 8 + 4 = 344. Side 1 has seven ranges and side 2 four, which is why +-500 mV resolves
    // on one and is refused on the other.
    const std::vector<tLocateCase> cases = {
        {"side 1 index 2 offset at +-5 V: base A + 344", 1, 2, 0, 18, &k5V, kA, 344, 4, kClean},
        {"the same gain", 1, 2, 0, 17, &k5V, kA, 340, 4, kClean},
        {"layout 14694 resolves into base B", 1, 2, 0, 18, &k5V, kB, 344, 4, kClean},
        {"block 3 type 19 at 34 in the record", 1, 0, 3, 19, nullptr, kA, 16 + 34, 1, kClean},
        {"block 1 type 15 at +13", 1, 0, 1, 15, nullptr, kA, 16 + 13, 4, kClean},
        {"block 2 type 17 at +5", 1, 0, 2, 17, nullptr, kA, 16 + 17 + 5, 4, kClean},
        {"block 2 type 18 at +1", 1, 0, 2, 18, nullptr, kA, 16 + 17 + 1, 4, kClean},
        {"block 4 type 16 of record 1", 1, 1, 4, 16, nullptr, kA, 16 + 124 + 51 + 9, 4, kClean},
        {"+-10 V is range 0", 1, 0, 0, 17, &k10V, kA, 84, 4, kClean},
        {"+-10000 mV equals +-10 V", 1, 0, 0, 17, &k10000mV, kA, 84, 4, kClean},
        {"+-500 mV is range 4 on side 1", 1, 0, 0, 17, &k500mV, kA, 16 + 68 + 32, 4, kClean},
        {"+-200 mV is range 5", 1, 0, 0, 17, &k200mV, kA, 16 + 68 + 40, 4, kClean},
        {"+-100 mV is range 6", 1, 0, 0, 18, &k100mV, kA, 16 + 68 + 48 + 4, 4, kClean},
        {"the last side-1 record", 1, 7, 0, 18, &k100mV, kA, 16 + 7 * 124 + 120, 4, kClean},
        {"side 2 block 1 type 19 of record 1", 2, 1, 1, 19, nullptr, kA, kSideTwo + 49, 1, kClean},
        {"side 2 block 1 type 15", 2, 0, 1, 15, nullptr, kA, kSideTwo + 13, 4, kClean},
        {"side 2 +-10000 mV", 2, 0, 0, 17, &k10000mV, kA, kSideTwo + 17, 4, kClean},
        {"side 2 ends the area: record 3, +-1 V offset", 2, 3, 0, 18, &k1V, kA, kSideTwo + 147 + 17 + 24 + 4, 4,
         kClean},
        {"side 2 +-500 mV refused", 2, 0, 0, 17, &k500mV, kA, 0, 0, at(268)},
        {"side 2 without range", 2, 0, 0, 17, nullptr, kA, 0, 0, at(268)},
        {"side 0", 0, 0, 1, 19, nullptr, kA, 0, 0, at(164)},
        {"side 3", 3, 0, 1, 19, nullptr, kA, 0, 0, at(164)},
        {"side 1 block 5", 1, 0, 5, 19, nullptr, kA, 0, 0, at(181)},
        {"side 1 block type 14", 1, 0, 2, 14, nullptr, kA, 0, 0, at(187)},
        {"side 1 block type 20", 1, 0, 2, 20, nullptr, kA, 0, 0, at(187)},
        {"side 1 range type 19", 1, 0, 0, 19, &k10V, kA, 0, 0, at(187)},
        {"side 1 without range", 1, 0, 0, 17, nullptr, kA, 0, 0, at(421)},
        {"10 in another unit", 1, 0, 0, 17, &k10OtherUnit, kA, 0, 0, at(421)},
        {"side 2 block 2", 2, 0, 2, 19, nullptr, kA, 0, 0, at(222)},
        {"side 2 block type 14", 2, 0, 1, 14, nullptr, kA, 0, 0, at(228)},
        {"side 2 range type 19", 2, 0, 0, 19, &k10V, kA, 0, 0, at(228)},
        {"side 1 index n", 1, 8, 0, 17, &k10V, kA, 0, 0, at(203)},
        {"side 1 index wrapping 32 bits", 1, 0x02108422, 0, 17, &k10V, kA, 0, 0, at(203)},
        {"side 2 record past the area", 2, 4, 0, 17, &k10V, kA, 0, 0, at(244)},
        {"side 2 index wrapping 32 bits", 2, 0x05397829, 1, 19, nullptr, kA, 0, 0, at(244)},
    };
    // The two wrapping indexes would land inside the area if the sum were kept in 32 bits.
    // 0x02108422 * 124 is 2^32 + 120, which leaves 120. 0x05397829 * 49 is 2^32 - 39, and adding
    // 1008 leaves 969, a place among the side-1 records. They must be refused at the same lines as
    // the plain overruns.
    auto m = map();
    for (const tLocateCase& c : cases) expectLocated(*m, c);
}

// With the base switched off a result is the offset within the area, 344 instead of base B + 344.
// The choice also holds for plain items, so the word at 12 comes back as 12.
TEST_F(tQepaEEPROMContentMapTest, WithoutTheLayoutBaseAddressesStayRelative) {
    auto m = map();
    tStatus2 status;
    m->setLayoutBaseApplied(0, status);
    EXPECT_EQ(m->getLayoutBaseApplied(), 0u);
    expectLocated(*m, {"relative", 1, 2, 0, 18, &k5V, kB, 344, 4, kClean, false});
    expectLocated(*m, {"relative on side 2", 2, 1, 1, 19, nullptr, kB, kSideTwo + 49, 1, kClean, false});
    std::uint32_t address = 0, size = 0;
    m->locateItem(tMap::kItemWord12, &address, &size, status);
    EXPECT_EQ(address, 12u);
}

// A bound this near the 32-bit signed limit cannot be brought to a common unit with the map's own
// ranges. That failure has its own code, -50150, while a range that is merely not listed gives
// -50003.
TEST_F(tQepaEEPROMContentMapTest, ARangeComparisonThatOverflowsMatchesNoRange) {
    constexpr tInterval kHuge = symmetric(2000000000, 3);
    auto m = map();
    tStatus2 status;
    // Starting from 7 shows that the zeros below were written by the failing call.
    std::uint32_t address = 7, size = 7;
    m->locateCalibrationItem(17, 1, 0, &kHuge, 0, &address, &size, status);
    EXPECT_EQ(status.getCode(), -50150);
    EXPECT_EQ(address, 0u);
    EXPECT_EQ(size, 0u);
}

// Each index lies past the last record of both sides, so a lookup may refuse it but must not hand
// out an address outside the area.
TEST_F(tQepaEEPROMContentMapTest, HugeIndexesNeverLeaveTheirArea) {
    auto m = map();
    // 8 is the first index past side 1. 0x80000000 * 124 is a multiple of 2^32 and would wrap onto
    // record 0, and 0xFFFFFFFF would wrap to one record before the first. 0x7FFFFFFF and
    // 0x80000000 sit on either side of the signed limit.
    const std::uint32_t indexes[] = {8, 9, 0x10000, 0x02108422, 0x05397829, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    for (const std::uint32_t layout : {kA, kB}) {
        tStatus2 status;
        m->setLayout(layout, status);
        for (const std::uint32_t index : indexes) {
            // The range keys used here, +-100 mV on side 1 and +-1 V on side 2, take the last four
            // bytes of a record, the part that would overrun the area first.
            expectInsideArea(*m, 18, 1, index, &k100mV, 0);
            expectInsideArea(*m, 15, 1, index, nullptr, 4);
            expectInsideArea(*m, 18, 2, index, &k1V, 0);
            expectInsideArea(*m, 15, 2, index, nullptr, 1);
        }
    }
}

TEST_F(tQepaEEPROMContentMapTest, ItemsAndInformationItems) {
    struct tCase {
        std::uint32_t id;
        std::uint32_t layout;
        std::uint32_t address, size;
        tReport report;
    };
    // These follow the selected layout's base. The channel words start where side 2 does and take
    // 4 bytes for each of the 8 channels, 32 in all. 14686, one below the header's id, is no item.
    const tCase items[] = {
        {tMap::kItemHeader, kA, kBaseA, 8, kClean},
        {tMap::kItemWord8, kA, kBaseA + 8, 4, kClean},
        {tMap::kItemWord12, kB, kBaseB + 12, 4, kClean},
        {tMap::kItemChannelWords, kA, kBaseA + kSideTwo, 32, kClean},
        {14686, kA, 0, 0, at(291)},
        // The ids by number, as a caller outside the module names them.
        {14687, kB, kBaseB, 8, kClean},
        {14688, kB, kBaseB + 8, 4, kClean},
        {14689, kA, kBaseA + 12, 4, kClean},
        {15914, kA, kBaseA + kSideTwo, 32, kClean},
    };
    // These stay at the information addresses whichever layout is selected. The ids run downwards,
    // 14692 for the first, 14691 for the second and 14690 for the recorded one; 14693, just above
    // them, is refused.
    const tCase infoItems[] = {
        {tMap::kInfoItemFirst, kB, kInfo, 10, kClean},
        {tMap::kInfoItemSecond, kB, kInfo + 10, 10, kClean},
        {tMap::kInfoItemRecorded, kA, kInfo + 20, 10, kClean},
        {14693, kA, 0, 0, at(318)},
        {14690, kB, kInfo + 20, 10, kClean},
        {14691, kA, kInfo + 10, 10, kClean},
        {14692, kA, kInfo, 10, kClean},
    };
    auto m = map();
    for (const tCase& c : items) {
        SCOPED_TRACE(c.id);
        tStatus2 status;
        m->setLayout(c.layout, status);
        // Neither marker is an expected result, so a lookup that left one unwritten would fail
        // even in the rows that expect 0.
        std::uint32_t address = 0xDEAD, size = 0xDEAD;
        m->locateItem(c.id, &address, &size, status);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(address, c.address);
        EXPECT_EQ(size, c.size);
    }
    for (const tCase& c : infoItems) {
        SCOPED_TRACE(c.id);
        tStatus2 status;
        m->setLayout(c.layout, status);
        std::uint32_t address = 0xDEAD, size = 0xDEAD;
        m->locateInfoItem(c.id, &address, &size, status);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(address, c.address);
        EXPECT_EQ(size, c.size);
    }
}

// The bound is inclusive: in an area of 12 bytes the word at 8 ends at 8 + 4 = 12 and fits, while
// the word at 12 would end at 16.
TEST_F(tQepaEEPROMContentMapTest, ItemsMustEndInsideTheArea) {
    auto m = map(&catalog::quentaRow(), 12, 12);
    tStatus2 fits;
    std::uint32_t address = 0, size = 0;
    m->locateItem(tMap::kItemWord8, &address, &size, fits);
    EXPECT_EQ(reportOf(fits), kClean);
    for (const std::uint32_t id : {tMap::kItemWord12, tMap::kItemChannelWords}) {
        // A fresh status for each id, because a lookup handed an error does nothing and the second
        // refusal would never be seen.
        tStatus2 status;
        m->locateItem(id, &address, &size, status);
        EXPECT_EQ(reportOf(status), at(296)) << id;
        EXPECT_EQ(size, 0u);
    }
    // Block 1 type 19 is the byte at 16, already past the 12. The line is the one that also
    // refuses an index past the last record.
    expectLocated(*m, {"side 1 past a short area", 1, 0, 1, 19, nullptr, kA, 0, 0, at(203)});
}

TEST_F(tQepaEEPROMContentMapTest, WithoutAnAnalogInputRecordNoSideOneRecordExists) {
    // A copy, so that the catalog's row stays whole for the other tests.
    nQXVEXORLP100::tDeviceCaps row = catalog::quentaRow();
    row.analogInput = nullptr;
    auto m = map(&row);
    expectLocated(*m, {"side 1 index 0", 1, 0, 1, 19, nullptr, kA, 0, 0, at(203)});
    // With no side-1 records, side 2 moves up from 1008 to 16 + 0 * 124 = 16.
    expectLocated(*m, {"side 2 starts after the header", 2, 0, 1, 19, nullptr, kA, 16, 1, kClean});
    tStatus2 status;
    // The size starts at 7, so the 0 below is the answer for no channels and not a leftover.
    std::uint32_t address = 0, size = 7;
    m->locateItem(tMap::kItemChannelWords, &address, &size, status);
    EXPECT_EQ(address, kBaseA + 16);
    EXPECT_EQ(size, 0u);
}

TEST_F(tQepaEEPROMContentMapTest, TableItems) {
    const tReport refused = at(341);
    // The places are plain numbers with no base of A or B in them. Kinds 0 and 2 have four bytes
    // for item 0 and a byte each for items 1 and 2, item 2 lying first. In kinds 3 and 4 items 1
    // and 2 share one byte. Index 0xFFFFFFFF must be refused too; taken as a signed -1 it would
    // pass a check for less than 3.
    const tTableCase cases[] = {
        {0, 0, 916, 4, kClean}, {0, 1, 959, 1, kClean}, {0, 2, 958, 1, kClean}, {2, 0, 908, 4, kClean},
        {2, 1, 931, 1, kClean}, {2, 2, 930, 1, kClean}, {3, 0, 915, 1, kClean}, {3, 1, 957, 1, kClean},
        {3, 2, 957, 1, kClean}, {4, 0, 907, 1, kClean}, {4, 1, 929, 1, kClean}, {4, 2, 929, 1, kClean},
        {1, 0, 0, 0, refused},  {5, 0, 0, 0, refused},  {0, 3, 0, 0, refused},  {2, 0xFFFFFFFF, 0, 0, refused},
    };
    auto m = map();
    for (const tTableCase& c : cases) expectTableItem(*m, c);
}

TEST_F(tQepaEEPROMContentMapTest, ServesNoSectionsAndAnswersTheHostByteOrder) {
    auto m = map();
    for (const std::uint32_t kind : {0u, 1u, 4u}) {
        // One status per query: the second would otherwise start with the first one's error and
        // add no report of its own.
        tStatus2 address, size;
        EXPECT_EQ(m->sectionAddress(kind, address), 0xFFFFFFFFu);
        EXPECT_EQ(m->sectionSize(kind, size), 0xFFFFFFFFu);
        EXPECT_EQ(reportOf(address), (tReport{-50256, kFile, 372}));
        EXPECT_EQ(reportOf(size), (tReport{-50256, kFile, 372}));
    }
    tStatus2 failed;
    // Under an earlier error the answer is still all ones, but the first report is kept and no
    // -50256 replaces it.
    failed.setCode(-50001, "test", "here", 1);
    EXPECT_EQ(m->sectionAddress(0, failed), 0xFFFFFFFFu);
    EXPECT_EQ(reportOf(failed), (tReport{-50001, "here", 1}));
    EXPECT_EQ(m->byteOrderType(), 1u);
    // No word either: 0 without a report.
    tStatus2 word;
    EXPECT_EQ(m->getWord(word), 0u);
    EXPECT_EQ(reportOf(word), kClean);
}

TEST_F(tQepaEEPROMContentMapTest, AnErrorOnEntryLeavesEverythingAsItWas) {
    auto m = map();
    tStatus2 failed;
    failed.setCode(-50001, "test", "here", 1);
    // Two different markers, so that swapped results would show as well.
    std::uint32_t address = 0xDEAD, size = 0xBEEF;
    m->locateCalibrationItem(18, 1, 2, &k5V, 0, &address, &size, failed);
    m->locateItem(tMap::kItemHeader, &address, &size, failed);
    m->locateInfoItem(tMap::kInfoItemFirst, &address, &size, failed);
    m->locateTableItem(0, 0, &address, &size, failed);
    // The map starts in layout A, so a change made despite the error would show in getLayout
    // below.
    m->setLayout(kB, failed);
    EXPECT_EQ(address, 0xDEADu);
    EXPECT_EQ(size, 0xBEEFu);
    EXPECT_EQ(m->getLayout(), kA);
    EXPECT_EQ(m->layoutBase(kA, failed), 0u);
    EXPECT_EQ(reportOf(failed), (tReport{-50001, "here", 1}));
}

// Set-up steps handed an error change nothing: the bases, the sizes and the layout-base choice stay,
// and a size asked for with an error is 0.
TEST_F(tQepaEEPROMContentMapTest, SetUpHandedAnErrorChangesNothing) {
    auto m = map();
    tStatus2 failed;
    failed.setCode(-50001, "test", "here", 1);
    // Eight values that differ from each other and from those of map(), so that any one taken over
    // would show in the checks below.
    m->initialize(1, 2, 3, 4, 5, 6, 7, 8, failed);
    m->setLayoutBaseApplied(0, failed);
    EXPECT_EQ(m->layoutSize(kA, failed), 0u);
    // The getters answer 0 under an error, so the values that stayed are read with a clean status.
    tStatus2 status;
    EXPECT_EQ(m->layoutBase(kA, status), kBaseA);
    EXPECT_EQ(m->layoutBase(kB, status), kBaseB);
    EXPECT_EQ(m->layoutSize(kA, status), kAreaSize);
    EXPECT_EQ(m->getLayoutBaseApplied(), 1u);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(reportOf(failed), (tReport{-50001, "here", 1}));
}

// Built under an error the map takes none of its geometry: without side-1 records its side-2 area
// follows the area's 16-byte header (a cleanly built Quenta map has it at 1008).
TEST_F(tQepaEEPROMContentMapTest, BuiltUnderAnErrorItTakesNoGeometry) {
    tStatus2 failed;
    failed.setCode(-50001, "test", "here", 1);
    // Allocation is refused under an error and the expression gives null. The object under test is
    // therefore built on the stack, where its constructor does run with the error.
    std::unique_ptr<tQepaEEPROMContentMap> m(new (failed) tQepaEEPROMContentMap(&catalog::quentaRow(), failed));
    ASSERT_EQ(m, nullptr) << "no memory is taken under an error either";
    tQepaEEPROMContentMap built(&catalog::quentaRow(), failed);
    tStatus2 status;
    // A clean status here: the set-up itself succeeds, and only what the constructor would have
    // taken from the row is absent.
    built.initialize(kBaseA, kBaseB, kInfo, kInfo + 20, kAreaSize, kAreaSize, 20, 10, status);
    std::uint32_t address = 0, size = 0;
    built.locateItem(tMap::kItemChannelWords, &address, &size, status);
    EXPECT_EQ(address, kBaseA + 16);
    EXPECT_EQ(reportOf(status), kClean);
}

// A block is 1 to 4; the record index asked for any other is 0 with a refusal.
TEST_F(tQepaEEPROMContentMapTest, BlockIndexesCoverTheFourBlocks) {
    struct tCase {
        std::uint32_t block, index;
        tReport report;
    } const cases[] = {{1, 0, kClean}, {4, 3, kClean}, {0, 0, at(403)}, {5, 0, at(403)}, {0xFFFFFFFF, 0, at(403)}};
    // The result counts from 0, so block 1 gives 0 and block 4 gives 3. Block 0 needs the refusal,
    // since 0 - 1 would wrap to a huge index.
    auto m = map();
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.block);
        tStatus2 status;
        EXPECT_EQ(m->blockIndex(c.block, status), c.index);
        EXPECT_EQ(reportOf(status), c.report);
    }
}

TEST_F(tQepaEEPROMContentMapTest, AMapWithoutMemoryIsReportedAtItsLine) {
    tStatus2 status;
    // Makes the next allocation fail. The fault is cleared straight after the new expression,
    // before the checks can allocate anything themselves.
    qxbench::failNthAllocation(1);
    tQepaEEPROMContentMap* m = new (status) tQepaEEPROMContentMap(&catalog::quentaRow(), status);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(m, nullptr);
    expectReport(status, -50352, kFile, 58);
}

TEST_F(tQepaEEPROMContentMapTest, MissingResultPointersAreRefused) {
    auto m = map();
    std::uint32_t size = 0;
    tStatus2 status;
    // The key is a good one and the size pointer is valid, so the missing address pointer is the
    // only reason left to refuse.
    m->locateCalibrationItem(18, 1, 2, &k5V, 0, nullptr, &size, status);
    EXPECT_EQ(reportOf(status), (tReport{-50004, kFile, 131}));
}

// Built under an error every part of a record sits at 0 and every stride is 0: each key lands at
// the area's 16-byte header plus its place inside a block or range entry, whatever the record, block
// or range.
TEST_F(tQepaEEPROMContentMapTest, BuiltUnderAnErrorEveryRecordFollowsTheHeader) {
    tStatus2 failed;
    failed.setCode(-50001, "test", "here", 1);
    tQepaEEPROMContentMap built(&catalog::quentaRow(), failed);
    tStatus2 status;
    built.initialize(kBaseA, kBaseB, kInfo, kInfo + 20, kAreaSize, kAreaSize, 20, 10, status);
    ASSERT_EQ(reportOf(status), kClean);
    // Only the place inside a block or entry is left: type 18 of a range at 16 + 4 = 20, type 15
    // of a block at 16 + 13 = 29. Record 2, block 3 and range 1 add nothing.
    const tLocateCase cases[] = {
        {"side 1 record 2 block 3 type 19", 1, 2, 3, 19, nullptr, kA, 16, 1, kClean},
        {"side 1 record 2 +-5 V offset", 1, 2, 0, 18, &k5V, kA, 16 + 4, 4, kClean},
        {"side 2 record 3 block 1 type 15", 2, 3, 1, 15, nullptr, kA, 16 + 13, 4, kClean},
        {"side 2 record 1 +-1 V gain", 2, 1, 0, 17, &k1V, kA, 16, 4, kClean},
    };
    for (const tLocateCase& c : cases) expectLocated(built, c);
}

}  // namespace
}  // namespace qxtest
