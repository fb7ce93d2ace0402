// The board-services watchdog of the virtual KDX3 board at register level: the countdown that
// configuration bit 9 starts on the hand clock, the kicks that restart it when they match the kick
// state, the expiry that holds the port and PFI pins at the modes and safe levels of the WDT
// registers and raises general source 0, and the words that stop it and end the expiry.
#include "support/tBenchTest.h"

#include <qx/bench/clock.h>
#include <qx/hw/tVirtualKDX3Board.h>
#include <qx/kdx3r/tWatchdogControlWords.h>
#include <qx/wep/wepMemory.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace qxtest {
namespace {

using qxhw::tBoardWatchdog;
using qxhw::tKDX3Group;
using tWords = nQXKDX3R100::tWatchdogControlWords;

// Offsets in the KDX3 window.
constexpr std::uint64_t kDO = 0x4AC;
constexpr std::uint64_t kStaticOutput = kDO + 0x04;
constexpr std::uint64_t kDirection = kDO + 0x08;
constexpr std::uint64_t kPortSafe = kDO + 0x24;
constexpr std::uint64_t kPortModes1 = kDO + 0x28;
constexpr std::uint64_t kPortModes2 = kDO + 0x2C;
constexpr std::uint64_t kStatus = 0x68;
constexpr std::uint64_t kTimeout = 0x68;
constexpr std::uint64_t kConfiguration = 0x6C;
constexpr std::uint64_t kControl = 0x6E;
constexpr std::uint64_t kPFISafe = 0xE2;
constexpr std::uint64_t kPFIModes = 0xE4;
constexpr std::uint64_t kPFIDirection = 0xA4;
constexpr std::uint64_t kPFIOutputSelect = 0xBA;
constexpr std::uint64_t kPFIStaticOutput = 0xE0;

constexpr std::uint32_t kRun = 1u << 9;
constexpr std::uint32_t kTimeoutCounts = 100;
constexpr std::uint64_t kTick = tBoardWatchdog::kDefaultTickNanoseconds;

class tBoardWatchdogTest : public tBenchTest {
protected:
    void write32(std::uint64_t offset, std::uint32_t value) { nQXWEP100_memoryWrite32(board().kdx3(offset), value); }
    void write16(std::uint64_t offset, std::uint16_t value) { nQXWEP100_memoryWrite16(board().kdx3(offset), value); }
    std::uint32_t read32(std::uint64_t offset) { return nQXWEP100_memoryRead32(board().kdx3(offset)); }
    bool sourcePending() { return board().interrupts().pending(tKDX3Group::kGeneral, 0); }
    qxhw::tVirtualKDX3Board& board() { return *board_; }
    tBoardWatchdog& watchdog() { return board_->watchdog(); }
    // A board as after power-up.
    void freshBoard() {
        board_.reset();
        board_ = std::make_unique<qxhw::tVirtualKDX3Board>();
    }
    void ticks(std::uint64_t n) { qxbench::advanceClock(n * kTick); }

    void start(std::uint32_t counts = kTimeoutCounts) {
        write32(kTimeout, counts);
        write16(kConfiguration, kRun);
    }
    void control(std::uint16_t word) { write16(kControl, word); }

