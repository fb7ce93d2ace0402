// The analog-input block map over its window (0x90 bytes, flush register 0x04): reset values and first
// flushes, the directly read data FIFO, the static-control array, field tables, and the input timer
// that the block carries at 0x40 of its window.
#include "regmap/tBlockMapFixture.h"

#include "qxkdx3/tAI.gen.h"

#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tAI;
using nQXKDX3100::tInTimer;

class tAIMap : public tBlockWindowTest {
protected:
    // The map is built with a null status, which does not stop the reset: each test starts with
    // the reset values and their marks in place. Tests that need unmarked registers flush them all
    // first.
    tAIMap()
        : tBlockWindowTest(tAI::kWindowSize, tAI::kFlushOffset), map_(std::make_unique<tAI>(&accessor_, nullptr)) {}

    std::unique_ptr<tAI> map_;
};

TEST_F(tAIMap, ConstructionLoadsTheResetValuesAndTouchesNothing) {
    tStatus2 status;
    startLog();
    // A second map is built here because map_ was constructed before the log started; only this
    // construction can show that it accesses nothing.
    tAI map(&accessor_, &status);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(status.getCode(), 0);
    // Of the 27 registers 22 are marked. The missing 1, 3, 4, 5 and 13 are the identifiers that
    // the first flush is expected to leave out.
    EXPECT_EQ(dirtyIds(map), (std::vector<std::uint32_t>{0,  2,  6,  7,  8,  9,  10, 11, 12, 14, 15,
                                                         16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}));
    // Field 0 is the whole register, so these are the complete reset values, the two that are not
    // zero.
    EXPECT_EQ(map.AI_Serial_Clock_Counter_Register.getField(0, &status), 0x0303u);
    EXPECT_EQ(map.AI_ADC_Configuration_Register.getField(0, &status), 0x000Cu);
    for (std::uint32_t id = 0; id < tAI::kRegisterCount; ++id) {
        SCOPED_TRACE(id);
        // 11 and 12 hold the two values checked above. getField on a register without a shadow
        // reports an error, which would spoil the status check after the loop.
        if (id == 4 || id == 5 || id == 13 || id == 11 || id == 12) continue;
        EXPECT_EQ(map.reg[id]->getField(0, &status), 0u);
    }
    EXPECT_EQ(status.getCode(), 0);
    // The block's input timer was attached and reset by its own init.
    EXPECT_EQ(map.InTimer.accessor, &accessor_);
    // The timer shares the block's accessor; only this base offset moves its registers to their
    // place in the window.
    EXPECT_EQ(map.InTimer.baseOffset, 0x40u);
    EXPECT_EQ(dirtyIds(map.InTimer), (std::vector<std::uint32_t>{2, 4, 7, 9, 11, 12, 14, 15, 16, 17, 20}));
}

// Built under an error, the map attaches its timer but neither map resets: no value, no mark.
TEST_F(tAIMap, ConstructionUnderAnErrorResetsNothing) {
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    // The same constructor call as in the test before, but with an error in the status, so each
    // difference below comes from that error.
    tAI map(&accessor_, &failed);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(dirtyIds(map), std::vector<std::uint32_t>{});
    EXPECT_EQ(dirtyIds(map.InTimer), std::vector<std::uint32_t>{});
    // A reset would have left 0x0303 here; 0 shows that the values were not loaded either, not
    // only that the marks are missing.
    EXPECT_EQ(map.AI_Serial_Clock_Counter_Register.getField(0, nullptr), 0u);
    EXPECT_EQ(map.InTimer.accessor, &accessor_);
    EXPECT_EQ(map.InTimer.baseOffset, 0x40u);
}

TEST_F(tAIMap, FirstFlushAfterResetWritesEveryWritableRegisterOnce) {
    // The first list names the identifiers that are not written, the second the expected writes,
    // 22 in all. Each register goes out in its own width, and only 0x18 and 0x1A carry a value
    // other than zero.
    expectFirstFlush(*map_, {1, 3, 4, 5, 13},
                     {wr(0x00, 4, 0), wr(0x04, 4, 0), wr(0x08, 4, 0),      wr(0x0C, 4, 0),      wr(0x10, 4, 0),
                      wr(0x14, 2, 0), wr(0x16, 2, 0), wr(0x18, 2, 0x0303), wr(0x1A, 2, 0x000C), wr(0x1E, 2, 0),
                      wr(0x20, 1, 0), wr(0x21, 1, 0), wr(0x22, 1, 0),      wr(0x23, 1, 0),      wr(0x24, 1, 0),
                      wr(0x25, 1, 0), wr(0x26, 1, 0), wr(0x27, 1, 0),      wr(0x28, 4, 0),      wr(0x2C, 4, 0),
                      wr(0x30, 4, 0), wr(0x34, 4, 0)});
}

