// The output timing engines of the virtual KDX3 board on the hand clock: what the analog-output
// out-timer's commands, counters and resets do, which samples each update takes from the AO FIFO for
// which DAC, which sources it raises and what it pushes; and the digital-output engine feeding its port.
#include "support/tBenchTest.h"

#include <qx/bench/clock.h>
#include <qx/hw/tVirtualKDX3Board.h>
#include <qx/wep/wepMemory.h>
#include <qx/wep/wepPageList.h>

#include <cstdint>
#include <vector>

namespace qxtest {
namespace {

using qxhw::tKDX3Group;
using qxhw::tOutputTimer;

// Offsets in the KDX3 window: the analog-output block and its out-timer.
constexpr std::uint64_t kAO = 0x400;
constexpr std::uint64_t kOrderData = kAO + 0x40;
constexpr std::uint64_t kOrderControl = kAO + 0x44;
constexpr std::uint64_t kFifoData = kAO + 0x58;
constexpr std::uint64_t kTimer = kAO + 0x70;
constexpr std::uint64_t kCommand1 = kTimer + 0x00;
constexpr std::uint64_t kStatus1 = kTimer + 0x00;
constexpr std::uint64_t kUILoadB = kTimer + 0x08;
constexpr std::uint64_t kUCLoadA = kTimer + 0x0C;
constexpr std::uint64_t kUCSave = kTimer + 0x0C;
constexpr std::uint64_t kUCLoadB = kTimer + 0x10;
constexpr std::uint64_t kBCLoadA = kTimer + 0x14;
constexpr std::uint64_t kBCSave = kTimer + 0x14;
constexpr std::uint64_t kMode1 = kTimer + 0x1C;
constexpr std::uint64_t kMode2 = kTimer + 0x20;
constexpr std::uint64_t kOutputControl = kTimer + 0x26;
constexpr std::uint64_t kInterrupt1 = kTimer + 0x28;
constexpr std::uint64_t kReset = kTimer + 0x34;
// The digital-output block: its FIFO data register and out-timer.
constexpr std::uint64_t kDO = 0x4AC;
constexpr std::uint64_t kDOFifoData = kDO + 0x0C;
constexpr std::uint64_t kDOTimer = kDO + 0x34;

constexpr std::uint32_t kFinite = tOutputTimer::kStopAtTerminalCount;
constexpr std::uint32_t kInterval = 50;  // ticks per update
constexpr std::uint64_t kPeriod = kInterval * tOutputTimer::kDefaultTickNanoseconds;
constexpr std::uint32_t kArmAll = 0x05400000;

class tOutputTimingEngine : public tBenchTest {
protected:
    void write32(std::uint64_t offset, std::uint32_t value) { nQXWEP100_memoryWrite32(board_.kdx3(offset), value); }
    void write16(std::uint64_t offset, std::uint16_t value) { nQXWEP100_memoryWrite16(board_.kdx3(offset), value); }
    std::uint32_t read32(std::uint64_t offset) { return nQXWEP100_memoryRead32(board_.kdx3(offset)); }

    // The channel order as the AO FIFO primitive writes it: the count in Output_Control, then the order.
    void order(const std::vector<std::uint32_t>& channels) {
        write16(kOutputControl, static_cast<std::uint16_t>((channels.size() - 1) << 8));
        write32(kOrderControl, 1);
        for (std::uint32_t channel : channels) write32(kOrderData, channel);
    }
    // Loads and arms as the output timing controller does: A updates in the first pass, B in each
    // later one, N passes, the FIFO feeding the updates.
    void loadAndArm(std::uint32_t a, std::uint32_t b, std::uint32_t n, std::uint32_t mode1 = kFinite) {
        write32(kMode1, mode1);
        write32(kMode2, tOutputTimer::kFIFOFeeds);
        write32(kBCLoadA, n - 1);
        write32(kCommand1, tOutputTimer::kLoadBC);
        write32(kUCLoadA, a - 1);
        write32(kUCLoadB, b - 1);
        write32(kUILoadB, kInterval - 1);
        write32(kCommand1, tOutputTimer::kLoadUC);
        write32(kCommand1, kArmAll);
    }
    void fill(std::uint32_t first, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) write16(kFifoData, static_cast<std::uint16_t>(first + i));
    }
    void updates(std::uint64_t n) { qxbench::advanceClock(n * kPeriod); }
    bool pending(std::uint32_t source) { return board_.interrupts().pending(tKDX3Group::kAO, source); }
    // Acknowledges every source the engine raised so far (the first interrupt register's bits).
    void acknowledgeAll() { write32(kInterrupt1, 0x25010000); }
    std::vector<std::int16_t> dac(std::uint32_t i) { return board_.aoChannels().history(i); }
    static std::vector<std::int16_t> codes(std::initializer_list<int> values) {
        return {values.begin(), values.end()};
    }

