// The digital lines of the virtual KDX3 board at register level: what the pins show for each
// direction, static output, correlated-output ownership and external level; the correlated-output
// engine's words on the pins per update; the lines the DI block samples into its FIFO at each sample
// clock and the way stream circuit 5 and DMA channel 5 carry them to host memory; change detection's
// status, sources and latched lines.
#include "support/tAIHostStream.h"
#include "support/tBenchTest.h"

#include <qx/bench/clock.h>
#include <qx/hw/tVirtualKDX3Board.h>
#include <qx/wep/wepMemory.h>

#include <cstdint>
#include <vector>

namespace qxtest {
namespace {

using qxhw::tDigitalLines;
using qxhw::tKDX3Group;
using qxhw::tOutputTimer;

// Offsets in the KDX3 window.
constexpr std::uint64_t kDI = 0x530;
constexpr std::uint64_t kDO = 0x4AC;
constexpr std::uint64_t kStaticInput = kDI + 0x00;
constexpr std::uint64_t kDIMode = kDI + 0x04;
constexpr std::uint64_t kDIFifoData = kDI + 0x08;
constexpr std::uint64_t kDIMaskEnable = kDI + 0x08;
constexpr std::uint64_t kChangeStatus = kDI + 0x10;
constexpr std::uint64_t kRising = kDI + 0x10;
constexpr std::uint64_t kLatchedPort = kDI + 0x14;
constexpr std::uint64_t kFalling = kDI + 0x14;
constexpr std::uint64_t kLatchedPFI = kDI + 0x18;
constexpr std::uint64_t kPFIEnables = kDI + 0x18;
constexpr std::uint64_t kChangeIRQ = kDI + 0x24;
constexpr std::uint64_t kDITimer = kDI + 0x30;
constexpr std::uint64_t kStaticOutput = kDO + 0x04;
constexpr std::uint64_t kDirection = kDO + 0x08;
constexpr std::uint64_t kCDOFifo = kDO + 0x0C;
constexpr std::uint64_t kDOMaskEnable = kDO + 0x10;
constexpr std::uint64_t kDirectData = kDO + 0x1C;
constexpr std::uint64_t kDOTimer = kDO + 0x34;

constexpr std::uint32_t kInterval = 50;  // ticks per DI sample clock or DO update
constexpr std::uint64_t kPeriod = kInterval * tOutputTimer::kDefaultTickNanoseconds;

class tDigitalLinesTest : public tBenchTest {
protected:
    void write32(std::uint64_t offset, std::uint32_t value) { nQXWEP100_memoryWrite32(board_.kdx3(offset), value); }
    std::uint32_t read32(std::uint64_t offset) { return nQXWEP100_memoryRead32(board_.kdx3(offset)); }
    std::uint16_t read16(std::uint64_t offset) { return nQXWEP100_memoryRead16(board_.kdx3(offset)); }
    bool pending(std::uint32_t source) { return board_.interrupts().pending(tKDX3Group::kDI, source); }

    // The DI in-timer running continuously, a sample clock every kInterval ticks.
    void startSampling() {
        write32(kDITimer + 0x10, kInterval - 1);
        write32(kDITimer + 0x00, 0x100);
        write32(kDITimer + 0x00, 0x1);
    }
    // The DO out-timer taking one CDO FIFO word per update, for ever.
    void startUpdates() {
        write32(kDOTimer + 0x20, tOutputTimer::kFIFOFeeds);
        write32(kDOTimer + 0x08, kInterval - 1);
        write32(kDOTimer + 0x00, 0x05400000);
        write32(kDOTimer + 0x00, tOutputTimer::kStart);
    }
    void clocks(std::uint64_t n) { qxbench::advanceClock(n * kPeriod); }

