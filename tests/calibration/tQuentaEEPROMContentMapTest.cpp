// The flash boards' content map over each family's calibration image on the virtual flash: the
// areas taken from the section table, the located bytes against what the image holds, the DAC
// words and their bound, the power-up table, the section queries, and a simulated map.
#include "calibration/tFlashContentMapTest.h"

#include <gtest/gtest.h>

namespace qxtest {
namespace {

// Two sources can refuse a lookup here, the flash map and the shared layout beneath it. The path
// in a report shows which of them answered.
constexpr const char* kFile = "source/qxkavp/kdx3/eeprom/tQuentaEEPROMContentMap";
constexpr const char* kQepaFile = "source/qxkavp/eeprom/tQepaEEPROMContentMap";
// The top bit, set in each address the map gives for the flash image; the bits below it are the
// offset in the image.
constexpr std::uint32_t kImage = 0x80000000;

using tQuentaEEPROMContentMapTest = tFlashContentMapTest;

TEST_F(tQuentaEEPROMContentMapTest, EveryFlashFamilysMapLocatesWhatItsImageHolds) {
    for (const tFlashFamily* family : {&kQuentaFamily, &kMalvoraFamily, &kSolvanderFamily, &kTarvelFamily}) {
        SCOPED_TRACE(family->name);
        ASSERT_NO_FATAL_FAILURE(build(*family));
        const qxhw::tFlashCalibrationImage& image = *image_;
        // Each section takes 6 bytes more than its data, the length word in front included.
        // Section 1 therefore starts at s0 + 6 and the information section at 2 * s0 + 12.
        const std::uint32_t s0 = qxhw::calibrationAreaSize(image.geometry);
        // The same sum the map has to make from the family's row: the header, then 124 bytes for
        // each channel's record.
        const std::uint32_t sideTwo = 16 + image.geometry.channels * 124;
        tStatus2 status;
        // Area B is section 0 at image offset 0, area A section 1 after it; + 2 skips the length word.
        EXPECT_EQ(map_->layoutBase(kB, status), kImage | 2);
        EXPECT_EQ(map_->layoutBase(kA, status), kImage | (s0 + 6 + 2));
        EXPECT_EQ(map_->layoutSize(kA, status), s0);
        EXPECT_EQ(map_->layoutSize(kB, status), s0);
        std::uint32_t address = 0, size = 0;
        map_->locateInfoItem(tMap::kInfoItemFirst, &address, &size, status);
        EXPECT_EQ(address, kImage | (2 * s0 + 12 + 2));

        struct tRead {
            const char* what;
            std::uint32_t layout, type, side, index, block;
            const tInterval* range;
            const std::vector<std::uint8_t>& area;
            std::uint32_t offset;
        };
        // The first two rows ask for the same key in both layouts and must read from different
        // areas. Their offset is 16 for the header, 68 for the four blocks, 8 for the +-10 V entry
        // and 4 for the offset's place in its entry.
        const tRead reads[] = {
            {"side 1 offset at +-5 V", kA, 18, 1, 0, 0, &k5V, image.areaA, 16 + 68 + 8 + 4},
            {"the same in layout 14694", kB, 18, 1, 0, 0, &k5V, image.areaB, 16 + 68 + 8 + 4},
            {"side 1 block 3 byte", kA, 19, 1, 0, 3, nullptr, image.areaA, 16 + 34},
            {"side 2 block 1 type 15", kB, 15, 2, 1, 1, nullptr, image.areaB, sideTwo + 49 + 13},
            {"side 2 gain at +-10 V", kA, 17, 2, 0, 0, &k10V, image.areaA, sideTwo + 17},
        };
        for (const tRead& r : reads) {
            SCOPED_TRACE(r.what);
            // The layout has to be chosen before the lookup, which takes its base from it.
            map_->setLayout(r.layout, status);
            map_->locateCalibrationItem(r.type, r.side, r.index, r.range, r.block, &address, &size, status);
            // Stops here on a refusal, since the address would then not be one to read from.
            ASSERT_EQ(reportOf(status), kClean);
            EXPECT_EQ(located(address, size), slice(r.area, r.offset, size));
        }
        map_->setLayout(kA, status);
        map_->locateItem(tMap::kItemHeader, &address, &size, status);
        EXPECT_EQ(located(address, size), slice(image.areaA, 0, 8));
        map_->locateInfoItem(tMap::kInfoItemSecond, &address, &size, status);
        EXPECT_EQ(located(address, size), slice(image.information, 10, 10));
        map_->locateInfoItem(tMap::kInfoItemRecorded, &address, &size, status);
        EXPECT_EQ(located(address, size), slice(image.information, 20, 10));
        // Byte 6 counts from the start of the table's data, after the section's length word.
        map_->locateTableItem(tMap::kPowerUpStateTable, 0, &address, &size, status);
        EXPECT_EQ(located(address, size), slice(image.table, 6, 4));
        for (std::uint32_t channel = 0; channel < 4; ++channel) {
            EXPECT_EQ(dacWord(channel, status), qxhw::kDACWords[channel]) << "channel " << channel;
        }
        // One status runs through all the lookups. A lookup leaves an earlier error in place, so
        // this check covers them all.
        EXPECT_EQ(reportOf(status), kClean);
    }
}

// The table data is 46 bytes: 14 bytes of power-up items, then eight DAC words of 4 bytes. Word 7
// ends exactly at 46; word 8 would end at 50.
TEST_F(tQuentaEEPROMContentMapTest, DACWordsMustEndInsideTheTableArea) {
    ASSERT_NO_FATAL_FAILURE(build(kQuentaFamily));
    tStatus2 last;
    dacWord(7, last);  // 14 + 28 + 4 = 46 = X12
    EXPECT_EQ(reportOf(last), kClean);
    tStatus2 past;
    std::uint32_t address = 7, size = 7;
    map_->locateCalibrationItem(tMap::kDACWordItem, 2, 8, &k10V, 0, &address, &size, past);
    EXPECT_EQ(reportOf(past), (tReport{-50003, kFile, 131}));
    EXPECT_EQ(address, 0u);
    EXPECT_EQ(size, 0u);

    tStatus2 status;
    std::uint32_t tableBase = 0;
    map_->locateTableItem(tMap::kPowerUpDirectionTable, 0, &tableBase, &size, status);
    // The direction item lies 2 bytes into the table data, so this gives the start of the data.
    tableBase -= 2;
    // Four times these indexes wraps in 32 bits, except for 8. 0x3FFFFFFC leaves 14 - 16, two
    // bytes before the table, 0x40000000 leaves word 0's place, and the last two leave 14 - 4 =
    // 10.
    for (const std::uint32_t index : {8u, 0x3FFFFFFCu, 0x40000000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        tStatus2 s;
        map_->locateCalibrationItem(tMap::kDACWordItem, 2, index, &k10V, 0, &address, &size, s);
        // A refusal is a good answer. Only an address that was handed out has to lie within the
        // table.
        if (s.isFatal()) continue;
        EXPECT_GE(address, tableBase) << index;
        EXPECT_LE(address + 4, tableBase + 46) << index;
        EXPECT_NE(address & kImage, 0u) << index;
    }
}

TEST_F(tQuentaEEPROMContentMapTest, HugeIndexesNeverLeaveTheirArea) {
    ASSERT_NO_FATAL_FAILURE(build(kQuentaFamily));
    // 0x80000000 * 124 wraps to 0, so on side 1 it would pass for record 0 if the product were
    // kept in 32 bits.
    for (const std::uint32_t index : {8u, 0x02108422u, 0x05397829u, 0x80000000u, 0xFFFFFFFFu}) {
        expectInsideArea(*map_, 18, 1, index, &k100mV, 0);
        expectInsideArea(*map_, 18, 2, index, &k1V, 0);
        expectInsideArea(*map_, 19, 2, index, nullptr, 1);
    }
}

TEST_F(tQuentaEEPROMContentMapTest, TableItemsLieFromTheTableBase) {
    ASSERT_NO_FATAL_FAILURE(build(kQuentaFamily));
    const std::uint32_t s0 = qxhw::calibrationAreaSize(image_->geometry);
    // The information section holds 30 bytes and takes 36 with its extra 6, so the table section
    // starts at 2 * s0 + 12 + 36 = 2 * s0 + 48. The 2 skips its length word.
    const std::uint32_t t = kImage | (2 * s0 + 48 + 2);
    const tReport refused{-50003, kFile, 160};
    // The items lie without gaps: direction at 2 to 5, state at 6 to 9, then two single bytes of
    // direction and two of state up to 13, with the DAC words from 14. Kind 3, which the shared
    // layout serves, is refused here by the flash map itself.
    const tTableCase cases[] = {
        {2, 0, t + 2, 4, kClean}, {2, 1, t + 10, 1, kClean}, {2, 2, t + 11, 1, kClean},
        {0, 0, t + 6, 4, kClean}, {0, 1, t + 12, 1, kClean}, {0, 2, t + 13, 1, kClean},
        {1, 0, 0, 0, refused},    {3, 0, 0, 0, refused},     {0, 3, 0, 0, refused},
    };
    for (const tTableCase& c : cases) expectTableItem(*map_, c);
}

TEST_F(tQuentaEEPROMContentMapTest, SectionQueries) {
    ASSERT_NO_FATAL_FAILURE(build(kQuentaFamily));
    tStatus2 status;
    // Section 0 is the whole calibration area of the flash, given by its plain address without the
    // top bit logic of the layouts.
    EXPECT_EQ(map_->sectionAddress(0, status), qxhw::kFlashAreaAddress);
    EXPECT_EQ(map_->sectionSize(0, status), qxhw::kFlashAreaSize);
    EXPECT_EQ(reportOf(status), kClean);
    // The Quenta layout has no custom-user-information section.
    tStatus2 custom;
    // The report comes from the caching strategy's source, which shows that the map passes this
    // query on and keeps the error it gets.
    EXPECT_EQ(map_->sectionAddress(1, custom), 0u);
    EXPECT_EQ(reportOf(custom), (tReport{-50256, "source/qxkavp/kdx3/eeprom/tQuentaFlashCachingStrategy", 118}));
    tStatus2 other;
    // A kind the flash map does not know falls through to the shared layout, which answers all
    // ones, where the strategy's refusal above gives 0.
    EXPECT_EQ(map_->sectionSize(2, other), 0xFFFFFFFFu);
    EXPECT_EQ(reportOf(other), (tReport{-50256, kQepaFile, 372}));
}

// Sections beyond the family's two are the shared layout's: the address of one is refused there too.
TEST_F(tQuentaEEPROMContentMapTest, TheAddressOfAnotherSectionIsTheSharedLayoutsRefusal) {
    ASSERT_NO_FATAL_FAILURE(build(kQuentaFamily));
    tStatus2 other;
    EXPECT_EQ(map_->sectionAddress(2, other), 0xFFFFFFFFu);
    EXPECT_EQ(reportOf(other), (tReport{-50256, kQepaFile, 372}));
}

TEST_F(tQuentaEEPROMContentMapTest, ASimulatedMapKeepsItsConstructionValues) {
    for (const tFlashFamily* family : {&kQuentaFamily, &kTarvelFamily}) {
        SCOPED_TRACE(family->name);
        ASSERT_NO_FATAL_FAILURE(build(*family, 1));
        EXPECT_EQ(board_->chip.transactions(), 0u) << "a simulated memory makes no SPI traffic";
        tStatus2 status;
        // All ones for a base and 0 for a size are what the map is built with, and initialisation
        // leaves them when the memory is simulated.
        EXPECT_EQ(map_->layoutBase(kA, status), 0xFFFFFFFFu);
        EXPECT_EQ(map_->layoutBase(kB, status), 0xFFFFFFFFu);
        EXPECT_EQ(map_->layoutSize(kA, status), 0u);
        EXPECT_EQ(map_->layoutSize(kB, status), 0u);
        std::uint32_t address = 0, size = 7;
        map_->locateInfoItem(tMap::kInfoItemRecorded, &address, &size, status);
        EXPECT_EQ(address, 0xFFFFFFFFu);
        EXPECT_EQ(size, 0u);
        // Answered as computed from the construction values, without bounds.
        map_->locateCalibrationItem(tMap::kDACWordItem, 2, 0, &k10V, 0, &address, &size, status);
        // The sum wraps in 32 bits to 13. With an area size of 0 a bound would refuse this lookup,
        // so a clean status shows that none is applied.
        EXPECT_EQ(address, 0xFFFFFFFFu + 14);
        EXPECT_EQ(size, 4u);
        map_->locateCalibrationItem(18, 1, 2, &k5V, 0, &address, &size, status);
        EXPECT_EQ(address, 0xFFFFFFFFu + 344);
        EXPECT_EQ(map_->sectionAddress(0, status), 0u);
        EXPECT_EQ(map_->sectionSize(1, status), 0u);
        EXPECT_EQ(reportOf(status), kClean);
    }
}

// A memory without a caching strategy, or whose section table was never built, has no sections: the
// map's areas are empty, and the custom-user-information queries report -50256 at the map's line.
TEST_F(tQuentaEEPROMContentMapTest, AMemoryWithoutSectionsGivesEmptyAreas) {
    for (const bool withStrategy : {false, true}) {
        SCOPED_TRACE(withStrategy ? "table never built" : "no strategy");
        ASSERT_NO_FATAL_FAILURE(build(kSolvanderFamily));
        // The map goes first, before the memory it was built on.
        map_.reset();
        flash_.reset();
        tStatus2 status;
        nQXVEXOP100::iFlashCachingStrategy* strategy = withStrategy ? &updatable_ : nullptr;
        flash_.reset(new (status) tFlash(board_->helper.get(), &catalog::solvanderRow(), 0, strategy, status));
        ASSERT_NE(flash_, nullptr);
        nQXVEXOP100::tQuentaEEPROMContentMap map(flash_.get(), 0, &catalog::solvanderRow(), status);
        // The arguments can all be 0, because this map takes its areas from the memory's section
        // table.
        map.initialize(0, 0, 0, 0, 0, 0, 0, 0, status);
        EXPECT_EQ(map.layoutSize(kA, status), 0u);
        EXPECT_EQ(map.layoutSize(kB, status), 0u);
        EXPECT_EQ(reportOf(status), kClean);
        // Address and size each get their own status, so that both are seen to report.
        tStatus2 address;
        EXPECT_EQ(map.sectionAddress(1, address), 0u);
        EXPECT_EQ(reportOf(address), (tReport{-50256, kFile, 190}));
        tStatus2 size;
        EXPECT_EQ(map.sectionSize(1, size), 0u);
        EXPECT_EQ(reportOf(size), (tReport{-50256, kFile, 190}));
    }
}

TEST_F(tQuentaEEPROMContentMapTest, WithoutMemoryInitialisationIsRefused) {
    tStatus2 status;
    nQXVEXOP100::tQuentaEEPROMContentMap map(nullptr, 0, &catalog::quentaRow(), status);
    map.initialize(0, 0, 0, 0, 0, 0, 0, 0, status);
    EXPECT_EQ(reportOf(status), (tReport{-50004, kFile, 88}));
    tStatus2 section;
    EXPECT_EQ(map.sectionAddress(0, section), 0u);
    EXPECT_EQ(reportOf(section), (tReport{-50004, kFile, 88}));
    // Both section queries of either own kind answer 0 with the missing memory.
    for (const std::uint32_t kind : {0u, 1u}) {
        SCOPED_TRACE(kind);
        tStatus2 address;
        EXPECT_EQ(map.sectionAddress(kind, address), 0u);
        EXPECT_EQ(reportOf(address), (tReport{-50004, kFile, 88}));
        tStatus2 size;
        EXPECT_EQ(map.sectionSize(kind, size), 0u);
        EXPECT_EQ(reportOf(size), (tReport{-50004, kFile, 88}));
    }
}

}  // namespace
}  // namespace qxtest