    qxhw::tVirtualKDX3Board board_;
};

// Three passes of four updates over a two-channel order: each update takes one sample per position of
// the order for its DAC, in FIFO order, every UI_Load_B + 1 ticks after the start; the terminal count
// comes with the twelfth update and the finite run stops there. Both ways to start work.
TEST_F(tOutputTimingEngine, AFiniteRunFeedsTheDACsInOrderAndStopsAtTerminalCount) {
    for (const bool edge : {false, true}) {
        SCOPED_TRACE(edge ? "start edge" : "software start");
        write16(kReset, tOutputTimer::kResetAll | tOutputTimer::kResetFIFO);
        board_.aoChannels().clearHistories();
        acknowledgeAll();
        order({3, 1});
        loadAndArm(4, 4, 3);
        fill(100, 24);
        updates(2);
        EXPECT_TRUE(dac(3).empty()) << "no update before the start";
        if (edge) board_.aoTimer().triggerStart();
        else write32(kCommand1, tOutputTimer::kStart);
        EXPECT_TRUE(board_.aoTimer().running());
        qxbench::advanceClock(kPeriod - 1);
        EXPECT_TRUE(dac(3).empty()) << "no update before one interval";
        qxbench::advanceClock(1);
        EXPECT_EQ(dac(3), codes({100}));
        EXPECT_EQ(dac(1), codes({101}));
        EXPECT_TRUE(pending(tOutputTimer::kUpdateSource));
        updates(10);
        EXPECT_FALSE(pending(tOutputTimer::kTerminalCountSource));
        updates(1);
        EXPECT_TRUE(pending(tOutputTimer::kTerminalCountSource));
        EXPECT_FALSE(board_.aoTimer().running());
        updates(3);
        EXPECT_EQ(dac(3), codes({100, 102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122}));
        EXPECT_EQ(dac(1), codes({101, 103, 105, 107, 109, 111, 113, 115, 117, 119, 121, 123}));
        EXPECT_TRUE(dac(0).empty());
        EXPECT_EQ(board_.aoFifo().size(), 0u);
        EXPECT_FALSE(pending(tOutputTimer::kUnderflowSource));
    }
}

// UC_Save and BC_Save after each step of a run of A = 3, B = 2, N = 3 (UC counts the updates of a
// pass down, BC the passes); continuous without Mode_1 bit 16: the next buffer starts over from the A
// loads. Mode_2 bit 26 holds both saves while the counters run on.
TEST_F(tOutputTimingEngine, UCAndBCSavesCountUpdatesAndPassesAndHoldWhileMode2Bit26IsSet) {
    struct tStep {
        std::uint32_t updates;  // since the previous step
        std::uint32_t uc;
        std::uint32_t bc;
        bool terminalCount;
    };
    const tStep steps[] = {{0, 2, 2, false}, {1, 1, 2, false}, {2, 1, 1, false}, {1, 0, 1, false},
                           {1, 1, 0, false}, {2, 2, 2, true},  {1, 1, 2, true}};
    order({0});
    loadAndArm(3, 2, 3, 0);
    fill(0, 64);
    write32(kCommand1, tOutputTimer::kStart);
    int index = 0;
    for (const tStep& s : steps) {
        SCOPED_TRACE(index++);
        updates(s.updates);
        EXPECT_EQ(read32(kUCSave), s.uc);
        EXPECT_EQ(read32(kBCSave), s.bc);
        EXPECT_EQ(pending(tOutputTimer::kTerminalCountSource), s.terminalCount);
    }
    EXPECT_TRUE(board_.aoTimer().running());
    write32(kMode2, tOutputTimer::kFIFOFeeds | tOutputTimer::kHoldSaves);
    updates(2);
    EXPECT_EQ(read32(kUCSave), 1u);
    EXPECT_EQ(read32(kBCSave), 2u);
    write32(kMode2, tOutputTimer::kFIFOFeeds);
    EXPECT_EQ(read32(kUCSave), 1u);
    EXPECT_EQ(read32(kBCSave), 1u);
    // The loads at the saves' offsets are not what a read answers.
    write32(kUCLoadA, 0x77);
    write32(kBCLoadA, 0x66);
    EXPECT_EQ(read32(kUCSave), 1u);
    EXPECT_EQ(read32(kBCSave), 1u);
}

// An update that finds fewer samples than the order has positions underflows: Status_1 bit 25 (or
// 26, as the test chose) and source 13; the DACs keep their codes. Reset 8 empties the FIFO and
// clears the bit; Reset 1 clears it too and disarms.
TEST_F(tOutputTimingEngine, AnUpdateFromAnEmptyFifoUnderflows) {
    for (const std::uint32_t bit : {25u, 26u}) {
        SCOPED_TRACE(bit);
        write16(kReset, tOutputTimer::kResetAll | tOutputTimer::kResetFIFO);
        board_.aoChannels().clearHistories();
        acknowledgeAll();
        board_.aoTimer().setUnderflowBit(bit);
        const std::uint32_t before = board_.aoTimer().underflows();
        order({0, 1});
        loadAndArm(10, 10, 1);
        fill(7, 3);
        write32(kCommand1, tOutputTimer::kStart);
        updates(1);
        EXPECT_EQ(read32(kStatus1) & (3u << 25), 0u);
        EXPECT_FALSE(pending(tOutputTimer::kUnderflowSource));
        updates(1);
        EXPECT_EQ(read32(kStatus1) & (3u << 25), 1u << bit);
        EXPECT_TRUE(pending(tOutputTimer::kUnderflowSource));
        EXPECT_TRUE(pending(tOutputTimer::kUpdateSource));
        EXPECT_EQ(dac(0), codes({7, 9}));
        EXPECT_EQ(dac(1), codes({8}));
        updates(1);
        EXPECT_EQ(board_.aoTimer().underflows() - before, 2u);
        EXPECT_EQ(dac(0), codes({7, 9}));
        fill(1, 5);
        write16(kReset, tOutputTimer::kResetFIFO);
        EXPECT_EQ(read32(kStatus1) & (3u << 25), 0u);
        EXPECT_EQ(board_.aoFifo().size(), 0u);
        EXPECT_TRUE(board_.aoTimer().running()) << "the FIFO reset leaves the engine running";
        updates(1);
        write16(kReset, tOutputTimer::kResetAll);
        EXPECT_EQ(read32(kStatus1) & ((3u << 25) | tOutputTimer::kArmed), 0u);
        EXPECT_FALSE(board_.aoTimer().running());
    }
}

// The FIFO-state bits follow the fill level: 28 while empty, 29 from half the depth, 30 while full; a
// write to the full FIFO is lost. Samples only leave with Mode_2 bit 29 set.
TEST_F(tOutputTimingEngine, TheFifoStateBitsFollowTheFillLevel) {
    board_.aoFifo().setDepth(8);
    constexpr std::uint32_t kState = tOutputTimer::kFIFOStateBits;
    struct tCase {
        std::uint32_t samples;  // in the FIFO
        std::uint32_t bits;
    };
    const tCase cases[] = {{0, 1u << 28}, {3, 0}, {4, 1u << 29}, {7, 1u << 29}, {8, (1u << 29) | (1u << 30)}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.samples);
        write16(kReset, tOutputTimer::kResetFIFO);
        fill(0, c.samples);
        EXPECT_EQ(read32(kStatus1) & kState, c.bits);
    }
    fill(50, 1);
    EXPECT_EQ(board_.aoFifo().lostWrites(), 1u);
    EXPECT_EQ(board_.aoFifo().contents(), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));

    order({2});
    loadAndArm(100, 100, 1);
    write32(kMode2, 0);  // the FIFO does not feed the updates
    write32(kCommand1, tOutputTimer::kStart);
    updates(2);
    EXPECT_EQ(board_.aoFifo().size(), 8u);
    EXPECT_TRUE(dac(2).empty());
    EXPECT_FALSE(pending(tOutputTimer::kUnderflowSource));
    EXPECT_TRUE(pending(tOutputTimer::kUpdateSource));
}

