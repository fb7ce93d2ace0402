// The input-timer map as the blocks embed it: built by its status-only constructor, then handed an
// accessor and a base offset. Every access lands at base + the register's offset.
#include "regmap/tBlockMapFixture.h"

#include "qxkdx3/tAI.gen.h"
#include "qxkdx3/tInTimer.gen.h"

#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tInTimer;

// The window is the analog-input block's, so expected addresses are 0x40 plus the register's
// offset: Mode_1 at 0x04 appears in the log as 0x44.
class tInTimerMap : public tBlockWindowTest {
protected:
    // Attached as in the analog-input window.
    static constexpr std::uint32_t kBase = 0x40;
    // The map is made in two steps. Construction leaves it without an accessor; initialize
    // supplies accessor and base, then marks the writable shadowed registers, so tests start with
    // those dirty.
    tInTimerMap()
        : tBlockWindowTest(nQXKDX3100::tAI::kWindowSize, nQXKDX3100::tAI::kFlushOffset),
          timer_(std::make_unique<tInTimer>(nullptr)) {
        timer_->initialize(&accessor_, kBase, nullptr);
    }

    std::unique_ptr<tInTimer> timer_;
};

// Until initialize runs there is no accessor and no dirty mark. Initialising marks registers but
// puts nothing on the bus; the first writes wait for a flush.
TEST_F(tInTimerMap, TheStatusOnlyConstructorLeavesTheMapUnattached) {
    tStatus2 status;
    startLog();
    tInTimer timer(&status);
    EXPECT_EQ(timer.accessor, nullptr);
    EXPECT_EQ(timer.baseOffset, 0u);
    EXPECT_EQ(dirtyIds(timer), std::vector<std::uint32_t>{});
    timer.initialize(&accessor_, 0x30, &status);
    EXPECT_EQ(timer.accessor, &accessor_);
    EXPECT_EQ(timer.baseOffset, 0x30u);
    EXPECT_EQ(dirtyIds(timer), (std::vector<std::uint32_t>{2, 4, 7, 9, 11, 12, 14, 15, 16, 17, 20}));
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(status.getCode(), 0);
}

// The three places the timer lives: the analog-input block (0x40), the digital-input block (0x30) and
// the generic timer (0x10).
TEST_F(tInTimerMap, EveryAccessAddsTheBaseOffset) {
    for (const std::uint32_t base : {0x40u, 0x30u, 0x10u}) {
        SCOPED_TRACE(base);
        tInTimer timer(nullptr);
        timer.initialize(&accessor_, base, nullptr);
        // DIV_Save is a 16-bit register, so its value is placed and read back as 2 bytes.
        file_.poke(base + 0x14, 2, 0x0ABC);
        tStatus2 status;
        startLog();
        // Mode_1 has a shadow and is written because initialize marked it. The reset, interrupt
        // and command words have none and go straight to the bus, so the log follows the order of
        // these calls.
        timer.Mode_1_Register.flush(&status, false);
        timer.Reset_Register.writeRegister(0x0010, &status);
        timer.DIV_Save_Register.refresh(&status);
        timer.Interrupt1_Register.writeRegister(0x80000040, &status);
        timer.Command_Register.writeField(16, 1, &status, false);
        EXPECT_EQ(log(), (tAccessLog{wr(base + 0x04, 4, 0), wr(base + 0x38, 2, 0x0010), rd(base + 0x14, 2, 0x0ABC),
                                     wr(base + 0x2C, 4, 0x80000040), wr(base + 0x00, 4, 0x10000)}));
        EXPECT_EQ(timer.DIV_Save_Register.getField(0, &status), 0x0ABCu);
        EXPECT_EQ(status.getCode(), 0);
    }
}

TEST_F(tInTimerMap, FirstFlushAfterResetWritesEveryWritableRegisterOnce) {
    // The listed ids are the ones reset leaves unmarked; with the eleven marked ids they make up
    // all 22 registers. The eleven expected writes belong to the marked ones, two of them 2 bytes
    // wide.
    expectFirstFlush(*timer_, {0, 1, 3, 5, 6, 8, 10, 13, 18, 19, 21},
                     {wr(0x44, 4, 0), wr(0x48, 4, 0), wr(0x4C, 4, 0), wr(0x50, 4, 0), wr(0x54, 4, 0), wr(0x58, 4, 0),
                      wr(0x5C, 4, 0), wr(0x60, 4, 0), wr(0x64, 2, 0), wr(0x66, 2, 0), wr(0x74, 4, 0)});
}

