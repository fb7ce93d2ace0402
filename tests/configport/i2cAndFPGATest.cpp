// The helper's I2C master against a scripted I2C device on the port of the I2C role, and its FPGA
// loading into a load sink on the port of the FPGA role: the command words, the waits, the
// acknowledge, the time-outs and the ports they refuse.
#include "tConfigPortHelperTest.h"

#include <qx/bench/clock.h>
#include <qx/hw/fpgaLoadSink.h>
#include <qx/hw/scriptedI2CDevice.h>

#include <functional>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using tEvent = qxhw::tScriptedI2CDevice::tEvent;

constexpr std::uint32_t kI2CCommand = 0x530;
constexpr std::uint32_t kI2CStatus = 0x534;

// What the I2C master saw of one operation: the command words, and the status reads after each.
struct tI2CTraffic {
    // The two lists grow together: statusReads[i] counts the reads between commands[i] and the
    // next command.
    std::vector<std::uint32_t> commands;
    std::vector<std::uint32_t> statusReads;
    bool operator==(const tI2CTraffic&) const = default;
};
std::ostream& operator<<(std::ostream& out, const tI2CTraffic& t) {
    out << std::hex;
    for (std::size_t i = 0; i < t.commands.size(); ++i)
        out << " 0x" << t.commands[i] << " (" << std::dec << t.statusReads[i] << std::hex << " reads)";
    // The stream is left in decimal, so numbers printed after the traffic are not shown in hex.
    return out << std::dec;
}

class tI2CTest : public tConfigPortHelperTest {
protected:
    static constexpr std::uint8_t kPort = 2;

    // The device answers to address 0xA0 and is attached before the helper is built. Reserving the
    // port for I2C is part of the set-up, since without that role each operation is refused.
    tI2CTest() : device_(0xA0) {
        ports().attach(kPort, &device_);
        helper_ = buildClean();
        tStatus2 status;
        EXPECT_NE(helper_->reserveI2CPort(kPort, status), nullptr);
    }

    // Takes the log and reduces it to the master's two registers. A command write opens a new
    // entry and a status read counts for the latest one; the check for an empty list drops reads
    // made before the first command, where back() would have no element.
    tI2CTraffic traffic() {
        tI2CTraffic t;
        for (const tRegisterAccess& a : takeLog()) {
            if (a.kind == qxbench::tAccess::kWrite && a.offset == kI2CCommand) {
                t.commands.push_back(static_cast<std::uint32_t>(a.value));
                t.statusReads.push_back(0);
            } else if (a.kind == qxbench::tAccess::kRead && a.offset == kI2CStatus && !t.statusReads.empty()) {
                ++t.statusReads.back();
            }
        }
        return t;
    }

    qxhw::tScriptedI2CDevice device_;
    // Declared after the device, so the helper is destroyed while the device still exists.
    std::unique_ptr<tHelper> helper_;
};