// The data FIFO and the programmable flag have no shadow: each call is one access, or none.
TEST_F(tAIMap, DirectFifoRegisters) {
    // The word poked at 0x08 serves both FIFO views: the 16-bit register reads its low half,
    // 0xABCD, and the 32-bit register at the same offset reads all of 0x8765ABCD.
    tMapCaseRun<tAI> where = casesOn(file_, *map_, "qxkdx3/tAI");
    where.before = [this] { file_.poke32(0x08, 0x8765ABCD); };
    // Each case gives its name, the call, the expected status code, the expected accesses and the
    // expected return value. Refused calls have an empty access list: they must be stopped before
    // they reach the window, since a read of a FIFO can use up data.
    runMapCases<tAI>(where, {
                                {"16-bit FIFO data, field 0",
                                 [](tAI& m, tStatus2* s) { return m.AI_FIFO_Data_Register16.readField(0, s); },
                                 0,
                                 {rd(0x08, 2, 0xABCD)},
                                 0xABCD},
                                {"16-bit FIFO data, field 1",
                                 [](tAI& m, tStatus2* s) { return m.AI_FIFO_Data_Register16.readField(1, s); },
                                 0,
                                 {rd(0x08, 2, 0xABCD)},
                                 0xABCD},
                                {"16-bit FIFO data, field 2",
                                 [](tAI& m, tStatus2* s) { return m.AI_FIFO_Data_Register16.readField(2, s); },
                                 -50003,
                                 {},
                                 0xFFFF},
                                {"16-bit FIFO data has no shadow to get",
                                 [](tAI& m, tStatus2* s) { return m.AI_FIFO_Data_Register16.getField(0, s); },
                                 -50009,
                                 {},
                                 0xDEADBEEF},
                                {"nor to refresh",
                                 [](tAI& m, tStatus2* s) {
                                     // refresh returns nothing, so the lambda returns 0 to fill
                                     // the result column; the case is decided by the code and the
                                     // empty access list.
                                     m.AI_FIFO_Data_Register.refresh(s);
                                     return 0u;
                                 },
                                 -50009,
                                 {},
                                 0},
                                {"32-bit FIFO data",
                                 [](tAI& m, tStatus2* s) { return m.AI_FIFO_Data_Register.readField(1, s); },
                                 0,
                                 {rd(0x08, 4, 0x8765ABCD)},
                                 0x8765ABCD},
                                {"the FIFO data is not written",
                                 [](tAI& m, tStatus2* s) {
                                     // Writing is refused with a code of its own, -50012, distinct
                                     // from the -50009 for a missing shadow.
                                     m.AI_FIFO_Data_Register.writeField(0, 1, s, true);
                                     return 0u;
                                 },
                                 -50012,
                                 {},
                                 0},
                                {"programmable flag, 12 bits",
                                 [](tAI& m, tStatus2* s) {
                                     // Field 1 is twelve bits wide, and 0xFFF is the largest value
                                     // it takes. The write goes out as one 16-bit access without a
                                     // read before it.
                                     m.AI_ProgFIFO_Flag_Register.writeField(1, 0xFFF, s, false);
                                     return 0u;
                                 },
                                 0,
                                 {wr(0x1C, 2, 0x0FFF)},
                                 0},
                                {"programmable flag, 4096 is too wide",
                                 [](tAI& m, tStatus2* s) {
                                     // 4096 is 0x1000, whose only set bit is bit 12, just above
                                     // the field. The value is refused, not cut down to 0.
                                     m.AI_ProgFIFO_Flag_Register.writeField(1, 4096, s, false);
                                     return 0u;
                                 },
                                 -50005,
                                 {},
                                 0},
                                {"programmable flag, field 0",
                                 [](tAI& m, tStatus2* s) {
                                     // Field 0 is the whole register, so it also reaches the upper
                                     // four bits that field 1 does not cover.
                                     m.AI_ProgFIFO_Flag_Register.writeField(0, 0xFFFF, s, false);
                                     return 0u;
                                 },
                                 0,
                                 {wr(0x1C, 2, 0xFFFF)},
                                 0},
                                {"programmable flag, field 0 takes 16 bits",
                                 [](tAI& m, tStatus2* s) {
                                     // 0x10000 needs a seventeenth bit; the same width check
                                     // applies to the field that covers the whole register.
                                     m.AI_ProgFIFO_Flag_Register.writeField(0, 0x10000, s, false);
                                     return 0u;
                                 },
                                 -50005,
                                 {},
                                 0},
                                {"programmable flag, field 2",
                                 [](tAI& m, tStatus2* s) {
                                     // An unknown field reports -50003, not the -50005 of a value
                                     // that is too wide, although the value 0 would fit anywhere.
                                     m.AI_ProgFIFO_Flag_Register.writeField(2, 0, s, false);
                                     return 0u;
                                 },
                                 -50003,
                                 {},
                                 0},
                                {"the serial clock protocol at the same offset only writes",
                                 [](tAI& m, tStatus2* s) {
                                     // Field 4 is bit 31, so the value 1 becomes 0x80000000. The
                                     // other bits come from the shadow, still 0 after the reset,
                                     // and not from the FIFO word preset at this offset.
                                     m.AI_Serial_Clock_Protocol_Register.writeField(4, 1, s, false);
                                     return 0u;
                                 },
                                 0,
                                 {wr(0x08, 4, 0x80000000)},
                                 0},
                            });
}