// Status_1 bit 10 rises with the pre-start strobe (Mode_2 bit 18) and falls the chosen number of
// ticks later; the test can keep it set at all times.
TEST_F(tOutputTimingEngine, Status1Bit10StaysSetAfterThePreStartStrobe) {
    EXPECT_EQ(read32(kStatus1) & tOutputTimer::kBusy, 0u);
    write32(kMode2, tOutputTimer::kPreStartStrobe);
    write32(kMode2, 0);
    EXPECT_NE(read32(kStatus1) & tOutputTimer::kBusy, 0u);
    qxbench::advanceClock(tOutputTimer::kDefaultBusyTicks * tOutputTimer::kDefaultTickNanoseconds - 1);
    EXPECT_NE(read32(kStatus1) & tOutputTimer::kBusy, 0u);
    qxbench::advanceClock(1);
    EXPECT_EQ(read32(kStatus1) & tOutputTimer::kBusy, 0u);
    board_.aoTimer().setBusyTicks(tOutputTimer::kForever);
    qxbench::advanceClock(1000000);
    EXPECT_NE(read32(kStatus1) & tOutputTimer::kBusy, 0u);
}

// Command_1 0x10000 updates at once, also before a start; direct data sets a DAC at once and the
// read-back word shows its code, sign-extended.
TEST_F(tOutputTimingEngine, ASoftwareUpdateIsImmediateAndDirectDataSetsADAC) {
    order({5});
    loadAndArm(4, 4, 1);
    fill(0x8001, 2);
    write32(kCommand1, tOutputTimer::kSoftwareUpdate);
    EXPECT_EQ(dac(5), codes({-32767}));
    EXPECT_EQ(read32(kUCSave), 2u);
    EXPECT_TRUE(pending(tOutputTimer::kUpdateSource));
    write32(kAO + 4 * 5, 0xFFFFFFFE);
    write32(kAO + 4 * 15, 0x1234);
    EXPECT_EQ(dac(5), codes({-32767, -2}));
    EXPECT_EQ(dac(15), codes({0x1234}));
    EXPECT_EQ(read32(kAO + 4 * 5), 0xFFFFFFFEu);
    EXPECT_EQ(board_.aoFifo().size(), 1u) << "direct data does not touch the FIFO";
}

