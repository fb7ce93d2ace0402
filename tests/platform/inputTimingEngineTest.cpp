// The analog-input timing engine of the virtual KDX3 board on the hand clock: what its commands,
// counters and resets do, what each sample clock puts in the data FIFO, and which sources it raises.
#include "support/tBenchTest.h"

#include <qx/bench/clock.h>
#include <qx/hw/tVirtualKDX3Board.h>
#include <qx/wep/wepMemory.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using qxhw::tInputTimer;
using qxhw::tKDX3Group;

// Offsets in the KDX3 window: the analog-input block and its in-timer.
constexpr std::uint64_t kAI = 0x270;
constexpr std::uint64_t kConfigEntry = kAI + 0x1E;
constexpr std::uint64_t kData = kAI + 0x08;
constexpr std::uint64_t kDataMode = kAI + 0x28;
constexpr std::uint64_t kTimer = kAI + 0x40;
constexpr std::uint64_t kCommand = kTimer + 0x00;
constexpr std::uint64_t kStatus1 = kTimer + 0x00;
constexpr std::uint64_t kMode1 = kTimer + 0x04;
constexpr std::uint64_t kSCSave = kTimer + 0x0C;
constexpr std::uint64_t kSILoadB = kTimer + 0x10;
constexpr std::uint64_t kSCLoadA = kTimer + 0x14;
constexpr std::uint64_t kSCLoadB = kTimer + 0x18;
constexpr std::uint64_t kPreWait = kTimer + 0x18;
constexpr std::uint64_t kReset = kTimer + 0x38;

// Mode_1 as the in-timer helper programs it for each kind of run.
constexpr std::uint32_t kFiniteOneShot = 1u << 16;
constexpr std::uint32_t kContinuous = (1u << 17) | (1u << 16);
constexpr std::uint32_t kPreStart = (1u << 16) | (1u << 13) | 0x6;

constexpr std::uint32_t kInterval = 100;  // ticks per sample clock
constexpr std::uint64_t kPeriod = kInterval * tInputTimer::kDefaultTickNanoseconds;

constexpr std::uint32_t kFifoEmpty = 1u << 12;

class tInputTimingEngine : public tBenchTest {
protected:
    void write32(std::uint64_t offset, std::uint32_t value) { nQXWEP100_memoryWrite32(board_.kdx3(offset), value); }
    void write16(std::uint64_t offset, std::uint16_t value) { nQXWEP100_memoryWrite16(board_.kdx3(offset), value); }
    std::uint32_t read32(std::uint64_t offset) { return nQXWEP100_memoryRead32(board_.kdx3(offset)); }
    std::uint16_t read16(std::uint64_t offset) { return nQXWEP100_memoryRead16(board_.kdx3(offset)); }

    // The channel list as the front ends push it, taken as the program.
    void program(const std::vector<std::uint16_t>& entries) {
        for (std::uint16_t entry : entries) write16(kConfigEntry, entry);
        write32(kCommand, tInputTimer::kTakeProgram);
    }
    // Loads and arms as the in-timer helper does; SC counts `count` samples per terminal count.
    void loadAndArm(std::uint32_t mode1, std::uint32_t count, std::uint32_t preStart = 0) {
        write32(kMode1, mode1);
        write32(kSILoadB, kInterval - 1);
        write32(kSCLoadA, count - 1);
        write32(kSCLoadB, preStart - 1);
        write32(kCommand, tInputTimer::kLoadSC);
        write32(kCommand, 0x540);
    }
    void clocks(std::uint64_t n) { qxbench::advanceClock(n * kPeriod); }
    bool pending(std::uint32_t source) { return board_.interrupts().pending(tKDX3Group::kAI, source); }
    // Acknowledges the sources the engine raised so far (the first interrupt register's bits).
    void acknowledgeAll() { write32(kTimer + 0x2C, 0xFFC00000); }

    std::vector<std::uint32_t> drain32() {
        std::vector<std::uint32_t> words;
        while ((read32(kStatus1) & kFifoEmpty) == 0) words.push_back(read32(kData));
        return words;
    }
    static std::vector<std::uint32_t> scans(const std::vector<std::uint16_t>& entries, std::uint64_t first,
                                            std::uint64_t count) {
        std::vector<std::uint32_t> words;
        for (std::uint64_t n = first; n < first + count; ++n)
            for (std::uint16_t entry : entries) words.push_back(tInputTimer::defaultSample(entry, n));
        return words;
    }