// Each command is waited out: busy for the device's polls, then one read more that shows it done; a
// byte sent is then checked for its acknowledge with one further read.
TEST_F(tI2CTest, EachOperationSendsItsCommandWordsAndWaitsForEach) {
    struct tCase {
        const char* name;
        std::function<std::uint32_t(tHelper&, tStatus2&)> run;
        std::vector<std::uint32_t> commands;
        std::vector<std::uint32_t> waitedOut;  // per command: 1 = a received byte, 2 = a byte sent
        std::uint32_t result;
    };
    // The low byte of a command is the byte to send and the digit above it says how: 0xC with a
    // start before it, 0x8 plain, 0x9 as the last byte with a stop. 0x200 receives a byte with
    // more to follow, and 0x100 receives the last one and stops. A read sends the address twice,
    // as 0xA0 for the register number and as 0xA1 for the data.
    const tCase cases[] = {
        {"write 8 bits",
         [](tHelper& h, tStatus2& s) {
             h.i2cWrite8(kPort, 0xA0, 0x10, 0x5A, s);
             return 0u;
         },
         {0xCA0, 0x810, 0x95A},
         {2, 2, 2},
         0},
        {"write 16 bits",
         [](tHelper& h, tStatus2& s) {
             h.i2cWrite16(kPort, 0xA0, 0x20, 0x1234, s);
             return 0u;
         },
         {0xCA0, 0x820, 0x812, 0x934},
         {2, 2, 2, 2},
         0},
        {"read 8 bits",
         [](tHelper& h, tStatus2& s) { return std::uint32_t{h.i2cRead8(kPort, 0xA0, 0x30, s)}; },
         {0xCA0, 0x830, 0xCA1, 0x100},
         {2, 2, 2, 1},
         0x77},
        {"read 16 bits",
         [](tHelper& h, tStatus2& s) { return std::uint32_t{h.i2cRead16(kPort, 0xA0, 0x40, s)}; },
         {0xCA0, 0x840, 0xCA1, 0x200, 0x100},
         {2, 2, 2, 1, 1},
         0xABCD},
    };
    // Sixteen-bit values travel high byte first: 0xAB at 0x40 and 0xCD at 0x41 read as 0xABCD, and
    // writing 0x1234 puts 0x12 at 0x20 and 0x34 at 0x21.
    device_.registers()[0x30] = 0x77;
    device_.registers()[0x40] = 0xAB;
    device_.registers()[0x41] = 0xCD;
    for (std::uint32_t busy : {0u, 3u}) {
        device_.setBusyPolls(busy);
        for (const tCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", busy for " << busy << " polls");
            tStatus2 status;
            startLog();
            EXPECT_EQ(c.run(*helper_, status), c.result);
            EXPECT_EQ(reportOf(status), kClean);
            tI2CTraffic expected{c.commands, {}};
            // With three busy polls a sent byte costs 3 + 2 = 5 reads and a received one 3 + 1 =
            // 4; with none, 2 and 1.
            for (std::uint32_t reads : c.waitedOut) expected.statusReads.push_back(busy + reads);
            EXPECT_EQ(traffic(), expected);
        }
    }
    EXPECT_EQ(device_.registers()[0x10], 0x5A);
    EXPECT_EQ(device_.registers()[0x20], 0x12);
    EXPECT_EQ(device_.registers()[0x21], 0x34);
}

TEST_F(tI2CTest, ASixteenBitReadIsOneTransactionWithARepeatedStart) {
    device_.registers()[0x40] = 0xAB;
    device_.registers()[0x41] = 0xCD;
    tStatus2 status;
    EXPECT_EQ(helper_->i2cRead16(kPort, 0xA0, 0x40, status), 0xABCD);
    // The second start comes without a stop before it, so the bus is held between sending the
    // register number and reading the data. The only stop follows the last byte.
    const std::vector<tEvent> expected{
        {tEvent::kStart, 0},   {tEvent::kByte, 0xA0},    {tEvent::kByte, 0x40},    {tEvent::kStart, 0},
        {tEvent::kByte, 0xA1}, {tEvent::kReceive, 0xAB}, {tEvent::kReceive, 0xCD}, {tEvent::kStop, 0},
    };
    EXPECT_EQ(device_.events(), expected);
}

