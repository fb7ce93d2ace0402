// The virtual bridge's configuration ports as a device on a port meets them, driven by hand through
// the kernel layer: the port state handed to the device, which windows the bridge takes, an empty
// port, the framing an I2C device holds the bus to, and the reboot register.
#include "support/tBenchTest.h"

#include <qx/hw/bridgeReboot.h>
#include <qx/hw/configAccessPath.h>
#include <qx/hw/configPortBlock.h>
#include <qx/hw/configPorts.h>
#include <qx/hw/scriptedI2CDevice.h>
#include <qx/wep/wepMemory.h>

#include <string>
#include <vector>

namespace qxtest {
namespace {

// Records what reaches it and answers reads with the address.
class tRecordingDevice : public qxhw::iPortDevice {
public:
    std::uint64_t windowRead(const qxhw::tPortState& port, std::uint32_t address, std::uint8_t) override {
        seen.push_back(port);
        addresses.push_back(address);
        return address;
    }
    void windowWrite(const qxhw::tPortState& port, std::uint32_t address, std::uint8_t, std::uint64_t) override {
        seen.push_back(port);
        addresses.push_back(address);
    }
    std::vector<qxhw::tPortState> seen;
    std::vector<std::uint32_t> addresses;
};

class tVirtualPortsTest : public tBenchTest {
protected:
    tVirtualPortsTest() : bar_(0x20000, "BAR 0"), block_(bar_), ports_(bar_), reboot_(bar_) {}

    void write32(std::uint32_t offset, std::uint32_t value) {
        nQXWEP100_memoryWrite32(static_cast<char*>(bar_.base()) + offset, value);
    }
    std::uint32_t read32(std::uint32_t offset) {
        return nQXWEP100_memoryRead32(static_cast<char*>(bar_.base()) + offset);
    }