    qxhw::tVirtualKDX3Board board_;
};

// A finite scan of S clocks of a three-channel list: the FIFO fills scan by scan in list order, the
// terminal count comes at the S-th clock and the engine stops there; every way to start works.
TEST_F(tInputTimingEngine, FiniteScanFillsTheFifoInOrderAndStopsAtTerminalCount) {
    const std::vector<std::uint16_t> list = {0x2003, 0x0000, 0x1007};
    constexpr std::uint32_t kS = 5;
    struct tCase {
        const char* name;
        std::uint32_t command;  // 0: the trigger edge
    };
    for (const tCase c :
         {tCase{"command 1", 1}, tCase{"0x10000", 0x10000}, tCase{"0x40000", 0x40000}, tCase{"trigger edge", 0}}) {
        SCOPED_TRACE(c.name);
        qxbench::resetClock();
        write16(kReset, tInputTimer::kResetAll | tInputTimer::kClearDataFifo);
        acknowledgeAll();
        program(list);
        loadAndArm(kFiniteOneShot, kS);
        EXPECT_FALSE(board_.aiTimer().running());
        if (c.command != 0) write32(kCommand, c.command);
        else board_.aiTimer().triggerStart();
        EXPECT_TRUE(board_.aiTimer().running());
        EXPECT_TRUE(pending(tInputTimer::kStartSource));
        EXPECT_EQ(read32(kStatus1) & kFifoEmpty, kFifoEmpty);

        qxbench::advanceClock(kPeriod - 1);
        EXPECT_EQ(board_.aiDataFifo().size(), 0u) << "no clock before one interval";
        qxbench::advanceClock(1);
        EXPECT_EQ(board_.aiDataFifo().size(), 3u);
        EXPECT_TRUE(pending(tInputTimer::kEndOfScanSource));
        clocks(kS - 2);
        EXPECT_EQ(read32(kSCSave), 0u);
        EXPECT_FALSE(pending(tInputTimer::kTerminalCountSource));
        clocks(1);
        EXPECT_TRUE(pending(tInputTimer::kTerminalCountSource));
        EXPECT_FALSE(board_.aiTimer().running());
        clocks(3);
        EXPECT_EQ(board_.aiTimer().sampleClocks(), kS);
        EXPECT_EQ(drain32(), scans(list, 0, kS));
        EXPECT_EQ(read32(kStatus1) & kFifoEmpty, kFifoEmpty);
        EXPECT_EQ(board_.aiDataFifo().emptyReads(), 0u);
    }
}

// The 16-bit data register hands out the low half of each sample: the low 12 bits of the sample
// index above the channel.
TEST_F(tInputTimingEngine, SixteenBitReadsTakeTheLowHalfOfEachSample) {
    program({0x0005, 0x000A});
    loadAndArm(kFiniteOneShot, 2);
    write32(kCommand, 1);
    clocks(2);
    EXPECT_EQ(read16(kData), 0x0005u);
    EXPECT_EQ(read16(kData), 0x000Au);
    EXPECT_EQ(read16(kData), 0x0015u);
    EXPECT_EQ(read16(kData), 0x001Au);
    EXPECT_EQ(read16(kData), 0u);
    EXPECT_EQ(board_.aiDataFifo().emptyReads(), 1u);
}

// Without an arm nothing starts; the interval is SI_Load_B + 1 ticks, read anew for each interval.
TEST_F(tInputTimingEngine, StartsOnlyArmedAndClocksEverySILoadBPlusOneTicks) {
    program({1});
    write32(kCommand, 1);
    EXPECT_FALSE(board_.aiTimer().running());
    EXPECT_FALSE(pending(tInputTimer::kStartSource));
    loadAndArm(kContinuous, 0);
    write32(kCommand, 1);
    clocks(4);
    EXPECT_EQ(board_.aiTimer().sampleClocks(), 4u);
    write32(kSILoadB, 2 * kInterval - 1);  // the next interval is twice as long
    clocks(1);
    EXPECT_EQ(board_.aiTimer().sampleClocks(), 5u);  // the interval already begun
    clocks(1);
    EXPECT_EQ(board_.aiTimer().sampleClocks(), 5u);
    clocks(1);
    EXPECT_EQ(board_.aiTimer().sampleClocks(), 6u);
}