// Command, interrupt and reset words: one bit in an otherwise zero word, checked first.
TEST_F(tInTimerMap, RegistersWithoutShadowWriteOneBit) {
    // A row gives register, field, value, expected code and expected bus accesses. Field numbers
    // are not bit numbers: field 14 of the command is bit 13 (0x2000) and field 28 is bit 31.
    // Since no shadow is kept, a word never carries bits of an earlier write: the enable bit goes
    // out as 0x200 alone, although 0x80000000 was written just before. Refused rows expect no
    // access at all.
    runFieldWrites(
        casesOn(file_, *timer_, "qxkdx3/tInTimer"),
        {
            {tInTimer::kCommand_Register, 16, 1, 0, {wr(0x40, 4, 0x00010000)}},     // start
            {tInTimer::kCommand_Register, 16, 2, -50005, {}},                       // start with 2
            {tInTimer::kCommand_Register, 5, 1, -50003, {}},                        // a hole of the command
            {tInTimer::kCommand_Register, 14, 1, 0, {wr(0x40, 4, 0x00002000)}},     // stop
            {tInTimer::kCommand_Register, 28, 1, 0, {wr(0x40, 4, 0x80000000)}},     // the command's last field
            {tInTimer::kCommand_Register, 12, 1, 0, {wr(0x40, 4, 0x00000800)}},     // SI2 strobe
            {tInTimer::kInterrupt1_Register, 21, 1, 0, {wr(0x6C, 4, 0x80000000)}},  // an acknowledge bit
            {tInTimer::kInterrupt1_Register, 10, 1, 0, {wr(0x6C, 4, 0x00000200)}},  // an enable bit
            {tInTimer::kInterrupt1_Register, 12, 1, 0, {wr(0x6C, 4, 0x00400000)}},  // the first upper bit
            {tInTimer::kInterrupt2_Register, 11, 1, -50003, {}},                    // the interrupt hole
            {tInTimer::kInterrupt2_Register, 7, 1, 0, {wr(0x70, 4, 0x00000040)}},   // a disable bit
            {tInTimer::kReset_Register, 0, 0x10000, -50005, {}},                    // the reset word takes 16 bits
            {tInTimer::kReset_Register, 0, 0x10, 0, {wr(0x78, 2, 0x0010)}},
            {tInTimer::kReset_Register, 2, 1, 0, {wr(0x78, 2, 0x0002)}},  // begin configuration
            {tInTimer::kReset_Register, 5, 1, 0, {wr(0x78, 2, 0x0010)}},  // the reset word's last field
            {tInTimer::kReset_Register, 6, 1, -50003, {}},                // beyond it
        },
        true);
    // Operations that depend on a shadow are refused on these registers, without touching the bus:
    // flush and setField with -50012, the reading ones with -50009. The refused getField and
    // readField return 0xDEADBEEF, so a caller must check the status rather than the value.
    runMapCases(casesOn(file_, *timer_, "qxkdx3/tInTimer"),
                {
                    {"flush",
                     [](tInTimer& m, tStatus2* s) {
                         m.Command_Register.flush(s, true);
                         return 0u;
                     },
                     -50012,
                     {},
                     0},
                    {"setField",
                     [](tInTimer& m, tStatus2* s) {
                         m.Reset_Register.setField(1, 1, s);
                         return 0u;
                     },
                     -50012,
                     {},
                     0},
                    {"refresh",
                     [](tInTimer& m, tStatus2* s) {
                         m.Interrupt1_Register.refresh(s);
                         return 0u;
                     },
                     -50009,
                     {},
                     0},
                    {"getField",
                     [](tInTimer& m, tStatus2* s) { return m.Interrupt2_Register.getField(1, s); },
                     -50009,
                     {},
                     0xDEADBEEF},
                    {"readField",
                     [](tInTimer& m, tStatus2* s) { return m.Command_Register.readField(1, s); },
                     -50009,
                     {},
                     0xDEADBEEF},
                });
    // These four count as writable yet are missing from the ids marked by reset, so isWritable
    // alone does not tell whether a register takes part in the first flush.
    for (const std::uint32_t id : {0u, 18u, 19u, 21u}) {
        EXPECT_TRUE(timer_->reg[id]->isWritable());
        EXPECT_FALSE(timer_->reg[id]->isReadable());
    }
}