TEST_F(tAIMap, StaticControlElements) {
    auto* elements = map_->AI_Static_Control_i_t;
    // Right after construction: one 8-bit write at the element's own offset clears its own mark.
    tStatus2 status;
    startLog();
    // Element 3 has identifier 15 + 3 = 18 and offset 0x20 + 3 = 0x23. Its field 1 is bit 0, so
    // the byte written is 0x01.
    elements[3].writeField(1, 1, &status, false);
    EXPECT_EQ(log(), tAccessLog{wr(0x23, 1, 0x01)});
    EXPECT_EQ(map_->dirty[18], 0);
    // The neighbours must keep their marks from construction; a write that cleared the marks of
    // the whole array would show here.
    EXPECT_EQ(map_->dirty[17], 1);
    EXPECT_EQ(map_->dirty[19], 1);
    for (std::uint32_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(elements[i].getId(), 15 + i);
        EXPECT_EQ(elements[i].getOffset(), 0x20 + i);
        // The map's register table has to point at the array elements themselves, or access by
        // identifier would miss their shadows.
        EXPECT_EQ(map_->reg[15 + i], &elements[i]);
        nQXKDX3100::nRegisterMap::tArrayGroup* group = elements[i].getArrayGroup();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->id, 1u);
        // All eight elements belong to the group with identifier 1, which leads back to element 0.
        EXPECT_EQ(group->first, &elements[0]);
        EXPECT_NE(group->lock, nullptr);
    }
    // A register outside the array has no group, so code that asks for one has to expect null.
    EXPECT_EQ(map_->AI_Data_Mode_Register.getArrayGroup(), nullptr);

    // The bit setter keeps bit 0 of its value and marks only a change.
    struct tCase {
        std::uint8_t shadow;
        std::uint8_t value;
        std::uint32_t stored;
        std::uint8_t dirty;
    };
    // Traced: 3 keeps bit 0 and turns 0x00 into 0x01, marked; 2 has bit 0 clear and turns 0x01
    // into 0x00, marked. With 0x80 and 0, and with 0x81 and 0xFF, bit 0 already matches: bit 7
    // stays and nothing is marked.
    const tCase cases[] = {{0x00, 3, 0x01, 1}, {0x01, 2, 0x00, 1}, {0x80, 0, 0x80, 0}, {0x81, 0xFF, 0x81, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.value));
        // The starting shadow is stored and flushed first, so the mark is clear and the log can
        // start empty; a mark seen afterwards comes from the bit setter alone. Element 5 has
        // identifier 20.
        elements[5].setRegister(c.shadow, &status);
        elements[5].flush(&status, true);
        startLog();
        elements[5].setAI_Static_Control_i_Bitfield(c.value, &status);
        EXPECT_EQ(elements[5].getField(0, &status), c.stored);
        EXPECT_EQ(map_->dirty[20], c.dirty);
        // The setter changes only the shadow; the window sees nothing until a flush.
        EXPECT_EQ(log(), tAccessLog{});
    }
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(tAI::tAI_Static_Control_i_t::maskFor(0, nullptr), 0xFFu);
    EXPECT_EQ(tAI::tAI_Static_Control_i_t::maskFor(1, nullptr), 0x01u);
    // Each refusal gets its own status, so that every report is checked separately and `status`
    // stays clean for the checks around them.
    tStatus2 wide;
    // Field 1 is one bit wide. Where the bit setter above drops the upper bits of its value,
    // setField refuses 2 with an error.
    elements[0].setField(1, 2, &wide);
    expectReportFrom(wide, -50005, "qxkdx3/tAI");
    tStatus2 wideByte;
    elements[0].setField(0, 0x100, &wideByte);
    expectReportFrom(wideByte, -50005, "qxkdx3/tAI");

    // The array's one group, as a lock set of two flags.
    tAI::tLockSet set;
    // The list holds group identifiers, here the 1 that every element reported above. lock and
    // unlock have to be given the same set.
    map_->makeLockSet(&set, {1}, &status);
    static_assert(sizeof(set.flags) / sizeof(set.flags[0]) == 2);
    map_->lock(set, &status);
    map_->unlock(set, &status);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tAIMap, FieldChecksAndTables) {
    // These cases work on shadows and static tables, so none expects an access. The last one reads
    // field 2 of the reset value 0x000C, which starts at bit 1: 0x0C >> 1 is 6.
    runMapCases(casesOn(file_, *map_, "qxkdx3/tAI"),
                {
                    {"a hole of the bypass",
                     [](tAI& m, tStatus2* s) {
                         // Field numbers can have gaps: 24 is refused although 25, used in the
                         // next case, exists.
                         m.AI_Config_FIFO_Bypass_Register.setField(24, 1, s);
                         return 0u;
                     },
                     -50003,
                     {},
                     0},
                    {"its last field is bit 31",
                     [](tAI& m, tStatus2* s) {
                         // Setting one bit and reading field 0 back shows where it landed: with
                         // the shadow still 0 from the reset, the whole register becomes
                         // 0x80000000.
                         m.AI_Config_FIFO_Bypass_Register.setField(25, 1, s);
                         return m.AI_Config_FIFO_Bypass_Register.getField(0, s);
                     },
                     0,
                     {},
                     0x80000000},
                    {"polarity field 3",
                     [](tAI&, tStatus2* s) {
                         // Mask and offset are packed into one result: mask 0x70 shifted left by
                         // 8, with offset 4 below it, gives 0x7004. Field 3 is therefore the three
                         // bits from bit 4 up.
                         return tAI::tAI_Config_Polarity_Register::maskFor(3, s) << 8 |
                                tAI::tAI_Config_Polarity_Register::offsetFor(3, s);
                     },
                     0,
                     {},
                     0x7004},
                    {"polarity hole 2",
                     [](tAI&, tStatus2* s) {
                         // Inside the table a gap answers 0 for both mask and offset and reports
                         // no error, so a caller cannot rely on the status to notice it. Only a
                         // number beyond the last field, such as 15, gives -50003 and all ones.
                         return tAI::tAI_Config_Polarity_Register::maskFor(2, s) |
                                tAI::tAI_Config_Polarity_Register::offsetFor(2, s);
                     },
                     0,
                     {},
                     0},
                    {"polarity field 15 is beyond the last",
                     [](tAI&, tStatus2* s) { return tAI::tAI_Config_Polarity_Register::maskFor(15, s); },
                     -50003,
                     {},
                     0xFFFFFFFF},
                    {"a 16-bit mask table",
                     [](tAI&, tStatus2* s) { return tAI::tAI_Serial_Control_Register::maskFor(9, s); },
                     0,
                     {},
                     0x1F00},
                    {"and its width",
                     [](tAI&, tStatus2* s) { return tAI::tAI_Serial_Control_Register::maskFor(0, s); },
                     0,
                     {},
                     0xFFFF},
                    {"the second trigger select starts with a hole",
                     [](tAI& m, tStatus2* s) { return m.AI_Trigger_Select_Register2.getField(1, s); },
                     -50003,
                     {},
                     0xFFFFFFFF},
                    {"the ADC configuration's field 2 over the reset value",
                     [](tAI& m, tStatus2* s) { return m.AI_ADC_Configuration_Register.getField(2, s); },
                     0,
                     {},
                     6},
                });
}

