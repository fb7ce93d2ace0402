// The flash memory with a section of one data byte: a change to that byte alone is committed.
#include "calibration/tFlashTest.h"

namespace qxtest {
namespace {

// The small layout's row with a table area of a single byte.
nQXVEXORLP100::tCalibrationCaps oneByteTableCalibration() {
    nQXVEXORLP100::tCalibrationCaps calibration = smallCalibration();
    calibration.tableAreaSize = 1;
    return calibration;
}
const nQXVEXORLP100::tCalibrationCaps kOneByteTableCalibration = oneByteTableCalibration();
nQXVEXORLP100::tDeviceCaps oneByteTableRow() {
    nQXVEXORLP100::tDeviceCaps row = kSmallRow;
    row.calibration = &kOneByteTableCalibration;
    return row;
}
const nQXVEXORLP100::tDeviceCaps kOneByteTableRow = oneByteTableRow();

using tOneByteSectionTest = tFlashTest;

// The table area's record holds one data byte; changing it makes the section dirty like any other,
// and the commit writes the single copy with it.
TEST_F(tOneByteSectionTest, AChangeToASectionsOnlyDataByteIsCommitted) {
    qxhw::tFlashLayout layout = smallLayout();
    for (auto& record : layout.records) {
        if (record.address == kSection3) record.data = {0xC0};
    }
    loadChip(layout);
    auto memory = cleanFlash(&kOneByteTableRow);
    ASSERT_EQ(cached(*memory, kImage3, 2), (std::vector<std::uint8_t>{1, 0}));
    nQXHLOG100::tStatus2 status;
    const std::uint8_t value = 0x5D;
    memory->writeCached(kImage3 + 2, 1, &value, status, 1);
    memory->enableWrites(status);
    memory->commit(status);
    memory->close(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(memory->dirtyCount(), 0u);
    EXPECT_EQ(chipRange(kSection3 + 2, 1), std::vector<std::uint8_t>{0x5D});
    EXPECT_TRUE(chipRecordValid(kSection3, 1));

    memory.reset();
    memory = cleanFlash(&kOneByteTableRow);
    EXPECT_EQ(cached(*memory, kImage3 + 2, 1), std::vector<std::uint8_t>{0x5D});
}

}  // namespace
}  // namespace qxtest
