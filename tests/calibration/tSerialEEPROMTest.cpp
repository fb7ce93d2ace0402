// The virtual serial EEPROM on its own, driven by hand through port 0's registers and window: the
// transactions it takes as the driver programs them, the write-enable latch, the busy time, and the
// programmings it refuses.
#include "support/tBenchTest.h"

#include <qx/hw/configPortBlock.h>
#include <qx/hw/configPorts.h>
#include <qx/hw/serialEEPROM.h>
#include <qx/wep/wepMemory.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qxtest {
namespace {

// Port 0's registers in BAR 0, its window (256 bytes at 0x8000) and target.
constexpr std::uint32_t kBusSettings = 0x580;
constexpr std::uint32_t kReadMode = 0x584;
constexpr std::uint32_t kWriteMode = 0x588;
constexpr std::uint32_t kPrefix = 0x58C;
constexpr std::uint32_t kWindow = 0x8000;
// The programming the driver uses.
constexpr std::uint32_t kBusValue = 0x0507440D;
constexpr std::uint32_t kDataRead = 0x8310C508;
constexpr std::uint32_t kStatusRead = 0x0000C808;
constexpr std::uint32_t kWriteNoAddress = 0x0800C008;
constexpr std::uint32_t kWriteAddressed = 0x0810C008;

// The fixture puts one chip on port 0 and programs the bus settings once. Each test then chooses a
// mode with reading() or writing() before it touches the window, because the window access itself
// is what makes the chip act.
class tSerialEEPROMTest : public tBenchTest {
protected:
    tSerialEEPROMTest() : bar_(0x20000, "BAR 0"), block_(bar_), ports_(bar_) {
        ports_.attach(0, &chip_);
        // The low digits give the window size as a power of two: 1 << 11 = 2048. Offset 0x7FF is
        // therefore the last byte, and a target of 0x800 already lies past the end.
        write32(0xC0, kWindow | 0x80 | 11);  // 2048 bytes
        write32(kBusSettings, kBusValue);
    }
    // chip_ is declared after ports_ and so is destroyed first. Detaching it here keeps the ports
    // from holding a pointer to a dead device.
    ~tSerialEEPROMTest() override { ports_.detach(0); }

    void write32(std::uint32_t offset, std::uint32_t value) {
        nQXWEP100_memoryWrite32(static_cast<char*>(bar_.base()) + offset, value);
    }
    std::uint8_t read8(std::uint32_t offset) {
        return nQXWEP100_memoryRead8(static_cast<char*>(bar_.base()) + kWindow + offset);
    }
    void write8(std::uint32_t offset, std::uint8_t value) {
        nQXWEP100_memoryWrite8(static_cast<char*>(bar_.base()) + kWindow + offset, value);
    }
    // For window reads, bits 16 to 23 of the prefix carry the command, here 3 for a data read. The
    // address comes from the target register plus the window offset.
    void reading() {
        write32(kReadMode, kDataRead);
        write32(kPrefix, 0x00030000);
    }
    // The prefix holds two commands at once: 5 in bits 16 to 23 makes window reads return the
    // status, and the low byte is the command that window writes send. A test can thus start a
    // write and poll for its end without programming anything in between.
    void writing(std::uint8_t command, std::uint32_t mode) {
        write32(kReadMode, kStatusRead);
        write32(kWriteMode, mode);
        write32(kPrefix, 0x00050000 | command);
    }
    // Two transactions in a fixed order: the write enable sets the latch, and the addressed write
    // uses it up. Without the first, the chip refuses the second.
    void writeByte(std::uint32_t address, std::uint8_t value) {
        writing(qxhw::tSerialEEPROM::kWriteEnable, kWriteNoAddress);
        // Only the store matters here. It sends the write enable, which takes no address, so
        // offset and value are both zero.
        write8(0, 0);
        writing(qxhw::tSerialEEPROM::kWrite, kWriteAddressed);
        write8(address, value);
    }
    // Status reads until the busy bit is clear, at most limit.
    std::uint32_t pollsWhileBusy(std::uint32_t limit) {
        // The count leaves out the read that finds the bit clear: with three busy polls the chip
        // is read four times and 3 is returned. At the limit the loop stops without a further
        // read, so a chip that stays busy returns the limit itself.
        std::uint32_t polls = 0;
        while (polls < limit && (read8(0) & qxhw::tSerialEEPROM::kBusy) != 0) ++polls;
        return polls;
    }

