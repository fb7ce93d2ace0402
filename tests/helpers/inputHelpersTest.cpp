// The input-side helpers: their register sequences as logs of the block window, over an input timer
// that arms as the virtual board's does.
#include "tHelperTest.h"

#include "qxkdx3/tKDX3AIHelper.h"
#include "qxkdx3/tKDX3DIHelper.h"
#include "qxkdx3/tKDX3GenericTimerHelper.h"

#include <qx/hw/inputTimer.h>

#include <functional>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tAI;
using nQXKDX3100::tKDX3AIHelper;
using nQXKDX3100::tKDX3InTimerConfig;
using qxhw::tInputTimer;

// The analog-input window (0x90 bytes, flush register 0x04) with its timer at 0x40.
class tAIHelper : public tHelperTest<tAI, tKDX3AIHelper, tInputTimer> {
protected:
    tAIHelper() : tHelperTest(0x90, 0x04, 0x40) {}
    nQXKDX3100::tKDX3InTimerHelper& timerHelper() { return helper_.inTimer; }
};

// Offsets count from the start of the block's window, so the timer's registers are its base 0x40
// plus their own offset: Mode_1 at 0x44 is timer offset 4. Offset 0x40 serves two registers,
// Command when written and Status_1 when read, which is why the logs hold both wr(kCommand, ...)
// and rd(kCommand, ...).
constexpr std::uint32_t kMode1 = 0x44;
constexpr std::uint32_t kMode2 = 0x48;
constexpr std::uint32_t kCommand = 0x40;
constexpr std::uint32_t kReset = 0x78;
constexpr std::uint32_t kFlush = 0x04;

// The helper holds bare pointers into the fixture's map, so both must name the map in use. A test
// that replaces the map has to set them again, as LoadAndArmWritesItsSequence does.
TEST_F(tAIHelper, TheHelperSitsOnTheBlocksTimerWithMode1Bit0Set) {
    EXPECT_EQ(helper_.map, map_.get());
    EXPECT_EQ(helper_.inTimer.timer, &map_->InTimer);
    EXPECT_EQ(helper_.inTimer.mode1Bit0, 1u);
    // No configuration bracket is open on a fresh helper; the later tests check that the count
    // comes back to 0.
    EXPECT_EQ(helper_.inTimer.configurationNesting.load(), 0u);
}

TEST(tKDX3InTimerConfig, DefaultsAreOneForTheDividerAndTwoModeBitsAndTwoForTheScanMode) {
    const tKDX3InTimerConfig c;
    // The configuration is read as 23 consecutive 32-bit words from si2CountA on. The indices
    // below therefore follow the order of its fields: inserting or moving one shifts them.
    const std::uint32_t* words = &c.si2CountA;
    for (std::uint32_t i = 0; i < 23; ++i) {
        const std::uint32_t expected = (i == 2 || i == 6 || i == 19) ? 1 : (i == 22 ? 2 : 0);
        EXPECT_EQ(words[i], expected) << "word " << i;
    }
}