// Stop (Command_1 0x20000000) ends the run and disarms: no update after it, and a start needs an arm.
TEST_F(tOutputTimingEngine, StopEndsTheRunAndDisarms) {
    order({0});
    loadAndArm(100, 100, 1);
    fill(0, 10);
    write32(kCommand1, tOutputTimer::kStart);
    updates(2);
    write32(kCommand1, tOutputTimer::kStop);
    EXPECT_FALSE(board_.aoTimer().armed());
    EXPECT_EQ(read32(kStatus1) & tOutputTimer::kArmed, 0u);
    write32(kCommand1, tOutputTimer::kStart);
    updates(3);
    EXPECT_EQ(dac(0), codes({0, 1}));
    write32(kCommand1, kArmAll);
    write32(kCommand1, tOutputTimer::kStart);
    updates(1);
    EXPECT_EQ(dac(0), codes({0, 1, 2}));
}

// The sources are levels of the analog-output group: enabled and acknowledged through the out-timer's
// interrupt word, pending again at the next update.
TEST_F(tOutputTimingEngine, SourcesAreLevelsOfTheAnalogOutputGroup) {
    auto& chip = board_.interrupts();
    write32(kInterrupt1, 0x04000004);  // source 12: acknowledge and enable
    write32(0x78, 0x2);                // the analog-output group on
    order({0});
    loadAndArm(100, 100, 1);
    fill(0, 4);
    write32(kCommand1, tOutputTimer::kStart);
    updates(1);
    EXPECT_EQ(chip.groupWord(tKDX3Group::kAO), 1u << 12);
    write32(kInterrupt1, 0x04000000);
    EXPECT_EQ(chip.groupWord(tKDX3Group::kAO), 0u);
    updates(1);
    EXPECT_EQ(chip.groupWord(tKDX3Group::kAO), 1u << 12);
    EXPECT_FALSE(chip.pending(tKDX3Group::kDO, tOutputTimer::kUpdateSource));
}