    qxbench::tRegisterFile bar_;
    qxhw::tConfigPortBlock block_;
    qxhw::tConfigPorts ports_;
    qxhw::tSerialEEPROM chip_;
};

TEST_F(tSerialEEPROMTest, ReadsTheByteAtTargetPlusOffset) {
    chip_.bytes()[0x105] = 0x5A;
    chip_.bytes()[0x7FF] = 0xA5;
    reading();
    // The target and the window offset add up: 0x100 + 5 = 0x105.
    write32(0xE0, 0x100);
    EXPECT_EQ(read8(5), 0x5A);
    write32(0xE0, 0);
    EXPECT_EQ(read8(0x7FF), 0xA5);
    // Two byte reads make two transactions; the register writes in between are not counted.
    EXPECT_EQ(chip_.transactions(), 2u);
}

TEST_F(tSerialEEPROMTest, AWriteNeedsTheLatchAndKeepsTheChipBusyForTheSetPolls) {
    chip_.setBusyPolls(3);
    writeByte(0x123, 0x42);
    EXPECT_EQ(chip_.bytes()[0x123], 0x42);
    // This touches registers only, so nothing is sent to the chip yet. It points window reads at
    // the status and leaves the write command armed for the store to 0x124 below.
    writing(qxhw::tSerialEEPROM::kWrite, kWriteAddressed);
    EXPECT_EQ(pollsWhileBusy(10), 3u);
    // The write cleared the latch: a second write without a write enable is refused.
    write8(0x124, 0x43);
    // The refused write must leave the byte at the 0xFF it held before.
    EXPECT_EQ(chip_.bytes()[0x124], 0xFF);
    const auto failures = qxbench::takeFailures();
    // An assertion rather than an expectation, since failures[0] below does not exist when the
    // list is empty.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("without write enable"), std::string::npos) << failures[0];
}

TEST_F(tSerialEEPROMTest, StaysBusyForEverWhenSoSet) {
    chip_.setBusyPolls(qxhw::iPortDevice::kForever);
    writeByte(0x10, 1);
    writing(qxhw::tSerialEEPROM::kWrite, kWriteAddressed);
    EXPECT_EQ(pollsWhileBusy(1000), 1000u);
}

TEST_F(tSerialEEPROMTest, AProgrammingItDoesNotKnowIsARecordedFailure) {
    // Each row spoils one thing in an otherwise valid programming. The isRead field selects the
    // window access that sets it off.
    struct tCase {
        const char* name;
        std::uint32_t bus, readMode, writeMode, prefix;
        bool isRead;
        std::uint32_t address;
    };
    const tCase cases[] = {
        {"other bus settings", 0x0507440C, kDataRead, kWriteNoAddress, 0x00030000, true, 0},
        {"unknown read command", kBusValue, kDataRead, kWriteNoAddress, 0x000B0000, true, 0},
        {"status command in the data format", kBusValue, kDataRead, kWriteNoAddress, 0x00050000, true, 0},
        {"write enable with an address", kBusValue, kStatusRead, kWriteAddressed, 0x00050006, false, 0},
        {"write without an address", kBusValue, kStatusRead, kWriteNoAddress, 0x00050002, false, 0},
        {"byte address past the end", kBusValue, kDataRead, kWriteNoAddress, 0x00030000, true, 0x800},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All five registers are written for every row, so nothing left by the row before can
        // cause or hide a refusal.
        write32(kBusSettings, c.bus);
        write32(kReadMode, c.readMode);
        write32(kWriteMode, c.writeMode);
        write32(kPrefix, c.prefix);
        write32(0xE0, c.address);
        const std::vector<std::uint8_t> before = chip_.bytes();
        if (c.isRead) read8(0);
        else write8(0, 0x77);
        // Exactly one per row also shows that taking the failures empties the list, as otherwise
        // the second row would count two.
        EXPECT_EQ(qxbench::takeFailures().size(), 1u);
        EXPECT_EQ(chip_.bytes(), before);
    }
}

}  // namespace
}  // namespace qxtest