// A failure skips the operation's later steps, and the transfer still ends with a stop: after a
// byte without acknowledge the stop alone, after a master that stays busy the receive with a stop.
// The bus is free again, and the first error is the one reported.
TEST_F(tI2CTest, ABusyMasterTimesOutAndAMissingAcknowledgeIsReported) {
    qxbench::setWasteStep(1000000);  // 1 ms per poll: the second-long wait ends after a thousand polls
    struct tCase {
        const char* name;
        std::function<void(qxhw::tScriptedI2CDevice&)> script;
        tReport report;
        std::vector<tEvent> events;
        std::uint8_t result;  // the data register as the last receive left it
    };
    const tCase cases[] = {
        {"busy for good",
         [](qxhw::tScriptedI2CDevice& d) { d.setBusyPolls(qxhw::iPortDevice::kForever); },
         kPollingTimeout,
         {{tEvent::kStart, 0}, {tEvent::kByte, 0xA0}, {tEvent::kReceive, 0xFF}, {tEvent::kStop, 0}},
         0},
        {"no acknowledge",
         [](qxhw::tScriptedI2CDevice& d) { d.setAcknowledge(false); },
         helperReport(-50152, 184),
         {{tEvent::kStart, 0}, {tEvent::kByte, 0xA0}, {tEvent::kStop, 0}},
         0xFF},
    };
    // The device keeps its events across the cases, so each case compares only those added since
    // this mark.
    std::size_t seen = 0;
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.script(device_);
        tStatus2 status;
        startLog();
        EXPECT_EQ(helper_->i2cRead8(kPort, 0xA0, 0x30, status), c.result);
        EXPECT_EQ(reportOf(status), c.report);
        // Both failures come on the address byte, so the register number 0x30 is never sent. The
        // 0x100 that follows is the closing command which frees the bus.
        EXPECT_EQ(traffic().commands, (std::vector<std::uint32_t>{0xCA0, 0x100}));
        EXPECT_EQ(
            std::vector<tEvent>(device_.events().begin() + static_cast<std::ptrdiff_t>(seen), device_.events().end()),
            c.events);
        EXPECT_FALSE(device_.transferOpen());
        seen = device_.events().size();
        // Both faults are removed so that the next case, and the operations after the loop, start
        // with a working device.
        device_.setBusyPolls(0);
        device_.setAcknowledge(true);
    }
    // A device that answers to another address does not acknowledge either; every operation ends
    // its failed transfer.
    const std::function<void(tHelper&, tStatus2&)> others[] = {
        [](tHelper& h, tStatus2& s) { h.i2cWrite8(kPort, 0xA2, 0x10, 0x5A, s); },
        [](tHelper& h, tStatus2& s) { h.i2cWrite16(kPort, 0xA2, 0x10, 0x5A5A, s); },
        [](tHelper& h, tStatus2& s) { h.i2cRead16(kPort, 0xA2, 0x10, s); },
    };
    for (const auto& run : others) {
        tStatus2 status;
        startLog();
        run(*helper_, status);
        EXPECT_EQ(reportOf(status), helperReport(-50152, 184));
        // The address byte 0xA2 goes out, nothing acknowledges it, and no register or data byte
        // follows, whichever operation was asked for.
        EXPECT_EQ(traffic().commands, (std::vector<std::uint32_t>{0xCA2, 0x100}));
        EXPECT_FALSE(device_.transferOpen());
    }
}

TEST_F(tI2CTest, OnlyThePortOfTheI2CRoleServesTheMaster) {
    struct tCase {
        const char* name;
        std::function<void(tHelper&, std::uint32_t, tStatus2&)> run;
        std::uint32_t line;
    };
    const tCase cases[] = {
        {"write 8", [](tHelper& h, std::uint32_t p, tStatus2& s) { h.i2cWrite8(p, 0xA0, 0, 0, s); }, 760},
        {"write 16", [](tHelper& h, std::uint32_t p, tStatus2& s) { h.i2cWrite16(p, 0xA0, 0, 0, s); }, 791},
        {"read 8", [](tHelper& h, std::uint32_t p, tStatus2& s) { h.i2cRead8(p, 0xA0, 0, s); }, 826},
        {"read 16", [](tHelper& h, std::uint32_t p, tStatus2& s) { h.i2cRead16(p, 0xA0, 0, s); }, 865},
    };
    for (const tCase& c : cases) {
        // 0x102 is there for its low byte: cut to eight bits it would be 2, the very port that
        // holds the role. The full number has to be checked.
        for (std::uint32_t port : {3u, 8u, 0x102u}) {
            SCOPED_TRACE(::testing::Message() << c.name << " on port " << port);
            tStatus2 status;
            startLog();
            c.run(*helper_, port, status);
            EXPECT_EQ(reportOf(status), helperReport(-50150, c.line));
            // The refusal comes before any register is touched, so a wrong port cannot disturb the
            // bus.
            EXPECT_EQ(takeLog(), tAccessLog{});
        }
    }
    // Released, the port holds the role no longer.
    tStatus2 status;
    helper_->releasePort(kPort, status);
    // The same call worked while the port was reserved, so the refusal depends on the current role
    // and not on the port number.
    helper_->i2cWrite8(kPort, 0xA0, 0, 0, status);
    EXPECT_EQ(reportOf(status), helperReport(-50150, 760));
}