// Strict widths: the AO FIFO takes 16-bit writes only; a 32-bit one is a recorded failure and puts
// nothing in.
TEST_F(tOutputTimingEngine, TheFifoTakesSixteenBitWritesOnly) {
    write32(kFifoData, 5);
    EXPECT_EQ(qxbench::takeFailures().size(), 1u);
    EXPECT_EQ(board_.aoFifo().size(), 0u);
}

// Each update pushes status-push group 1 after it counted: the record's data word, UC_Save, shows the
// counter after that update.
TEST_F(tOutputTimingEngine, EachUpdatePushesTheBlocksStatusPushGroup) {
    nQXWEP_tPageList* list = nQXWEP220_tPageList_createFromAllocation(1, 0);
    auto* table = static_cast<std::uint32_t*>(nQXWEP220_tPageList_mapToKernel(list, 0, 1));
    std::uint64_t bus = 0;
    nQXWEP220_tPageList_getPhysicalAddress(list, 0, &bus, nullptr);
    write32(0x200C, static_cast<std::uint32_t>(bus >> 32));
    write32(0x2008, static_cast<std::uint32_t>(bus));
    write32(0x2004, 0x1);
    write32(0x2400 + 4 * 8, static_cast<std::uint32_t>(kUCSave));  // group 1's entry: kind 0, UC_Save
    write32(0x2080 + 4 * 1, 0x1);
    order({0});
    loadAndArm(5, 5, 1);
    fill(0, 5);
    write32(kCommand1, tOutputTimer::kStart);
    for (std::uint32_t n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        updates(1);
        EXPECT_EQ(board_.statusPush().pushCount(1), n);
        EXPECT_EQ(std::vector<std::uint32_t>(table + 16, table + 19), (std::vector<std::uint32_t>{n, 4 - n, n}));
    }
    nQXWEP220_tPageList_unmapFromKernel(list, table);
    nQXWEP220_tPageList_destroy(list);
}

// The digital-output engine is the same engine: its FIFO (32-bit writes at 0x0C) feeds one port
// value per update, and its sources reach the digital-output group.
TEST_F(tOutputTimingEngine, TheDigitalOutputEngineFeedsItsPort) {
    write32(kDOTimer + 0x1C, kFinite);
    write32(kDOTimer + 0x20, tOutputTimer::kFIFOFeeds);
    write32(kDOTimer + 0x14, 0);
    write32(kDOTimer + 0x00, tOutputTimer::kLoadBC);
    write32(kDOTimer + 0x0C, 2);
    write32(kDOTimer + 0x10, 2);
    write32(kDOTimer + 0x08, kInterval - 1);
    write32(kDOTimer + 0x00, tOutputTimer::kLoadUC);
    write32(kDOTimer + 0x00, kArmAll);
    for (std::uint32_t value : {0xA5u, 0xFFFF0000u, 0x3u}) write32(kDOFifoData, value);
    write32(kDOTimer + 0x00, tOutputTimer::kStart);
    updates(5);
    EXPECT_EQ(board_.doPort().history(), (std::vector<std::uint32_t>{0xA5, 0xFFFF0000, 0x3}));
    EXPECT_TRUE(board_.interrupts().pending(tKDX3Group::kDO, tOutputTimer::kTerminalCountSource));
    EXPECT_FALSE(board_.doTimer().running());
    EXPECT_FALSE(pending(tOutputTimer::kUpdateSource));
    EXPECT_TRUE(dac(0).empty());
}

}  // namespace
}  // namespace qxtest
