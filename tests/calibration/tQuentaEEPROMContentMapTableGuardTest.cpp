// The flash content map's power-up table lookup guards: an incoming error leaves the results and
// the status as they are, and missing result pointers are refused before anything is written.
#include "calibration/tFlashContentMapTest.h"

#include <gtest/gtest.h>

namespace qxtest {
namespace {

constexpr const char* kQepaFile = "source/qxkavp/eeprom/tQepaEEPROMContentMap";

using tQuentaEEPROMContentMapTableGuardTest = tFlashContentMapTest;

TEST_F(tQuentaEEPROMContentMapTableGuardTest, AnIncomingErrorLeavesTheResultsAsTheyAre) {
    ASSERT_NO_FATAL_FAILURE(build(kQuentaFamily));
    for (const std::uint32_t kind : {tMap::kPowerUpDirectionTable, tMap::kPowerUpStateTable}) {
        SCOPED_TRACE(kind);
        tStatus2 failed;
        failed.setCode(-50001, "test", "here", 1);
        std::uint32_t address = 0xDEAD, size = 0xBEEF;
        map_->locateTableItem(kind, 0, &address, &size, failed);
        EXPECT_EQ(address, 0xDEADu);
        EXPECT_EQ(size, 0xBEEFu);
        EXPECT_EQ(reportOf(failed), (tReport{-50001, "here", 1}));
    }
}

TEST_F(tQuentaEEPROMContentMapTableGuardTest, MissingResultPointersAreRefused) {
    ASSERT_NO_FATAL_FAILURE(build(kQuentaFamily));
    std::uint32_t value = 0xBEEF;
    const struct {
        const char* what;
        std::uint32_t* address;
        std::uint32_t* size;
    } cases[] = {{"no address", nullptr, &value}, {"no size", &value, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tStatus2 status;
        map_->locateTableItem(tMap::kPowerUpStateTable, 0, c.address, c.size, status);
        EXPECT_EQ(reportOf(status), (tReport{-50004, kQepaFile, 131}));
        EXPECT_EQ(value, 0xBEEFu);
    }
}

}  // namespace
}  // namespace qxtest
