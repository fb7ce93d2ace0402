// The Zenk boards' serial EEPROM opened while its device was simulated, so without a port or window,
// whose device info then turns real: every transfer that would reach the chip reports the missing
// window instead, and nothing reaches the chip or reserves its port.
#include "source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM.h"

#include "support/catalogRecords.h"
#include "support/serialEEPROMBoard.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include <functional>
#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tDrevokKDX3EEPROM;

constexpr const char* kFile = "source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM";
constexpr std::uint32_t kSize = 2048;
constexpr std::uint32_t kHost = 1;

class tDrevokKDX3EEPROMWithoutWindowTest : public tLeakCheckedTest {
protected:
    void TearDown() override {
        memory_.reset();
        board_.reset();
        tLeakCheckedTest::TearDown();
    }

    // The memory over a blank chip, put into the state while simulated, then seen as a real device.
    void openWhileSimulated(bool writing) {
        memory_.reset();
        board_ = std::make_unique<tSerialEEPROMBoard>(std::vector<std::uint8_t>(kSize, 0xFF));
        ASSERT_EQ(board_->helperCode, 0);
        info_.simulated = 1;
        info_.caps = &catalog::zenkRow();
        tStatus2 status;
        memory_ =
            std::make_unique<tDrevokKDX3EEPROM>(board_->helper.get(), &catalog::zenkRow(), &info_, kSize, 0, status);
        if (writing) memory_->enableWrites(status);
        else memory_->open(status);
        ASSERT_EQ(status.getCode(), 0);
        info_.simulated = 0;
    }

    nQXVEXOR100::tDeviceInfoBlock info_;
    std::unique_ptr<tSerialEEPROMBoard> board_;
    std::unique_ptr<tDrevokKDX3EEPROM> memory_;
};

TEST_F(tDrevokKDX3EEPROMWithoutWindowTest, TransfersReportTheMissingWindowAndNeverReachTheChip) {
    std::uint8_t buffer[4] = {};
    const std::uint8_t data[2] = {0x12, 0x34};
    struct tCase {
        const char* name;
        bool writing;
        std::function<void(tDrevokKDX3EEPROM&, tStatus2&)> operation;
    };
    const tCase cases[] = {
        {"read", false, [&](auto& m, auto& s) { m.readDirect(0x400, 4, buffer, s, kHost); }},
        {"image refresh", false, [](auto& m, auto& s) { m.readIntoCache(0x10, 8, s); }},
        {"load", false, [](auto& m, auto& s) { m.load(s); }},
        {"write", true, [&](auto& m, auto& s) { m.writeDirect(0x400, 2, data, s, kHost); }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openWhileSimulated(c.writing));
        const std::uint32_t state = memory_->getState();
        tStatus2 status;
        c.operation(*memory_, status);
        expectReport(status, -50004, kFile, 430);
        EXPECT_EQ(memory_->getState(), state);
        EXPECT_EQ(board_->chip.transactions(), 0u);
        tStatus2 port;
        EXPECT_NE(board_->helper->reserveSPIPort(0, 0, port), nullptr) << "port 0 stays free";
        board_->helper->releasePort(0, port);
        EXPECT_EQ(port.getCode(), 0);
    }
}

}  // namespace
}  // namespace qxtest
