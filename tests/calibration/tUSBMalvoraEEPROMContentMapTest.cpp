// The USB Malvora map's smaller record (one block, four ranges, 49 bytes a side) and its range and
// block answers, over the Zenk image on the virtual serial EEPROM.
#include "source/qxkavp/kdx3/eeprom/tUSBMalvoraEEPROMContentMap.h"

#include "source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM.h"

#include "calibration/tContentMapCases.h"
#include "support/catalogRecords.h"
#include "support/serialEEPROMBoard.h"
#include "support/tLeakCheckedTest.h"

#include <qx/hw/familyCalibrationImages.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;

// Refusals reported under this path come from the shared checks. The one for an unknown side 1
// range carries the USB Malvora map's own path instead, which shows which of the two layers
// refused.
constexpr const char* kQepaFile = "source/qxkavp/eeprom/tQepaEEPROMContentMap";

using tUSBMalvoraEEPROMContentMapTest = tLeakCheckedTest;

TEST_F(tUSBMalvoraEEPROMContentMapTest, RecordsOfFortyNineBytesOnBothSides) {
    const qxhw::tZenkCalibrationImage image = qxhw::zenkCalibrationImage();
    tSerialEEPROMBoard board(image.eeprom.image.bytes());
    nQXVEXOR100::tDeviceInfoBlock info;
    tStatus2 status;
    nQXVEXOP100::tDrevokKDX3EEPROM memory(board.helper.get(), &catalog::zenkRow(), &info, 2048, 0, status);
    // One status runs through the memory, the header, the map and its initialisation, so the
    // single check below covers all four steps.
    memory.readHeader(status);
    nQXVEXOP100::tUSBMalvoraEEPROMContentMap map(&memory, &info, &catalog::zenkRow(), status);
    map.initialize(0, 0, 0, 0, 0, 0, 0, 0, status);
    ASSERT_EQ(reportOf(status), kClean);

    // n = 1: the side-2 records start at 16 + 49.
    const std::vector<tLocateCase> cases = {
        {"+-5 V gain", 1, 0, 0, 17, &k5V, kA, 16 + 17 + 8, 4, kClean},
        {"+-1 V offset", 1, 0, 0, 18, &k1V, kA, 16 + 17 + 24 + 4, 4, kClean},
        {"+-500 mV shares the +-10 V entry", 1, 0, 0, 17, &k500mV, kA, 16 + 17, 4, kClean},
        {"+-100 mV too", 1, 0, 0, 18, &k100mV, kB, 16 + 17 + 4, 4, kClean},
        {"every block is the first", 1, 0, 3, 19, nullptr, kA, 16, 1, kClean},
        {"block 4 type 15", 1, 0, 4, 15, nullptr, kA, 16 + 13, 4, kClean},
        {"block 5 is still refused", 1, 0, 5, 19, nullptr, kA, 0, 0, {-50003, kQepaFile, 181}},
        {"another range",
         1,
         0,
         0,
         17,
         &k10OtherUnit,
         kA,
         0,
         0,
         {-50003, "source/qxkavp/kdx3/eeprom/tUSBMalvoraEEPROMContentMap", 74}},
        {"side 2 +-1 V offset", 2, 0, 0, 18, &k1V, kA, 16 + 49 + 17 + 24 + 4, 4, kClean},
        {"side 2 record 1 block 1", 2, 1, 1, 19, nullptr, kA, 16 + 49 + 49, 1, kClean},
        {"side 2 keeps its own ranges", 2, 0, 0, 17, &k500mV, kA, 0, 0, {-50003, kQepaFile, 268}},
    };
    // A 49-byte record is 17 bytes followed by four 8-byte range entries, 17 + 4 * 8, each with
    // the gain first and the offset 4 bytes later. The +-1 V offset on side 1 is thus at 16 + 17 +
    // 24 + 4 = 61, and on side 2 it lies 49 bytes further, at 110.
    for (const tLocateCase& c : cases) expectLocated(map, c);
    std::uint32_t address = 0, size = 0;
    map.locateItem(tMap::kItemChannelWords, &address, &size, status);
    // The channel words start 65 bytes into the area, past the leading 16 bytes and the single
    // 49-byte side 1 record.
    EXPECT_EQ(address, map.layoutBase(kA, status) + 16 + 49);
    EXPECT_EQ(size, 4u);
    // The block mapping by itself refuses nothing: even 7 becomes 0 with a clean status. Block 5
    // in the cases above is turned down by the shared check, not by this mapping.
    EXPECT_EQ(map.blockIndex(7, status), 0u);
    EXPECT_EQ(reportOf(status), kClean);
}

}  // namespace
}  // namespace qxtest