TEST_F(tInTimerMap, FieldsOfTheShadowedRegisters) {
    tStatus2 status;
    // Offset 0x40 serves two registers: a read there yields Status_1, while a write goes to the
    // command word.
    file_.poke32(0x40, 0x00010401);
    startLog();
    // 0x07C00000 sets bits 22 to 26, the five bits of field 20, hence 31.
    timer_->Mode_1_Register.setRegister(0x07C00000, &status);
    EXPECT_EQ(timer_->Mode_1_Register.getField(20, &status), 31u);
    EXPECT_EQ(timer_->Mode_1_Register.readField(20, &status), 31u);  // write-only: from the shadow
    timer_->Mode_2_Register.setField(14, 1, &status);
    EXPECT_EQ(timer_->Mode_2_Register.getField(0, &status), 0x01000000u);
    timer_->StatusPushingEnable_Register.setField(9, 3, &status);
    EXPECT_EQ(timer_->StatusPushingEnable_Register.getField(0, &status), 0x00030000u);
    // readField loads the shadow from the bus; the two getField calls after it use that same
    // value, so the log holds a single read.
    EXPECT_EQ(timer_->Status_1_Register.readField(16, &status), 1u);
    EXPECT_EQ(timer_->Status_1_Register.getField(10, &status), 1u);
    EXPECT_EQ(timer_->Status_1_Register.getField(11, &status), 0u);
    EXPECT_EQ(timer_->Status_2_Register.getField(3, &status), 0u);
    EXPECT_EQ(log(), tAccessLog{rd(0x40, 4, 0x00010401)});
    EXPECT_EQ(status.getCode(), 0);
    // Masks are given in register position, not shifted down: field 8 of the personal word is bits
    // 14 and 15.
    EXPECT_EQ(tInTimer::tPersonal_Register::maskFor(8, &status), 0xC000u);
    EXPECT_EQ(tInTimer::tStatus_2_Register::maskFor(3, &status), 0x0000001Cu);

    tStatus2 hole;
    // A missing field reads as all ones, which a real register could also hold; only the status
    // tells them apart.
    EXPECT_EQ(timer_->Status_1_Register.getField(1, &hole), 0xFFFFFFFFu);
    expectReportFrom(hole, -50003, "qxkdx3/tInTimer");
    tStatus2 modeHole;
    timer_->Mode_2_Register.setField(17, 1, &modeHole);
    expectReportFrom(modeHole, -50003, "qxkdx3/tInTimer");
    tStatus2 readOnly;
    timer_->SC_Save_Register.writeField(1, 1, &readOnly, true);
    expectReportFrom(readOnly, -50012, "qxkdx3/tInTimer");
}

// Under an error a read-only shadow becomes all ones of its width and nothing is read.
TEST_F(tInTimerMap, RefreshUnderAnErrorReadsNothing) {
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    // DIV_Save has a 16-bit shadow and gives 0xFFFF, where the 32-bit register below gives
    // 0xFFFFFFFF.
    timer_->DIV_Save_Register.refresh(&failed);
    timer_->SC_PreWaitCntRegister.refresh(&failed);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(timer_->DIV_Save_Register.getField(0, nullptr), 0xFFFFu);
    EXPECT_EQ(timer_->SC_PreWaitCntRegister.getField(0, nullptr), 0xFFFFFFFFu);
}

// A new initialisation marks the writable registers again: it loads only the personal word.
TEST_F(tInTimerMap, InitialisingAgainKeepsTheShadowsOnlyResetMarks) {
    tStatus2 status;
    timer_->Mode_1_Register.setRegister(0x1, &status);
    timer_->Personal_Register.setRegister(0x4021, &status);
    // Flushing clears the marks, so those found after the second initialize are its own work.
    flushEveryRegister(*timer_);
    startLog();
    timer_->initialize(&accessor_, kBase, &status);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(timer_->Mode_1_Register.getField(0, &status), 0x1u);
    // Initialising overwrites the personal word, here 0x4021, with 0, while Mode_1 keeps its 0x1.
    // A personal value set by a caller must therefore be set after initialize.
    EXPECT_EQ(timer_->Personal_Register.getField(0, &status), 0u);
    EXPECT_EQ(dirtyIds(*timer_), (std::vector<std::uint32_t>{2, 4, 7, 9, 11, 12, 14, 15, 16, 17, 20}));
    startLog();
    timer_->Mode_1_Register.flush(&status, false);
    timer_->Personal_Register.flush(&status, false);
    EXPECT_EQ(log(), (tAccessLog{wr(0x44, 4, 0x1), wr(0x66, 2, 0)}));
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tInTimerMap, MarkDirtyStopsAtTheRegisterCount) {
    tStatus2 status;
    // The marks from initialize are cleared first, as id 20 is among them and would hide a
    // markDirty that did nothing.
    for (auto& mark : timer_->dirty) mark = 0;
    // The extra bit 0x2000000 is not taken as part of the identifier: id 20 is marked and the
    // value is not refused as out of range.
    timer_->markDirty(20 | 0x2000000, &status);
    EXPECT_EQ(dirtyIds(*timer_), std::vector<std::uint32_t>{20});
    expectMarkDirtyBounds(*timer_, 22, "qxkdx3/tInTimer");
}

}  // namespace
}  // namespace qxtest