TEST_F(tAIMap, SetRegisterMarksOnlyAChange) {
    // Construction leaves this register marked, so without the flush the first check below would
    // hold even if setRegister marked nothing.
    flushEveryRegister(*map_);
    tStatus2 status;
    map_->AI_Trigger_Select_Register.setRegister(0x00C0FFEE, &status);
    EXPECT_EQ(map_->dirty[tAI::kAI_Trigger_Select_Register], 1);
    // The flush clears the mark but keeps the shadow; storing the same value again is then no
    // change and leaves the register unmarked.
    map_->AI_Trigger_Select_Register.flush(&status, false);
    map_->AI_Trigger_Select_Register.setRegister(0x00C0FFEE, &status);
    EXPECT_EQ(map_->dirty[tAI::kAI_Trigger_Select_Register], 0);
    map_->AI_ADC_Configuration_Register.setRegister(std::uint16_t{0x1FFE}, &status);
    // The whole list is compared: the ADC configuration changed from 0x000C to 0x1FFE and is the
    // only register marked.
    EXPECT_EQ(dirtyIds(*map_), std::vector<std::uint32_t>{tAI::kAI_ADC_Configuration_Register});
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tAIMap, FifoStatusRegistersRefresh) {
    // The two words differ, so a refresh that read the wrong one of the two offsets would show in
    // the values below.
    file_.poke32(0x00, 0x11110000);
    file_.poke32(0x04, 0x00002222);
    tStatus2 status;
    startLog();
    map_->AI_Config_FIFO_Status_Register.refresh(&status);
    map_->AI_Data_FIFO_Status_Register.refresh(&status);
    EXPECT_EQ(log(), (tAccessLog{rd(0x00, 4, 0x11110000), rd(0x04, 4, 0x00002222)}));
    // getField answers from the shadow that refresh filled; the log above already holds the only
    // two reads.
    EXPECT_EQ(map_->AI_Config_FIFO_Status_Register.getField(1, &status), 0x11110000u);
    EXPECT_EQ(map_->AI_Data_FIFO_Status_Register.getField(1, &status), 0x00002222u);
    // The write views at the same offsets keep their shadows and marks.
    EXPECT_EQ(map_->AI_Config_FIFO_Bypass_Register.getField(0, &status), 0u);
    // This register is written at 0x04, where the data FIFO status was just read. Its mark from
    // construction must survive, or its reset value would never be flushed.
    EXPECT_EQ(map_->dirty[tAI::kAI_Config_Polarity_Register], 1);
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    map_->AI_Data_FIFO_Status_Register.refresh(&failed);
    EXPECT_EQ(log(), tAccessLog{});
    // A refresh under an error reads nothing, yet it does not keep the old 0x2222: the shadow
    // becomes all ones, so a stale status is not taken for a current one.
    EXPECT_EQ(map_->AI_Data_FIFO_Status_Register.getField(0, &status), 0xFFFFFFFFu);
    EXPECT_EQ(status.getCode(), 0);
}

