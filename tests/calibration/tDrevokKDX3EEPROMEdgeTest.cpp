// The Zenk boards' serial EEPROM put into a state while its device was simulated (so without port
// 0 or a window) and closed after the device turned real: the close gives back nothing, so port 0
// and its window stay with whoever holds them.
#include "source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM.h"

#include "support/catalogRecords.h"
#include "support/serialEEPROMBoard.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tDrevokKDX3EEPROM;

constexpr std::uint32_t kSize = 2048;

using tDrevokKDX3EEPROMCloseTest = tLeakCheckedTest;

TEST_F(tDrevokKDX3EEPROMCloseTest, AMemoryOpenedWhileSimulatedReleasesNoPortItNeverTook) {
    for (const bool writing : {false, true}) {
        SCOPED_TRACE(writing ? "writing" : "reading");
        tSerialEEPROMBoard board(std::vector<std::uint8_t>(kSize, 0xFF));
        ASSERT_EQ(board.helperCode, 0);
        nQXVEXOR100::tDeviceInfoBlock info;
        info.simulated = 1;
        info.caps = &catalog::zenkRow();
        tStatus2 status;
        auto memory =
            std::make_unique<tDrevokKDX3EEPROM>(board.helper.get(), &catalog::zenkRow(), &info, kSize, 0, status);
        if (writing) memory->enableWrites(status);
        else memory->open(status);
        ASSERT_EQ(reportOf(status), kClean);
        info.simulated = 0;

        // Port 0 and a window on it belong to another user meanwhile.
        tStatus2 other;
        ASSERT_NE(board.helper->reserveSPIPort(0, 0, other), nullptr);
        ASSERT_NE(board.helper->mapPortMemory(0, kSize, other, 0), nullptr);
        ASSERT_EQ(reportOf(other), kClean);

        memory->close(status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(memory->getState(), tDrevokKDX3EEPROM::kClosed);
        tStatus2 probe;
        EXPECT_EQ(board.helper->reserveSPIPort(0, 0, probe), nullptr) << "the other user keeps port 0";
        board.helper->unmapPortMemory(0, other);
        board.helper->releasePort(0, other);
        EXPECT_EQ(reportOf(other), kClean) << "the other user's window and port were still its own";
        memory.reset();
    }
}

}  // namespace
}  // namespace qxtest
