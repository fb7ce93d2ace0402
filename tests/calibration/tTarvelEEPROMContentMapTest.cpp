// The Tarvel map over its image (n = 1, X8 = 3138, X12 = 270, the firmware-updatable layout): the
// section numbers of the layout, the custom-user-information section, and its refusals under its
// own source path.
#include "calibration/tFlashContentMapTest.h"

#include <gtest/gtest.h>

namespace qxtest {
namespace {

constexpr const char* kFile = "source/qxkavp/kdx3/eeprom/tTarvelEEPROMContentMap";
constexpr std::uint32_t kImage = 0x80000000;

using tTarvelEEPROMContentMapTest = tFlashContentMapTest;

TEST_F(tTarvelEEPROMContentMapTest, AreasAndSectionsOfTheTarvelLayout) {
    ASSERT_NO_FATAL_FAILURE(build(kTarvelFamily));
    tStatus2 status;
    // s0 = 3278: area A at 3284, the information items at 6568, the table at 6604, section 4 at 6880.
    EXPECT_EQ(map_->layoutBase(kA, status), kImage | 3286);
    EXPECT_EQ(map_->layoutSize(kA, status), 3278u);
    std::uint32_t address = 0, size = 0;
    map_->locateInfoItem(tMap::kInfoItemFirst, &address, &size, status);
    EXPECT_EQ(address, kImage | 6570);
    map_->locateTableItem(tMap::kPowerUpDirectionTable, 0, &address, &size, status);
    EXPECT_EQ(address, (kImage | 6606) + 2);
    EXPECT_EQ(map_->sectionAddress(1, status), kImage | 6882);
    EXPECT_EQ(map_->sectionSize(1, status), 14u);
    EXPECT_EQ(map_->sectionAddress(0, status), qxhw::kFlashAreaAddress);
    EXPECT_EQ(reportOf(status), kClean);
    std::vector<std::uint8_t> custom(14);
    flash_->readCached(kImage | 6882, 14, custom.data(), status, 1);
    EXPECT_EQ(custom, slice(qxhw::defaultCustomUserRecord(), 2, 14));
}

TEST_F(tTarvelEEPROMContentMapTest, RefusalsCarryTheTarvelSource) {
    ASSERT_NO_FATAL_FAILURE(build(kTarvelFamily));
    tStatus2 last;
    dacWord(63, last);  // 14 + 252 + 4 = 270 = X12
    EXPECT_EQ(reportOf(last), kClean);
    tStatus2 past;
    dacWord(64, past);
    EXPECT_EQ(reportOf(past), (tReport{-50003, kFile, 131}));
    expectTableItem(*map_, {1, 0, 0, 0, {-50003, kFile, 160}});
    expectTableItem(*map_, {2, 3, 0, 0, {-50003, kFile, 160}});
    // Side 1 has one record (n = 1).
    expectLocated(*map_, {"side 1 index 1",
                          1,
                          1,
                          1,
                          19,
                          nullptr,
                          kA,
                          0,
                          0,
                          {-50003, "source/qxkavp/eeprom/tQepaEEPROMContentMap", 203}});
}

}  // namespace
}  // namespace qxtest