// SC and the pre-wait count as the registers show them after each clock, for a continuous run with
// three samples per terminal count and for a pre-start count of two before a run of three.
TEST_F(tInputTimingEngine, SCSaveAndPreWaitCountReadBack) {
    struct tStep {
        std::uint32_t clocks;  // after the previous step
        bool start2;           // the second start's edge before the clocks
        std::uint32_t scSave;
        std::uint32_t preWait;
        bool terminalCount;  // source 9 pending
        bool running;
    };
    struct tCase {
        const char* name;
        std::uint32_t mode1;
        std::uint32_t count;
        std::uint32_t preStart;
        std::vector<tStep> steps;
    };
    const tCase cases[] = {
        {"continuous",
         kContinuous,
         3,
         0,
         {{0, false, 2, 0, false, true},
          {2, false, 0, 0, false, true},
          {1, false, 2, 0, true, true},
          {4, false, 1, 0, true, true}}},
        {"pre-start",
         kPreStart,
         3,
         2,
         {{0, false, 1, 0, false, true},
          {2, false, 0xFFFFFFFF, 0, false, true},
          {2, false, 0xFFFFFFFF, 2, false, true},
          {0, true, 2, 2, false, true},
          {2, false, 0, 2, false, true},
          {1, false, 2, 2, true, false}}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        write16(kReset, tInputTimer::kResetAll);
        acknowledgeAll();
        loadAndArm(c.mode1, c.count, c.preStart);
        write32(kCommand, 1);
        int step = 0;
        for (const tStep& s : c.steps) {
            SCOPED_TRACE(step++);
            if (s.start2) {
                board_.aiTimer().triggerStart2();
                EXPECT_TRUE(pending(tInputTimer::kStart2Source));
            }
            clocks(s.clocks);
            EXPECT_EQ(read32(kSCSave), s.scSave);
            EXPECT_EQ(read32(kPreWait), s.preWait);
            EXPECT_EQ(pending(tInputTimer::kTerminalCountSource), s.terminalCount);
            EXPECT_EQ(board_.aiTimer().running(), s.running);
        }
        EXPECT_FALSE(pending(tInputTimer::kPreWaitRolloverSource));
    }
}

// A second start outside a pre-start count changes nothing; the pre-wait count rolls over into
// source 7.
TEST_F(tInputTimingEngine, SecondStartCountsOnlyInAPreStartCountAndThePreWaitCountRollsOver) {
    loadAndArm(kFiniteOneShot, 4);
    write32(kCommand, 1);
    clocks(1);
    board_.aiTimer().triggerStart2();
    EXPECT_FALSE(pending(tInputTimer::kStart2Source));
    EXPECT_EQ(read32(kSCSave), 2u);

    write16(kReset, tInputTimer::kResetAll);
    loadAndArm(kPreStart, 4, 1);
    write32(kCommand, 1);
    clocks(1);
    board_.aiTimer().setPreWaitCount(0xFFFFFFFF);
    clocks(1);
    EXPECT_EQ(read32(kPreWait), 0u);
    EXPECT_TRUE(pending(tInputTimer::kPreWaitRolloverSource));
}

// A full FIFO loses the samples of the clock that found it full: Status_1 bit 10 and source 6 come
// up; Reset 0x10 empties the FIFO and clears bit 10, and the engine runs on.
TEST_F(tInputTimingEngine, AFullFifoOverflowsAndTheFifoResetEmptiesIt) {
    const std::vector<std::uint16_t> list = {1, 2, 3};
    board_.aiDataFifo().setCapacity(7);
    program(list);
    loadAndArm(kContinuous, 0);
    write32(kCommand, 1);
    clocks(2);
    EXPECT_EQ(read32(kStatus1) & tInputTimer::kOverflowBit, 0u);
    EXPECT_FALSE(pending(tInputTimer::kOverflowSource));
    clocks(1);
    EXPECT_NE(read32(kStatus1) & tInputTimer::kOverflowBit, 0u);
    EXPECT_TRUE(pending(tInputTimer::kOverflowSource));
    EXPECT_EQ(board_.aiTimer().lostSamples(), 2u);
    EXPECT_TRUE(board_.aiTimer().running());

    write16(kReset, tInputTimer::kClearDataFifo);
    EXPECT_EQ(read32(kStatus1) & (tInputTimer::kOverflowBit | kFifoEmpty), kFifoEmpty);
    clocks(1);
    EXPECT_EQ(drain32(), scans(list, 3, 1));
}

// Command 0x2000 stops and disarms: no clock after it, and a start needs a new arm.
TEST_F(tInputTimingEngine, StopEndsTheRunAndDisarms) {
    program({4});
    loadAndArm(kContinuous, 0);
    write32(kCommand, 0x40000);
    clocks(2);
    write32(kCommand, tInputTimer::kStopCommand);
    EXPECT_FALSE(board_.aiTimer().running());
    EXPECT_FALSE(board_.aiTimer().armed());
    EXPECT_EQ(read32(kStatus1) & tInputTimer::kArmed, 0u);
    write32(kCommand, 0x40000);
    clocks(3);
    EXPECT_EQ(drain32(), scans({4}, 0, 2));
    write32(kCommand, 0x540);
    write32(kCommand, 0x40000);
    clocks(1);
    EXPECT_EQ(drain32(), scans({4}, 0, 1)) << "a new start counts samples from 0";
}

// Status_1 bits 10, 11 and 15 stay set until a reset of the whole timer; the FIFO reset clears
// only bit 10. The test's overrun and scan overrun raise sources 14 and 8.
TEST_F(tInputTimingEngine, ErrorBitsStayUntilTheTimerIsReset) {
    auto& timer = board_.aiTimer();
    timer.raiseOverrun();
    timer.raiseScanOverrun();
    timer.setStatusBits(tInputTimer::kOverflowBit);
    EXPECT_TRUE(pending(tInputTimer::kOverrunSource));
    EXPECT_TRUE(pending(tInputTimer::kScanOverrunSource));
    constexpr std::uint32_t kErrors = (1u << 10) | (1u << 11) | (1u << 15);
    EXPECT_EQ(read32(kStatus1) & kErrors, kErrors);
    write16(kReset, tInputTimer::kClearDataFifo);
    EXPECT_EQ(read32(kStatus1) & kErrors, kErrors & ~tInputTimer::kOverflowBit);
    write16(kReset, tInputTimer::kResetAll);
    EXPECT_EQ(read32(kStatus1) & kErrors, 0u);
}

// The sources come through the KDX3's interrupt registers: enabled and acknowledged as the
// in-timer's interrupt controller writes them, pending again at the next event.
TEST_F(tInputTimingEngine, SourcesAreLevelsOfTheAnalogInputGroup) {
    auto& chip = board_.interrupts();
    write32(kTimer + 0x2C, 0x01000001);  // source 9: acknowledge and enable
    EXPECT_TRUE(chip.enabled(tKDX3Group::kAI, 9));
    write32(0x78, 0x1);  // the analog-input group on
    loadAndArm(kContinuous, 2);
    write32(kCommand, 1);
    clocks(2);
    EXPECT_EQ(chip.groupWord(tKDX3Group::kAI), 1u << 9);
    write32(kTimer + 0x2C, 0x01000000);
    EXPECT_EQ(chip.groupWord(tKDX3Group::kAI), 0u);
    clocks(1);
    EXPECT_EQ(chip.groupWord(tKDX3Group::kAI), 0u);
    clocks(1);
    EXPECT_EQ(chip.groupWord(tKDX3Group::kAI), 1u << 9);
}

// A waveform the test chooses replaces the default one; the data mode register sets the width the
// FIFO hands the stream circuit.
TEST_F(tInputTimingEngine, TheWaveformAndTheSampleWidthFollowTheTest) {
    board_.aiTimer().setWaveform([](std::uint32_t entry, std::uint32_t position, std::uint64_t index) {
        return static_cast<std::uint32_t>(entry * 1000 + position * 100 + index);
    });
    program({7, 8});
    loadAndArm(kFiniteOneShot, 2);
    write32(kCommand, 1);
    clocks(2);
    EXPECT_EQ(drain32(), (std::vector<std::uint32_t>{7000, 8100, 7001, 8101}));
    EXPECT_EQ(board_.aiDataFifo().sampleBytes(), 2u);
    write32(kDataMode, 0x100);
    EXPECT_EQ(board_.aiDataFifo().sampleBytes(), 4u);
}

}  // namespace
}  // namespace qxtest