// The input timer's registers lie at 0x40 plus their own offset in the block's window; its identifiers
// and marks are its own.
TEST_F(tAIMap, InputTimerRegistersLieAtBase0x40) {
    auto& timer = map_->InTimer;
    // 0x54 is the timer's base 0x40 plus 0x14, the place of the 16-bit DIV save register read
    // further down.
    file_.poke(0x54, 2, 0x0777);
    // The word preset at 0x40 has only bit 16 set; the polled-bit case reads it as field 16 and
    // gets 1, the bit shifted down to position 0.
    tMapCaseRun<tInTimer> where = casesOn(file_, timer);
    where.before = [this] { file_.poke32(0x40, 0x00010000); };
    runMapCases<tInTimer>(where, {
                                     {"interrupt 1",
                                      [](tInTimer& t, tStatus2* s) {
                                          // The offset in the log is the sum of base and register:
                                          // 0x40 + 0x2C = 0x6C. writeRegister sends the whole
                                          // value, with no field check to pass.
                                          t.Interrupt1_Register.writeRegister(0x80000040, s);
                                          return 0u;
                                      },
                                      0,
                                      {wr(0x6C, 4, 0x80000040)},
                                      0},
                                     {"interrupt 2",
                                      [](tInTimer& t, tStatus2* s) {
                                          t.Interrupt2_Register.writeRegister(0x40, s);
                                          return 0u;
                                      },
                                      0,
                                      {wr(0x70, 4, 0x40)},
                                      0},
                                     {"reset word",
                                      [](tInTimer& t, tStatus2* s) {
                                          // This register is 16 bits wide, so the access at 0x40 +
                                          // 0x38 = 0x78 has two bytes where the interrupt
                                          // registers have four.
                                          t.Reset_Register.writeRegister(0x10, s);
                                          return 0u;
                                      },
                                      0,
                                      {wr(0x78, 2, 0x10)},
                                      0},
                                     {"command",
                                      [](tInTimer& t, tStatus2* s) {
                                          // Field 16 is bit 16, so 1 goes out as 0x10000. Command
                                          // writes and status reads share the address 0x40.
                                          t.Command_Register.writeField(16, 1, s, false);
                                          return 0u;
                                      },
                                      0,
                                      {wr(0x40, 4, 0x10000)},
                                      0},
                                     {"mode 1",
                                      [](tInTimer& t, tStatus2* s) {
                                          // The register is still marked from construction, so the
                                          // flush sends its reset value 0. This case has to come
                                          // before all registers are flushed below.
                                          t.Mode_1_Register.flush(s, false);
                                          return 0u;
                                      },
                                      0,
                                      {wr(0x44, 4, 0)},
                                      0},
                                     {"status 1, polled bit",
                                      [](tInTimer& t, tStatus2* s) { return t.Status_1_Register.readField(16, s); },
                                      0,
                                      {rd(0x40, 4, 0x00010000)},
                                      1},
                                     {"DIV save",
                                      [](tInTimer& t, tStatus2* s) {
                                          // Two steps: refresh makes the one read from the window,
                                          // and getField takes the value from the shadow without a
                                          // second access.
                                          t.DIV_Save_Register.refresh(s);
                                          return t.DIV_Save_Register.getField(1, s);
                                      },
                                      0,
                                      {rd(0x54, 2, 0x0777)},
                                      0x0777},
                                     {"status pushing",
                                      [](tInTimer& t, tStatus2* s) {
                                          t.StatusPushingEnable_Register.flush(s, false);
                                          return 0u;
                                      },
                                      0,
                                      {wr(0x74, 4, 0)},
                                      0},
                                 });
    // Both maps are cleared of their marks first. Then a different identifier is marked in each, 1
    // in the timer and 3 in the block, so marks kept in common would show up in both lists.
    flushEveryRegister(*map_);
    flushEveryRegister(timer);
    timer.markDirty(1, nullptr);
    map_->markDirty(3, nullptr);
    EXPECT_EQ(dirtyIds(*map_), std::vector<std::uint32_t>{3});
    EXPECT_EQ(dirtyIds(timer), std::vector<std::uint32_t>{1});
    tStatus2 status;
    timer.Command_Register.writeField(5, 1, &status, false);
    // Command has no field 5, and the report has to name the timer's own file, not that of the
    // block that carries it.
    expectReportFrom(status, -50003, "qxkdx3/tInTimer");
}

TEST_F(tAIMap, MarkDirtyStopsAtTheRegisterCount) {
    // Identifiers count from 0, so the last valid ones are 26 in the block and 21 in the timer. A
    // register added to either map changes its count here.
    expectMarkDirtyBounds(*map_, 27, "qxkdx3/tAI");
    expectMarkDirtyBounds(map_->InTimer, 22, "qxkdx3/tInTimer");
}

}  // namespace
}  // namespace qxtest