    std::unique_ptr<qxhw::tVirtualKDX3Board> board_ = std::make_unique<qxhw::tVirtualKDX3Board>();
};

// Bit 9 starts a countdown of the timeout register; it expires after exactly that many counts and
// raises general source 0.
TEST_F(tBoardWatchdogTest, ConfigurationBit9StartsACountdownOfTheTimeout) {
    EXPECT_EQ(read32(kStatus) & 0x7, tWords::kKickStateA);
    start();
    EXPECT_TRUE(watchdog().running());
    ticks(kTimeoutCounts - 1);
    EXPECT_FALSE(watchdog().expired());
    EXPECT_FALSE(sourcePending());
    ticks(1);
    EXPECT_TRUE(watchdog().expired());
    EXPECT_FALSE(watchdog().running());
    EXPECT_TRUE(sourcePending());
    EXPECT_EQ(watchdog().expiries(), 1u);
}

// A kick restarts the countdown only when its word matches the kick state, which then alternates.
TEST_F(tBoardWatchdogTest, AKickThatMatchesTheKickStateRestartsTheCountdown) {
    struct tCase {
        const char* name;
        std::vector<std::uint16_t> kicks;  // one every half timeout
        std::uint32_t restarts;
        std::uint32_t stateAfter;
    } const cases[] = {
        {"A then B then A", {tWords::kKickA, tWords::kKickB, tWords::kKickA}, 3, tWords::kKickStateB},
        {"B first does nothing", {tWords::kKickB}, 0, tWords::kKickStateA},
        {"A twice takes the first", {tWords::kKickA, tWords::kKickA}, 1, tWords::kKickStateB},
        {"another word", {tWords::kEnable ^ 0x1000}, 0, tWords::kKickStateA},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshBoard();
        tBoardWatchdog& watchdog = board().watchdog();
        start();
        std::uint64_t lastRestart = qxbench::clockNanoseconds();
        for (const std::uint16_t word : c.kicks) {
            ticks(kTimeoutCounts / 2);
            const std::uint32_t before = watchdog.kicks();
            control(word);
            if (watchdog.kicks() != before) lastRestart = qxbench::clockNanoseconds();
        }
        EXPECT_EQ(watchdog.kicks(), c.restarts);
        EXPECT_EQ(read32(kStatus) & 0x7, c.stateAfter);
        EXPECT_EQ(watchdog.deadline(), lastRestart + kTimeoutCounts * kTick);
    }
}

// Kicked within the timeout it never expires; the disable word and bit 9 going to 0 stop the
// countdown, the enable word starts it again while bit 9 is set.
TEST_F(tBoardWatchdogTest, KicksKeepItAliveAndTheStopWordsStopIt) {
    start();
    for (int i = 0; i < 10; ++i) {
        ticks(kTimeoutCounts - 1);
        control((read32(kStatus) & 0x7) == tWords::kKickStateA ? tWords::kKickA : tWords::kKickB);
    }
    EXPECT_FALSE(watchdog().expired());

    control(tWords::kDisable);
    ticks(10 * kTimeoutCounts);
    EXPECT_FALSE(watchdog().expired());
    control(tWords::kEnable);
    EXPECT_TRUE(watchdog().running());
    write16(kConfiguration, 0);
    ticks(10 * kTimeoutCounts);
    EXPECT_FALSE(watchdog().expired());
    control(tWords::kEnable);  // without bit 9 the enable word starts nothing
    EXPECT_FALSE(watchdog().running());
    EXPECT_FALSE(sourcePending());
}

// At expiry each port and PFI line takes the mode of its field: 3 drives the safe level, 2 floats
// (the external level), 0 leaves the blocks' drive; the clear word gives the lines back. While
// expired, kicks and the enable word change nothing.
TEST_F(tBoardWatchdogTest, ExpiryHoldsTheGuardedPinsUntilTheClearWord) {
    // Port: lines 0-3 outputs driving 0b1010, external levels on lines 2 and 20; line 0 mode 3 high,
    // line 1 mode 3 low, line 2 mode 2, line 3 mode 0; line 17 (an input) mode 3 high; line 20 (an
    // input) mode 2.
    write32(kDirection, 0x0000000F);
    write32(kStaticOutput, 0x0000000A);
    board().lines().driveLines(0xFFFFFFFF, 0x00100004);
    write32(kPortModes1, (3u << 0) | (3u << 2) | (2u << 4));
    write32(kPortModes2, (3u << 2) | (2u << 8));
    write32(kPortSafe, (1u << 0) | (1u << 17));
    // PFI: line 9 an output of the static latch driving 1; line 0 mode 3 high, line 9 mode 3 low,
    // line 15 mode 2; the external level 1 on line 15.
    write16(kPFIDirection, 1u << 9);
    nQXWEP100_memoryWrite8(board().kdx3(kPFIOutputSelect + 9), 16);
    write16(kPFIStaticOutput, 1u << 9);
    board().lines().drivePFI(0xFFFF, 0x8000);
    write32(kPFIModes, (3u << 0) | (3u << 18) | (2u << 30));
    write16(kPFISafe, 0x0001);
    const std::uint32_t pinsBefore = board().lines().pins();
    const std::uint16_t pfiBefore = board().lines().pfiPins();
    ASSERT_EQ(pinsBefore, 0x0010000Au);
    ASSERT_EQ(pfiBefore, 0x8200u);

    start();
    ticks(kTimeoutCounts);
    ASSERT_TRUE(watchdog().expired());
    EXPECT_EQ(board().lines().pins(), 0x0012000Du);
    EXPECT_EQ(board().lines().pfiPins(), static_cast<std::uint16_t>(0x8001));

    control(tWords::kKickA);
    control(tWords::kEnable);
    EXPECT_TRUE(watchdog().expired());
    EXPECT_FALSE(watchdog().running());

    control(tWords::kClear);
    EXPECT_FALSE(watchdog().expired());
    EXPECT_EQ(board().lines().pins(), pinsBefore);
    EXPECT_EQ(board().lines().pfiPins(), pfiBefore);
}

}  // namespace
}  // namespace qxtest
