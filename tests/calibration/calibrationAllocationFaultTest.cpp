// Every allocation of building the serial EEPROM and the flash memory, and of a commit on each,
// fails once in turn: each failure ends in -50352 and leaves nothing allocated; the attempt that
// reaches no armed allocation commits cleanly.
#include "calibration/tFlashTest.h"

#include "source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM.h"
#include "source/qxkavp/kdx3/tDeviceInfoBlock.h"

#include "support/serialEEPROMBoard.h"
#include "support/tAllocationFaultWalk.h"

#include <qx/hw/calibrationImage.h>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;

class tCalibrationAllocationFaultTest : public tFlashTest {};

// A failed allocation ends in -50352, or in -52000 where the abstraction layer's own allocation
// (kernel memory, a lock) failed inside the configuration-port helper.
void expectOutOfMemory(const tReport& report) {
    const bool layer = report.code == -52000 && report.file.rfind("qxadub/", 0) == 0;
    EXPECT_TRUE(report.code == -50352 || layer) << report;
}

TEST_F(tCalibrationAllocationFaultTest, SerialEEPROMBuildAndCommit) {
    qxhw::tSerialEEPROMLayout layout;
    layout.regionData[0] = ramp(16, 0x10);
    layout.regionData[1] = ramp(24, 0x40);
    layout.regionData[2] = ramp(12, 0xA0);
    const qxhw::tSerialEEPROMImage image = qxhw::buildSerialEEPROMImage(layout);
    const std::uint32_t changed = image.regionAddress[0] + 2;
    nQXVEXOR100::tDeviceInfoBlock info;
    info.caps = &catalog::zenkRow();
    tAllocationFaultWalk walk;
    for (bool more = true; more;) {
        const std::int64_t live = qxbench::liveAllocations();
        tStatus2 status;
        bool struck = false;
        {
            // The board stands before the fault is armed: only the memory's own allocations fail.
            tSerialEEPROMBoard board(image.image.bytes());
            ASSERT_EQ(board.helperCode, 0);
            more = walk.next();
            if (!more) break;
            {
                nQXVEXOP100::tDrevokKDX3EEPROM memory(board.helper.get(), &catalog::zenkRow(), &info, 2048, 0,
                                                      status);
                memory.readHeader(status);
                memory.enableWrites(status);
                const std::uint8_t value = 0x99;
                memory.writeCached(changed, 1, &value, status, 1);
                memory.commit(status);
                memory.close(status);
            }
            struck = walk.struck();
            if (!struck) {
                EXPECT_EQ(reportOf(status), kClean);
                EXPECT_EQ(board.chip.bytes()[changed], 0x99);
                more = false;
            }
        }
        SCOPED_TRACE(walk.step());
        const tReport report = reportOf(status);
        status.clear();  // its description is an allocation of its own
        EXPECT_EQ(qxbench::liveAllocations(), live) << "allocations left live";
        if (struck) expectOutOfMemory(report);
    }
    EXPECT_GT(walk.failures(), 2u);
}

TEST_F(tCalibrationAllocationFaultTest, FlashBuildAndCommit) {
    const qxhw::tFlashLayout layout = smallLayout();
    tAllocationFaultWalk walk;
    for (;;) {
        loadChip(layout);
        const std::int64_t live = qxbench::liveAllocations();
        if (!walk.next()) break;
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        {
            auto memory = flash(status);
            if (memory != nullptr) {
                const std::uint8_t value = 0x99;
                memory->writeCached(kImage0 + 2, 1, &value, status, 1);
                memory->enableWrites(status);
                memory->commit(status);
                memory->close(status);
            }
        }
        const bool struck = walk.struck();
        const tReport report = reportOf(status);
        status.clear();  // its description is an allocation of its own
        EXPECT_EQ(qxbench::liveAllocations(), live) << "allocations left live";
        if (!struck) {
            EXPECT_EQ(report, kClean);
            // Copy B held the newer record (counter 9), so the commit went to copy A.
            EXPECT_EQ(chip().bytes()[kSection0A + 2], 0x99);
            break;
        }
        expectOutOfMemory(report);
    }
    EXPECT_GT(walk.failures(), 2u);
}

}  // namespace
}  // namespace qxtest