    qxhw::tVirtualKDX3Board board_;
};

// Each pin shows the DO block's output where the direction makes it an output, else the external
// level; the output is the correlated word on the lines correlated output owns, else the static value.
TEST_F(tDigitalLinesTest, PinsFollowDirectionOutputsAndExternalLevels) {
    struct tCase {
        const char* name;
        std::uint32_t direction, staticOutput, doMask, directWord, external, pins;
    } const cases[] = {
        {"all inputs", 0, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0x12345678, 0x12345678},
        {"all static outputs", 0xFFFFFFFF, 0xCAFEF00D, 0, 0x0, 0x12345678, 0xCAFEF00D},
        {"low half outputs", 0x0000FFFF, 0xAAAAAAAA, 0, 0x0, 0x55555555, 0x5555AAAA},
        {"correlated lines take the word", 0xFFFFFFFF, 0x000000FF, 0x0000FF00, 0x0000AB00, 0, 0x0000ABFF},
        {"correlated but not outputs", 0x000000FF, 0x0, 0x0000FF00, 0x0000FF00, 0x00001200, 0x00001200},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        write32(kDOMaskEnable, c.doMask);
        write32(kDirectData, c.directWord);
        write32(kDOTimer + 0x00, tOutputTimer::kSoftwareUpdate);
        write32(kStaticOutput, c.staticOutput);
        write32(kDirection, c.direction);
        board_.lines().driveLines(0xFFFFFFFF, c.external);
        EXPECT_EQ(read32(kStaticInput), c.pins);
        EXPECT_EQ(board_.lines().pins(), c.pins);
    }
}

// Lines of the DO mask enable register take one CDO FIFO word per update; the others keep the static
// value, and every word also reaches the port's history.
TEST_F(tDigitalLinesTest, CorrelatedLinesTakeOneFifoWordPerUpdate) {
    write32(kStaticOutput, 0xF0000000);
    write32(kDOMaskEnable, 0x0000FFFF);
    write32(kDirection, 0xF000FFFF);
    for (std::uint32_t word : {0x1111u, 0x2222u, 0xFFFF3333u}) write32(kCDOFifo, word);
    board_.lines().clearPinHistory();
    startUpdates();
    clocks(4);  // the fourth update finds the FIFO empty: the lines keep the last word
    EXPECT_EQ(board_.lines().pinHistory(), (std::vector<std::uint32_t>{0xF0001111, 0xF0002222, 0xF0003333}));
    EXPECT_EQ(read32(kStaticInput), 0xF0003333u);
    EXPECT_EQ(board_.doPort().history(), (std::vector<std::uint32_t>{0x1111, 0x2222, 0xFFFF3333}));
}

// A direct data word only waits in its register: the next update the FIFO does not feed drives it,
// whether a software update strobe or the out-timer's own; a FIFO-fed update takes the FIFO's word.
TEST_F(tDigitalLinesTest, ADirectDataWordIsDrivenAtTheNextUpdate) {
    write32(kDOMaskEnable, 0x000000FF);
    write32(kDirection, 0x000000FF);
    board_.lines().clearPinHistory();
    write32(kDirectData, 0x000000A5);
    EXPECT_EQ(read32(kStaticInput), 0u) << "a written word waits for an update";
    write32(kDOTimer + 0x00, tOutputTimer::kSoftwareUpdate);
    EXPECT_EQ(read32(kStaticInput), 0xA5u);

    write32(kDirectData, 0x0000003C);
    write32(kDOTimer + 0x08, kInterval - 1);
    write32(kDOTimer + 0x00, 0x05400000);
    write32(kDOTimer + 0x00, tOutputTimer::kStart);
    EXPECT_EQ(read32(kStaticInput), 0xA5u);
    clocks(1);
    EXPECT_EQ(read32(kStaticInput), 0x3Cu);
    EXPECT_EQ(board_.lines().pinHistory(), (std::vector<std::uint32_t>{0xA5, 0x3C}));

    write32(kCDOFifo, 0x0000005A);
    write32(kDOTimer + 0x20, tOutputTimer::kFIFOFeeds);
    clocks(1);
    EXPECT_EQ(read32(kStaticInput), 0x5Au);
}

// At each DI sample clock the lines of the DI mask enable register go into the DI FIFO, shifted down
// to the lane of the sample width the DI mode register selects.
TEST_F(tDigitalLinesTest, EachSampleClockSamplesTheMaskedLinesAtTheirWidthAndLane) {
    struct tCase {
        const char* name;
        std::uint32_t mode, mask;
        std::uint32_t expected[3];
        std::uint32_t bytes;
    } const cases[] = {
        {"four bytes", 2u << 14, 0xFFFFFFFF, {0x01020300, 0x01020301, 0x01020302}, 4},
        {"masked", 2u << 14, 0x000000F3, {0x00, 0x01, 0x02}, 4},
        {"two bytes, lane 1", (1u << 14) | (1u << 12), 0xFFFFFFFF, {0x0102, 0x0102, 0x0102}, 2},
        {"one byte, lane 1", 1u << 12, 0xFFFFFFFF, {0x03, 0x03, 0x03}, 1},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        nQXWEP100_memoryWrite16(board_.kdx3(kDITimer + 0x38), 0x11);  // stop, empty the FIFO
        write32(kDIMode, c.mode);
        write32(kDIMaskEnable, c.mask);
        board_.lines().driveLines(0xFFFFFFFF, 0x01020300);
        startSampling();
        for (std::uint32_t n = 0; n < 3; ++n) {
            board_.lines().driveLines(0xFF, 0x01020300 | n);
            clocks(1);
        }
        EXPECT_EQ(board_.diDataFifo().size(), 3u);
        EXPECT_EQ(board_.diDataFifo().sampleBytes(), c.bytes);
        for (std::uint32_t expected : c.expected) EXPECT_EQ(read32(kDIFifoData), expected);
    }
}

// Stream circuit 5 moves the DI FIFO through DMA channel 5 into host memory, in order.
TEST_F(tDigitalLinesTest, StreamCircuitFiveCarriesTheSamplesToHostMemory) {
    nQXHLOG100::tStatus2 status;
    write32(kDIMode, 2u << 14);
    write32(kDIMaskEnable, 0xFFFFFFFF);
    tAIHostStream stream(board_, qxhw::tVirtualKDX3Board::kDIStreamCircuit, 4 * 4, status);
    ASSERT_FALSE(status.isFatal());
    startSampling();
    for (std::uint32_t n = 0; n < 5; ++n) {
        board_.lines().driveLines(0xFFFFFFFF, 0xA0000000 | n);
        clocks(1);
    }
    // The credit covers four samples: the fifth waits in the FIFO.
    EXPECT_EQ(board_.dmaChannel(5).bytesWritten(), 16u);
    EXPECT_EQ(board_.dmaChannel(0).bytesWritten(), 0u);
    EXPECT_EQ(board_.diDataFifo().size(), 1u);
    for (std::uint32_t n = 0; n < 4; ++n) EXPECT_EQ(stream.sample32(n, status), 0xA0000000 | n);
}

// Enabled edges set status bit 0 and raise source 0; a further edge before the acknowledge sets bit 1
// and raises source 1; the latched registers keep the lines that changed until read.
TEST_F(tDigitalLinesTest, ChangeDetectionStatusSourcesAndLatches) {
    struct tStep {
        std::uint32_t port;     // external levels of the port
        std::uint16_t pfi;      // external levels of the PFI lines
        std::uint32_t ack;      // written to 0x24 after the levels (0: none)
        std::uint32_t status;   // change status afterwards
        bool source0, source1;  // pending afterwards
    };
    struct tCase {
        const char* name;
        std::uint32_t rising, falling, pfiEnables;
        std::vector<tStep> steps;
        std::uint32_t latchedPort;
        std::uint16_t latchedPFI;
    } const cases[] = {
        {"a rising edge", 0x1, 0, 0, {{0x1, 0, 0, 0x1, true, false}}, 0x1, 0},
        {"a disabled edge", 0x1, 0, 0, {{0x2, 0, 0, 0x0, false, false}}, 0x0, 0},
        {"a falling edge not enabled",
         0x1,
         0,
         0,
         {{0x1, 0, 1, 0, false, false}, {0x0, 0, 0, 0, false, false}},
         0x1,
         0},
        {"rising and falling", 0x1, 0x1, 0, {{0x1, 0, 1, 0, false, false}, {0x0, 0, 0, 0x1, true, false}}, 0x1, 0},
        {"a second edge before the acknowledge",
         0x3,
         0,
         0,
         {{0x1, 0, 0, 0x1, true, false}, {0x3, 0, 0, 0x3, true, true}},
         0x3,
         0},
        {"acknowledged between edges",
         0x3,
         0,
         0,
         {{0x1, 0, 1, 0x0, false, false}, {0x3, 0, 0, 0x1, true, false}},
         0x3,
         0},
        {"change error acknowledged alone",
         0x3,
         0,
         0,
         {{0x1, 0, 0, 0x1, true, false}, {0x3, 0, 2, 0x1, true, false}},
         0x3,
         0},
        {"a PFI rising edge", 0, 0, 0x0004, {{0, 0x4, 0, 0x1, true, false}}, 0, 0x4},
        {"a PFI falling edge",
         0,
         0,
         0x00040000,
         {{0, 0x4, 0, 0, false, false}, {0, 0x0, 0, 0x1, true, false}},
         0,
         0x4},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        board_.lines().driveLines(0xFFFFFFFF, 0);
        board_.lines().drivePFI(0xFFFF, 0);
        write32(kChangeIRQ, 0x3);
        (void)read32(kLatchedPort);
        (void)read16(kLatchedPFI);
        write32(kRising, c.rising);
        write32(kFalling, c.falling);
        write32(kPFIEnables, c.pfiEnables);
        for (const tStep& step : c.steps) {
            board_.lines().driveLines(0xFFFFFFFF, step.port);
            board_.lines().drivePFI(0xFFFF, step.pfi);
            if (step.ack != 0) write32(kChangeIRQ, step.ack);
            EXPECT_EQ(read32(kChangeStatus), step.status);
            EXPECT_EQ(pending(tDigitalLines::kChangeSource), step.source0);
            EXPECT_EQ(pending(tDigitalLines::kChangeErrorSource), step.source1);
        }
        EXPECT_EQ(read32(kLatchedPort), c.latchedPort);
        EXPECT_EQ(read16(kLatchedPFI), c.latchedPFI);
        EXPECT_EQ(read32(kLatchedPort), 0u);  // a read clears what it showed
        write32(kRising, 0);
        write32(kFalling, 0);
        write32(kPFIEnables, 0);
    }
}

// Edges the DO block drives on output lines are changes too.
TEST_F(tDigitalLinesTest, DrivenOutputEdgesAreChanges) {
    write32(kRising, 0x80);
    write32(kDirection, 0x80);
    EXPECT_EQ(read32(kChangeStatus), 0u);
    write32(kStaticOutput, 0x80);
    EXPECT_EQ(read32(kChangeStatus), tDigitalLines::kChanged);
    EXPECT_EQ(read32(kLatchedPort), 0x80u);
    EXPECT_TRUE(pending(tDigitalLines::kChangeSource));
}

}  // namespace
}  // namespace qxtest