class tFPGALoadTest : public tConfigPortHelperTest {
protected:
    static constexpr std::uint8_t kPort = 1;

    // As with the I2C fixture, the sink is attached before the helper is built, and the port is
    // reserved for the FPGA role that loading requires.
    tFPGALoadTest() {
        ports().attach(kPort, &sink_);
        helper_ = buildClean();
        tStatus2 status;
        EXPECT_NE(helper_->reserveFPGAPort(kPort, status), nullptr);
    }

    qxhw::tFPGALoadSink sink_;
    std::unique_ptr<tHelper> helper_;
};

TEST_F(tFPGALoadTest, EveryByteOfTheImageReachesTheSinkInOrderAndTheLoadIsWaitedFor) {
    // Thirteen bytes are deliberately no multiple of eight: one full word and a second with five
    // bytes.
    const std::vector<std::uint8_t> image{0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76,
                                          0x87, 0x98, 0xA9, 0xBA, 0xCB, 0xDC};
    sink_.setDonePolls(3);
    tStatus2 status;
    startLog();
    for (std::size_t i = 0; i < image.size(); i += 8) {
        std::uint64_t word = 0;
        // The first byte goes into the lowest bits, so 0x10 ends up at the right of
        // 0x8776655443322110. The bound on i + b stops at the end of the image and leaves the top
        // three bytes of the last word zero.
        for (std::size_t b = 0; b < 8 && i + b < image.size(); ++b) word |= std::uint64_t{image[i + b]} << (8 * b);
        helper_->writeFPGAData(kPort, word, status);
    }
    // The length is given in bytes, 13 and not 16, which is how the three padding bytes stay out
    // of the image the sink reports.
    helper_->startFPGALoad(kPort, 1, static_cast<std::uint32_t>(image.size()), status);
    EXPECT_EQ(reportOf(status), kClean);
    const tAccessLog expected{
        W64(0x460, 0x8776655443322110),
        W64(0x460, 0x000000DCCBBAA998),
        W(0x444, 1),
        W(0x458, 13),
        W(0x440, 1),
        R(0x448, 0),
        R(0x448, 0),
        R(0x448, 0),
        R(0x448, 4),
    };
    EXPECT_EQ(takeLog(), expected);
    EXPECT_EQ(sink_.image(), image);
    EXPECT_TRUE(sink_.serial());
    // Of the four polls logged, three read 0 and only the last shows the load done.
    EXPECT_EQ(sink_.donePollsSeen(), 1u);
}

TEST_F(tFPGALoadTest, ALoadThatNeverEndsTimesOutAndOnlyTheFPGAPortLoads) {
    // Each poll advances the clock by 1 ms, so the time-out is reached after a bounded number of
    // polls instead of a real wait.
    qxbench::setWasteStep(1000000);
    sink_.setDonePolls(qxhw::iPortDevice::kForever);
    tStatus2 status;
    helper_->writeFPGAData(kPort, 0x1122334455667788, status);
    helper_->startFPGALoad(kPort, 0, 8, status);
    EXPECT_EQ(reportOf(status), kPollingTimeout);
    EXPECT_FALSE(sink_.serial());

    for (std::uint8_t port : {0, 2, 8}) {
        SCOPED_TRACE(int(port));
        startLog();
        tStatus2 refused;
        helper_->writeFPGAData(port, 1, refused);
        EXPECT_EQ(reportOf(refused), helperReport(-50150, 942));
        // The first refusal must be cleared, or its report would still be in the status when the
        // second call is checked.
        refused.clear();
        helper_->startFPGALoad(port, 0, 8, refused);
        EXPECT_EQ(reportOf(refused), helperReport(-50150, 916));
        EXPECT_EQ(takeLog(), tAccessLog{});
    }
}

}  // namespace
}  // namespace qxtest