// The arm strobe carries 0x400 for SI and 0x1000 for SI2; the divider strobe comes only for counts
// above 1; counts load as N - 1; the poll reads Status_1 once when the timer is armed at once.
TEST_F(tAIHelper, LoadAndArmWritesItsSequence) {
    struct tCase {
        const char* name;
        std::function<void(tKDX3InTimerConfig&)> fill;
        tAccessLog accesses;
    };
    // In each log the Reset writes 2 and 4 frame the configuration step, 4 being the strobe
    // endConfiguration writes. The arm strobe on Command is 0x140 at its least, and the last
    // access is the poll finding bit 16 set.
    const tCase cases[] = {
        {"SI and SI2",
         [](tKDX3InTimerConfig& c) {
             // Both enables add their bits to the arm strobe: 0x140 | 0x400 | 0x1000 = 0x1540.
             c.siEnable = 1;
             c.si2Enable = 1;
             // Count A goes in as 9 and is strobed by 0x200 before count B follows as 19; only
             // then does Mode_1 gain 0x80. SI2 runs the same way with 2, strobe 0x800 and 3, but
             // sets 0x100 in Mode_1 ahead of its loads and 0x200 after them.
             c.siCountA = 10;
             c.siCountB = 20;
             c.si2CountA = 3;
             c.si2CountB = 4;
         },
         {wr(kReset, 2, 2), wr(kReset, 2, 4), wr(0x4C, 4, 9), wr(kCommand, 4, 0x200), wr(0x50, 4, 19),
          wr(kMode1, 4, 0x80), wr(kMode1, 4, 0x180), wr(0x5C, 4, 2), wr(kCommand, 4, 0x800), wr(0x60, 4, 3),
          wr(kMode1, 4, 0x380), rd(kFlush, 4, 0), wr(kCommand, 4, 0x20), wr(kCommand, 4, 0x1540),
          rd(kCommand, 4, 0x10000)}},
        {"neither",
         [](tKDX3InTimerConfig&) {},
         {wr(kReset, 2, 2), wr(kReset, 2, 4), wr(kCommand, 4, 0x20), wr(kCommand, 4, 0x140),
          rd(kCommand, 4, 0x10000)}},
        {"divider count 0",
         [](tKDX3InTimerConfig& c) { c.divCount = 0; },
         {wr(kReset, 2, 2), wr(kReset, 2, 4), wr(kCommand, 4, 0x20), wr(kCommand, 4, 0x140),
          rd(kCommand, 4, 0x10000)}},
        {"divider count 0x10002 is 2 in 16 bits",
         [](tKDX3InTimerConfig& c) { c.divCount = 0x10002; },
         {wr(kReset, 2, 2), wr(kReset, 2, 4), wr(kCommand, 4, 0x80), wr(kCommand, 4, 0x20), wr(kCommand, 4, 0x140),
          rd(kCommand, 4, 0x10000)}},
        {"SI with another scan mode",
         [](tKDX3InTimerConfig& c) {
             c.siEnable = 1;
             // Differs from the default of 2, so Mode_1 already takes 0x60 before the first load,
             // and the later 0x80 is added to it: 0xE0.
             c.scMode = 1;
             c.siCountA = 0;  // a count of 0 loads all ones
             // A count of 1 loads 0, which the fresh shadow already holds, so the log has no write
             // at 0x50.
             c.siCountB = 1;
         },
         {wr(kReset, 2, 2), wr(kReset, 2, 4), wr(kMode1, 4, 0x60), wr(0x4C, 4, 0xFFFFFFFF), wr(kCommand, 4, 0x200),
          wr(kMode1, 4, 0xE0), wr(kCommand, 4, 0x20), wr(kCommand, 4, 0x540), rd(kCommand, 4, 0x10000)}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs shadows that nothing has touched, because a register whose value does
        // not change is not written and would be absent from the log.
        map_ = std::make_unique<tAI>(&accessor_, nullptr);
        // Assigning map_ destroyed the previous map, so the helper's two pointers must be moved to
        // the new one before it is used again.
        helper_.inTimer.timer = &map_->InTimer;
        helper_.map = map_.get();
        settle();
        tKDX3InTimerConfig config;
        c.fill(config);
        tStatus2 status;
        startLog();
        timerHelper().loadAndArm(config, status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(log(), c.accesses);
        // The bracket that loadAndArm opened is closed again by the time it returns.
        EXPECT_EQ(timerHelper().configurationNesting.load(), 0u);
    }
}

// The poll waits on the hand clock for Status_1 bit 16: it comes after the chosen number of reads,
// or never, and then the time-out is reported from the polling timer's line.
TEST_F(tAIHelper, LoadAndArmWaitsForTheArmedBit) {
    struct tCase {
        std::uint32_t delay;
        std::int32_t code;
    };
    // A delay of 0 means the first read already finds the bit, 3 means the fourth read does, and
    // kNever runs into the time-out.
    for (const tCase c : {tCase{0, 0}, tCase{3, 0}, tCase{tInputTimer::kNever, -201417}}) {
        SCOPED_TRACE(c.delay);
        timer_.setArmedAfterReads(c.delay);
        tStatus2 status;
        // Taken before the call so that the time-out case can measure how far the clock moved
        // during the poll.
        const std::uint64_t before = qxbench::clockNanoseconds();
        timerHelper().loadAndArm(tKDX3InTimerConfig{}, status);
        if (c.code == 0) {
            EXPECT_EQ(status.getCode(), 0);
            // The read that finds the bit counts too: a delay of 3 gives 4 reads.
            EXPECT_EQ(timer_.readsSinceArm(), c.delay + 1);
        } else {
            // The expected report includes the source line, so 62 has to follow when lines move in
            // the polling timer's file.
            expectReport(status, c.code, "qxkdx3/tHardwarePollingTimer", 62);
            EXPECT_GE(qxbench::clockNanoseconds() - before, 1000000000u) << "the whole second was waited";
        }
        // Holds in the time-out case as well: the arm strobe goes out before the poll, and a
        // failed wait does not take it back.
        EXPECT_TRUE(timer_.armed());
    }
}

TEST_F(tAIHelper, ResetTimerPutsTheTimerIdle) {
    // Three shadows get values other than 0 so that the reset has something to clear. They are not
    // flushed, and the expected log has no write to their offsets 0x48, 0x4C and 0x64.
    map_->InTimer.Mode_2_Register.setRegister(0x40, nullptr);
    map_->InTimer.SI_Load_A_Register.setRegister(7, nullptr);
    map_->InTimer.DIV_Load_A_Register.setRegister(7, nullptr);
    tStatus2 status;
    startLog();
    timerHelper().resetTimer(status);
    EXPECT_EQ(status.getCode(), 0);
    // The closing pair, 0x10 to Reset and a read of the flush register, is the same one
    // programDataMode ends with below.
    EXPECT_EQ(log(), (tAccessLog{wr(kReset, 2, 1), wr(kMode1, 4, 1), wr(0x70, 4, 0xFFFFFFFF), wr(kReset, 2, 0x10),
                                 rd(kFlush, 4, 0)}));
    // The cleared loads reach the hardware with their next flush.
    EXPECT_EQ(dirtyIds(map_->InTimer), (std::vector<std::uint32_t>{4, 7, 16}));
    EXPECT_EQ(map_->InTimer.SI_Load_A_Register.shadow, 0u);
}

// The Mode_1 selector and bit 20 stay dirty for programSI, which loadAndArm always runs.
TEST_F(tAIHelper, ApplyConfigurationLeavesTheMode1SelectorForTheArm) {
    tKDX3InTimerConfig config;
    // The divider is loaded only with the enable set and a count above 1; here 5 goes to 0x64 as
    // 4. scCountA follows the same N - 1 rule, 100 becoming 99 at 0x54.
    config.divEnable = 1;
    config.divCount = 5;
    config.scCountA = 100;
    config.mode1Select = 0x25;  // 5 bits: 0x05
    config.mode1Bit20 = 1;
    config.mode2Select = 6;  // 2 bits: 2
    tStatus2 status;
    startLog();
    timerHelper().applyConfiguration(config, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(log(), (tAccessLog{wr(0x64, 2, 4), wr(kMode1, 4, 0x31000), wr(0x54, 4, 99), wr(kCommand, 4, 0x20),
                                 wr(kMode2, 4, 0x40220080), rd(kFlush, 4, 0)}));
    // The shadow is ahead of the hardware: 0x31000 was written, while 5 << 22 and 1 << 20 make it
    // 0x1531000, the value programSI flushes below.
    EXPECT_EQ(map_->InTimer.Mode_1_Register.shadow, 0x31000u | 0x05u << 22 | 1u << 20);
    EXPECT_TRUE(map_->InTimer.isDirty(2));
    startLog();
    timerHelper().programSI(config, &status);
    EXPECT_EQ(log(), (tAccessLog{wr(kMode1, 4, 0x1531000)})) << "programSI without SI still flushes Mode_1";

    // Without the divider enable, or with a count of 0 or 1, nothing is loaded into the divider.
    for (const auto& [enable, count] : {std::pair{0u, 9u}, std::pair{1u, 1u}, std::pair{1u, 0u}}) {
        config.divEnable = enable;
        config.divCount = count;
        // The first configuration left 4 in the divider's shadow. Clearing and flushing it before
        // the log starts means that a load of 8 from the count 9, or of all ones from the count 0,
        // would appear as a write at 0x64.
        map_->InTimer.DIV_Load_A_Register.setRegister(0, nullptr);
        flushEveryWritable(map_->InTimer);
        startLog();
        timerHelper().applyConfiguration(config, status);
        for (const tRegisterAccess& a : log()) EXPECT_NE(a.offset, 0x64u) << enable << " " << count;
    }
}

TEST_F(tAIHelper, ProgramSI2WithoutSI2TouchesNothingAndTakesANullStatus) {
    tKDX3InTimerConfig config;
    startLog();
    // SI2 is not enabled in the default configuration, so the call returns without an access and
    // never needs the status.
    timerHelper().programSI2(config, nullptr);
    EXPECT_EQ(log(), tAccessLog{});
    config.si2Enable = 1;
    // Count A of 1 loads 0, equal to the shadow, so no write at 0x5C is expected; count B is left
    // at 0 and loads all ones at 0x60.
    config.si2CountA = 1;
    startLog();
    timerHelper().programSI2(config, nullptr);
    EXPECT_EQ(log(), (tAccessLog{wr(kMode1, 4, 0x100), wr(kCommand, 4, 0x800), wr(0x60, 4, 0xFFFFFFFF),
                                 wr(kMode1, 4, 0x300), rd(kFlush, 4, 0)}));
}

// The closing strobe is written whatever the status holds, so a bracket always closes.
TEST_F(tAIHelper, EndConfigurationWritesResetFourEvenUnderAnError) {
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    // Under the incoming error the opening strobe 2 is left out, yet the nesting count still ends
    // at 0 after endConfiguration, and the error stays in the status.
    timerHelper().beginConfiguration(failed);
    timerHelper().endConfiguration();
    EXPECT_EQ(log(), (tAccessLog{wr(kReset, 2, 4)}));
    EXPECT_EQ(timerHelper().configurationNesting.load(), 0u);
    EXPECT_EQ(failed.getCode(), kIncomingError);
}

TEST_F(tAIHelper, ConfigFIFOEntriesAreWrittenOnEveryCall) {
    tStatus2 status;
    startLog();
    // The entry is cut to 16 bits, 0x51234 becoming 0x1234. The same value is written twice on
    // purpose: unlike an ordinary register, where an unchanged value is skipped, each write here
    // has to reach the FIFO.
    helper_.writeConfigFIFOEntry(0x51234, status);
    helper_.writeConfigFIFOEntry(0x51234, status);
    // Values wider than their field are masked: 0x1F keeps 3 bits and gives the 7 at bit 9. Bit 15
    // comes out 0 because the entry before it, 0x1234, has it clear.
    const tKDX3AIHelper::tConfigFIFOEntry entry{{1, 0, 3, 0xF, 5, 2, 0x1F}};
    helper_.pushConfigFIFOEntry(entry, status);
    helper_.pushConfigFIFOEntry(entry, status);
    EXPECT_EQ(status.getCode(), 0);
    // 0x4000 | 0x1000 | 7 << 9 | 5 << 6 | 2 << 4 | 0xF, bit 15 kept from the previous entry.
    const std::uint16_t pushed = 0x5000 | 0x0E00 | 0x0140 | 0x0020 | 0x000F;
    // writeConfigFIFOEntry does not read the flush register, whereas pushConfigFIFOEntry reads it
    // after each entry.
    EXPECT_EQ(log(), (tAccessLog{wr(0x1E, 2, 0x1234), wr(0x1E, 2, 0x1234), wr(0x1E, 2, pushed), rd(kFlush, 4, 0),
                                 wr(0x1E, 2, pushed), rd(kFlush, 4, 0)}));
}

TEST_F(tAIHelper, ConfigFIFOBypassTakesItsBitsFromNineWords) {
    // Several words are wider than their fields to show the masking: 0xD keeps 3 bits and gives 5,
    // 0x1A keeps 4 and gives 0xA, and the last 3 keeps one bit. The fields do not follow the order
    // of the words; the third word, 2, lands at bit 13 behind the 5 and the 3.
    const tKDX3AIHelper::tConfigFIFOBypass bypass{{0xD, 0x1A, 0x2, 0x5, 0x3, 0x6, 1, 0x4, 0x3}};
    tStatus2 status;
    startLog();
    helper_.programConfigFIFOBypass(bypass, status);
    // 5 | 0xA << 3 | 5 << 7 | 3 << 10 | 2 << 13 | 6 << 15 | 4 << 18 | 1 << 21 | 1 << 22 | 1 << 31
    const std::uint32_t expected =
        5 | 0xA << 3 | 5 << 7 | 3 << 10 | 2 << 13 | 6 << 15 | 4 << 18 | 1 << 21 | 1 << 22 | 1u << 31;
    EXPECT_EQ(log(), (tAccessLog{wr(0x00, 4, expected), rd(kFlush, 4, 0)}));
}

// Group k: source in bits 8k..8k+5, edge 8k+6 (groups 0 and 1), polarity 8k+7; the second register's
// group in bits 16-23. An unchanged group writes nothing but still reads the flush register.
TEST_F(tAIHelper, TriggerSelectGroups) {
    struct tCase {
        const char* name;
        std::function<void(tStatus2&)> program;
        tAccessLog accesses;
    };
    // The cases run in order on one map, and each expected value contains the groups set before
    // it, so they cannot be reordered. The arguments are source, polarity, edge, the reverse of
    // the two bits' order: group 1 with (1, 1, 0) gives 0x81, the second register with (3, 0, 1)
    // gives 0x43. In group 0, 0x65 is cut to 0x25, and with both bits set makes 0xE5.
    const tCase cases[] = {
        {"group 0",
         [&](tStatus2& s) { helper_.programTriggerSelect0(0x65, 3, 1, s); },
         {wr(0x2C, 4, 0xE5), rd(kFlush, 4, 0)}},
        {"group 0 again", [&](tStatus2& s) { helper_.programTriggerSelect0(0x25, 1, 1, s); }, {rd(kFlush, 4, 0)}},
        {"group 1",
         [&](tStatus2& s) { helper_.programTriggerSelect1(0x01, 1, 0, s); },
         {wr(0x2C, 4, 0x81E5), rd(kFlush, 4, 0)}},
        {"group 2",
         [&](tStatus2& s) { helper_.programTriggerSelect2(0x05, 1, s); },
         {wr(0x2C, 4, 0x8581E5), rd(kFlush, 4, 0)}},
        {"group 3",
         [&](tStatus2& s) { helper_.programTriggerSelect3(0x3F, 0, s); },
         {wr(0x2C, 4, 0x3F8581E5), rd(kFlush, 4, 0)}},
        {"second register",
         [&](tStatus2& s) { helper_.programTriggerSelectReg2Group2(3, 0, 1, s); },
         {wr(0x30, 4, 0x430000), rd(kFlush, 4, 0)}},
        {"unchanged", [&](tStatus2& s) { helper_.programTriggerSelect3(0x3F, 0, s); }, {rd(kFlush, 4, 0)}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        startLog();
        c.program(status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(log(), c.accesses);
        // The same call is repeated with a status that already failed; even the read of the flush
        // register must then be missing.
        tStatus2 failed;
        makeFailed(failed);
        startLog();
        c.program(failed);
        EXPECT_EQ(log(), tAccessLog{}) << "an incoming error does nothing";
    }
}

// Every cleared register is left dirty; nothing is written until each is flushed.
TEST_F(tAIHelper, ResetClearsTheWritableShadowsAndOnlyReadsTheFlushRegister) {
    // Giving the writable registers a value and flushing it leaves them clean but not zero, so the
    // dirty marks checked below come from the reset alone.
    for (auto* r : map_->reg)
        if (r->isWritable()) r->setField(0, 1, nullptr);
    flushEveryWritable(*map_);
    tStatus2 status;
    startLog();
    helper_.reset(status);
    // The read returns 1 because the hardware still holds the value flushed above; the cleared
    // shadow has not been written yet.
    EXPECT_EQ(log(), (tAccessLog{rd(kFlush, 4, 1)})) << "the flush register shares its offset with a cleared one";
    EXPECT_EQ(dirtyIds(*map_), (std::vector<std::uint32_t>{0,  2,  6,  7,  8,  9,  10, 11, 12, 14, 15,
                                                           16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}));
    EXPECT_EQ(map_->AI_ADC_Configuration_Register.shadow, 0u);
}

TEST_F(tAIHelper, DataModeThenTheTimersConfigurationMemoryReset) {
    tStatus2 status;
    startLog();
    helper_.programDataMode(3, status);
    // Two steps with a flush read each: the mode goes to 0x28, then the strobe 0x10 goes to the
    // timer's Reset register.
    EXPECT_EQ(log(), (tAccessLog{wr(0x28, 4, 0x100), rd(kFlush, 4, 0), wr(kReset, 2, 0x10), rd(kFlush, 4, 0)}));
}

// The digital-input window (0x80 bytes, flush register 0x04) with its timer at 0x30.
class tDIHelper : public tHelperTest<nQXKDX3100::tDI, nQXKDX3100::tKDX3DIHelper, tInputTimer> {
protected:
    tDIHelper() : tHelperTest(0x80, 0x04, 0x30) {}
};

TEST_F(tDIHelper, SequencesOfTheDigitalInputBlock) {
    EXPECT_EQ(helper_.inTimer.mode1Bit0, 0u);
    EXPECT_EQ(helper_.inTimer.timer, &map_->InTimer);
    struct tCase {
        const char* name;
        std::function<void(tStatus2&)> program;
        tAccessLog accesses;
    };
    // The cases share one map and build on each other: the 0x8000 written by the reset is what the
    // later flush reads return. The two filter words are cut to 16 bits and packed, 0x12345 in the
    // low half and 0x6789A in the high half, giving 0x789A2345; the unchanged case passes the
    // values already cut and so writes nothing.
    const tCase cases[] = {
        // The flush register shares 0x04 with the mode register, so it reads back the mode.
        {"reset", [&](tStatus2& s) { helper_.reset(s); }, {wr(0x04, 4, 0x8000), rd(0x04, 4, 0x8000)}},
        {"change detection",
         [&](tStatus2& s) { helper_.programChangeDetection(0xF0, 0x0F, 0x12345, 0x6789A, s); },
         {wr(0x10, 4, 0xF0), wr(0x14, 4, 0x0F), wr(0x18, 4, 0x789A2345), rd(0x04, 4, 0x8000)}},
        {"change detection unchanged",
         [&](tStatus2& s) { helper_.programChangeDetection(0xF0, 0x0F, 0x2345, 0x789A, s); },
         {rd(0x04, 4, 0x8000)}},
        {"sample point",
         [&](tStatus2& s) { helper_.programChangeDetectSP(7, 6, s); },
         {wr(0x28, 4, 0xE), rd(0x04, 4, 0x8000)}},
        {"trigger group 1",
         [&](tStatus2& s) { helper_.programTriggerSelect1(2, 0, 1, s); },
         {wr(0x0C, 4, 0x4200), rd(0x04, 4, 0x8000)}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        startLog();
        c.program(status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(log(), c.accesses);
    }
    EXPECT_EQ(dirtyIds(*map_), std::vector<std::uint32_t>{}) << "the masks are written by force, never marked";
}

// The generic timer's window (0x4A bytes, flush register 0x00) with its timer at 0x10.
class tGenericTimerHelper
    : public tHelperTest<nQXKDX3100::tGenericTimer, nQXKDX3100::tKDX3GenericTimerHelper, tInputTimer> {
protected:
    tGenericTimerHelper() : tHelperTest(0x4A, 0x00, 0x10) {}
};

TEST_F(tGenericTimerHelper, TriggerGroupsAreThoseOfTheInputSide) {
    EXPECT_EQ(helper_.inTimer.mode1Bit0, 0u);
    tStatus2 status;
    startLog();
    // Source 1 with both bits set gives 0xC1, and group 2 adds 0x82 << 16. The trigger register
    // shares offset 0x00 with the flush register, so each flush read returns the value just
    // written.
    helper_.programTriggerSelect0(1, 1, 1, status);
    helper_.programTriggerSelect2(2, 1, status);
    // The reset adds no access to the log, which ends with the second trigger group's flush read.
    helper_.reset(status);
    EXPECT_EQ(log(),
              (tAccessLog{wr(0x00, 4, 0xC1), rd(0x00, 4, 0xC1), wr(0x00, 4, 0x8200C1), rd(0x00, 4, 0x8200C1)}));
}

}  // namespace
}  // namespace qxtest