    qxbench::tRegisterFile bar_;
    qxhw::tConfigPortBlock block_;
    qxhw::tConfigPorts ports_;
    qxhw::tBridgeReboot reboot_;
};

TEST_F(tVirtualPortsTest, ADeviceSeesItsPortsModeAndSettingsAndTheTargetedAddress) {
    tRecordingDevice device;
    ports_.attach(1, &device);
    write32(0xC4, 0x8088);  // 256 bytes at 0x8000
    write32(0xE4, 0x2200);
    EXPECT_EQ(read32(0xC4), 0x8088u);
    EXPECT_EQ(read32(0x8010), 0x2210u);
    write32(0x514, 0xFFFFFF44);  // port 1 to SPI mode
    write32(0x594, 0x12345678);
    nQXWEP100_memoryWrite8(static_cast<char*>(bar_.base()) + 0x80FF, 1);
    ASSERT_EQ(device.seen.size(), 2u);
    EXPECT_EQ(device.addresses, (std::vector<std::uint32_t>{0x2210, 0x22FF}));
    EXPECT_TRUE(device.seen[0].inMode(qxhw::tPortMode::kFPGALoading));
    EXPECT_TRUE(device.seen[1].inMode(qxhw::tPortMode::kSPI));
    EXPECT_EQ(device.seen[1].port, 1u);
    EXPECT_EQ(device.seen[1].settings[0], 0xBEBD1480u);
    EXPECT_EQ(device.seen[1].settings[1], 0x12345678u);
    // Past the window's end the BAR is plain space again.
    nQXWEP100_memoryRead8(static_cast<char*>(bar_.base()) + 0x8100);
    EXPECT_EQ(device.seen.size(), 2u);
}

TEST_F(tVirtualPortsTest, TheBridgeTakesOnlyWindowsInsideItsBARSpace) {
    struct tCase {
        std::uint32_t written;
        bool taken;
    };
    const tCase cases[] = {
        {0x1FF88, true},                           // the BAR's last 256 bytes
        {0x1FF89, false},                          // 512 bytes from there run past the BAR
        {0x10090, true},                           // 64 KB up to the BAR's end
        {0x00005008, false},                       // not enabled
        {0xFFFFFF88, false}, {0x0000509F, false},  // 2^31 bytes
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.written);
        write32(0xC0, c.written);
        EXPECT_EQ(read32(0xC0), c.taken ? c.written : c.written & ~0x80u);
        EXPECT_EQ(ports_.windowEnabled(0), c.taken);
    }
}

TEST_F(tVirtualPortsTest, AnEmptyPortAnswersAsNothingConnected) {
    write32(0xC8, 0x9088);
    EXPECT_EQ(read32(0x9000), 0xFFFFFFFFu);
    EXPECT_EQ(ports_.windowTransfers(), 0u);
    // The I2C role on port 2 with nothing attached: no acknowledge, 0xFF received, never busy. After
    // the byte nobody acknowledged a receive with a stop is the stop alone.
    write32(0x510, 0x20100);
    write32(0x514, 0xFFFFF314);
    write32(0x530, 0xCA0);
    EXPECT_EQ(read32(0x534), 0u);  // not acknowledged, not busy
    write32(0x530, 0x100);
    EXPECT_EQ(read32(0x534), 0u);
    write32(0x530, 0x100);
    EXPECT_EQ(read32(0x534), 0xFFu);
}

// An I2C device holds the bus to its framing: a transfer opens with a START and ends with a STOP,
// also one cut short by a NAK, after which only the STOP may come; one still open when the device
// goes is reported too. Commands: 0xCA0 start and send 0xA0 (0xCA2: an address nobody answers), 0x810
// send 0x10, 0x95A send 0x5A and stop, 0x100 receive and stop (the stop alone after a NAK).
TEST_F(tVirtualPortsTest, AnI2CDeviceHoldsTheBusToItsFraming) {
    write32(0x510, 0x20100);
    write32(0x514, 0xFFFFF314);
    struct tCase {
        const char* name;
        std::vector<std::uint32_t> commands;
        std::vector<const char*> failures;
    };
    const tCase cases[] = {
        {"a whole write", {0xCA0, 0x810, 0x95A}, {}},
        {"a NAK, then the stop", {0xCA2, 0x100}, {}},
        {"a byte with no START", {0x810}, {"0x10 outside a transfer"}},
        {"a byte after a NAK", {0xCA2, 0x810, 0x100}, {"0x10 after a NAK"}},
        {"a START after a NAK", {0xCA2, 0xCA0, 0x95A}, {"a START after a NAK without a STOP"}},
        {"a STOP with no transfer",
         {0xCA0, 0x95A, 0x95A},
         {"0x5A outside a transfer", "a STOP with no transfer open"}},
        {"left open", {0xCA0, 0x810}, {"left open"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            qxhw::tScriptedI2CDevice device(0xA0);
            ports_.attach(2, &device);
            for (std::uint32_t command : c.commands) write32(0x530, command);
            ports_.detach(2);
        }
        const auto failures = qxbench::takeFailures();
        ASSERT_EQ(failures.size(), c.failures.size());
        for (std::size_t i = 0; i < failures.size(); ++i)
            EXPECT_NE(failures[i].find(c.failures[i]), std::string::npos) << failures[i];
    }
}

TEST_F(tVirtualPortsTest, TheRebootRegisterAnswersAfterItsPolls) {
    reboot_.setAnswer(3, 2);
    reboot_.setState(2);
    EXPECT_EQ(read32(0x58), 2u);
    write32(0x58, 0);
    EXPECT_EQ(read32(0x58), 0u);
    write32(0x58, 1);
    EXPECT_EQ(read32(0x58), 0u);
    EXPECT_EQ(read32(0x58), 0u);
    EXPECT_EQ(read32(0x58), 3u);
    EXPECT_EQ(reboot_.rebootsStarted(), 1u);
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// The indirect configuration path without the read-agent mutex: a read goes (completing at a poll of
// the data register, which then answers it), a write is a recorded failure.
TEST_F(tVirtualPortsTest, TheIndirectPathTakesAReadWithoutTheMutexButNoWrite) {
    qxhw::tConfigAccessPath path(bar_);
    path.setRemoteRegister(2, 0, 0xF3);
    path.setCompletionPolls(1);
    write32(0x688, 0x202);
    EXPECT_EQ(read32(0x68C), 0u);
    EXPECT_EQ(read32(0x68C), 0xF3u);
    EXPECT_EQ(read32(0x688), 0x206u);
    EXPECT_TRUE(qxbench::takeFailures().empty());
    write32(0x68C, 5);
    write32(0x688, 0x201);
    const auto failures = qxbench::takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("without the read-agent mutex"), std::string::npos);
}

}  // namespace
}  // namespace qxtest
