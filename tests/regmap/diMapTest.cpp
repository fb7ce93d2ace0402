// The digital-input block map over its window (0x80 bytes, flush register 0x04): reset state and first
// flushes, field positions as the hardware sees them, the read-only views (three widths of the FIFO
// data), the change-detection interrupt word without shadow, and the input timer at 0x30.
#include "regmap/tBlockMapFixture.h"

#include "qxkdx3/tDI.gen.h"

#include <functional>
#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tDI;

// Ids of the registers that have a shadow and can be written. Construction and reset mark exactly
// these; the other nine of the twenty ids are the eight read-only registers and the
// change-detection interrupt word, which has no shadow to mark.
const std::vector<std::uint32_t> kWritableShadowed{1, 3, 5, 7, 8, 10, 12, 16, 17, 18, 19};
// The same list for the nested input timer, whose ids are numbered separately: id 7 here and id 7
// above are different registers.
const std::vector<std::uint32_t> kTimerMarked{2, 4, 7, 9, 11, 12, 14, 15, 16, 17, 20};

class tDIMap : public tBlockWindowTest {
protected:
    // The null status is deliberate use of the interface: the map takes one and still resets and
    // marks its registers, as the first flush test relies on.
    tDIMap()
        : tBlockWindowTest(tDI::kWindowSize, tDI::kFlushOffset), map_(std::make_unique<tDI>(&accessor_, nullptr)) {}

    // Every writable register written once, so that each later write shows in the log alone.
    void settle() {
        // A flush clears the mark of the register it writes, so after both calls neither map has
        // anything pending. The timer needs its own call because flushing the outer map does not
        // reach its registers.
        flushEveryRegister(*map_);
        flushEveryRegister(map_->InTimer);
    }

    std::unique_ptr<tDI> map_;
};

TEST_F(tDIMap, ConstructionMarksTheWritableRegistersAndTouchesNothing) {
    tStatus2 status;
    // Logging starts before the local map is built, so the empty log below speaks for the
    // constructor alone and not for the fixture's map_.
    startLog();
    tDI map(&accessor_, &status);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(dirtyIds(map), kWritableShadowed);
    for (std::uint32_t id = 0; id < tDI::kRegisterCount; ++id) {
        SCOPED_TRACE(id);
        ASSERT_NE(map.reg[id], nullptr);
        EXPECT_EQ(map.reg[id]->getMap(), &map);
        // The interrupt word has no shadow. Its getField would give 0xDEADBEEF and put -50009 into
        // the shared status, which would break the check for code 0 after the loop.
        if (id != tDI::kDI_ChangeDetectIRQ_Register) {
            EXPECT_EQ(map.reg[id]->getField(0, &status), 0u);
        }
    }
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(map.InTimer.accessor, &accessor_);
    EXPECT_EQ(map.InTimer.baseOffset, 0x30u);
    // Constructing the outer map resets the nested timer as well, so its marks are already there
    // without a separate call.
    EXPECT_EQ(dirtyIds(map.InTimer), kTimerMarked);
}

// Built under an error (the way a failing timer init leaves it): tables and back pointers are set, but
// nothing is reset or marked, in either map.
TEST_F(tDIMap, ConstructionUnderAnErrorMarksNothing) {
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    tDI map(&accessor_, &failed);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(dirtyIds(map), std::vector<std::uint32_t>{});
    EXPECT_EQ(dirtyIds(map.InTimer), std::vector<std::uint32_t>{});
    for (std::uint32_t id = 0; id < tDI::kRegisterCount; ++id) {
        ASSERT_NE(map.reg[id], nullptr);
        EXPECT_EQ(map.reg[id]->getMap(), &map);
    }
    EXPECT_EQ(map.InTimer.baseOffset, 0x30u);
}

TEST_F(tDIMap, FirstFlushAfterResetWritesEveryWritableRegisterOnce) {
    startLog();
    // The ids expected back are precisely those missing from kWritableShadowed, so the two lists
    // together cover 0 to 19 with no overlap.
    EXPECT_EQ(flushEveryRegister(*map_), (std::vector<std::uint32_t>{0, 2, 4, 6, 9, 11, 13, 14, 15}));
    // Eleven writes for the eleven marked ids. The log is compared in order, so the sequence is
    // fixed too: 0x28 comes before 0x00. The registers at 0x00 and 0x01 are written as single
    // bytes, which keeps one from overwriting the other.
    EXPECT_EQ(log(), (tAccessLog{wr(0x10, 4, 0), wr(0x14, 4, 0), wr(0x18, 4, 0), wr(0x28, 4, 0), wr(0x00, 1, 0),
                                 wr(0x01, 1, 0), wr(0x04, 4, 0), wr(0x08, 4, 0), wr(0x0C, 4, 0), wr(0x1C, 4, 0),
                                 wr(0x20, 4, 0)}));
    EXPECT_EQ(dirtyIds(*map_), std::vector<std::uint32_t>{});
    // With the marks cleared by the first pass, a second pass must leave the bus alone.
    startLog();
    flushEveryRegister(*map_);
    EXPECT_EQ(log(), tAccessLog{});
}

// Reset loads only the personality register; the others keep a caller's value and are marked again.
TEST_F(tDIMap, ResetLoadsOnlyThePersonality) {
    tStatus2 status;
    // Field 0 is the whole register. 0x5A fits even the 8-bit registers in the list; a value above
    // 0xFF would be refused there with -50005.
    for (const std::uint32_t id : kWritableShadowed) map_->reg[id]->setField(0, 0x5A, &status);
    // Clears the marks left by construction and by setField, so that the marks found after the
    // reset can come from the reset alone.
    settle();
    map_->reset(&status);
    EXPECT_EQ(dirtyIds(*map_), kWritableShadowed);
    for (const std::uint32_t id : kWritableShadowed) {
        SCOPED_TRACE(id);
        EXPECT_EQ(map_->reg[id]->getField(0, &status), id == tDI::kDI_Personality_Register ? 0u : 0x5Au);
    }
    EXPECT_EQ(status.getCode(), 0);
}

// One field write per row, seen as the one word the flush puts on the bus.
TEST_F(tDIMap, FieldsLieWhereTheHardwareHasThem) {
    struct tCase {
        std::uint32_t id;
        std::uint32_t field;
        std::uint32_t value;
        tRegisterAccess write;
    };
    // Rows for one register build on each other, because a flush writes the whole shadow and not
    // just the changed field. For the mode register, field 4 = 2 gives 0x8000, field 3 = 3 adds
    // 0x3000 for 0xB000, and field 2 = 1 adds 0x800 for 0xB800. Reordering or removing a row
    // therefore changes the words expected after it.
    const tCase cases[] = {
        {tDI::kDI_ChangeIrqRE_Register, 1, 0x12345678, wr(0x10, 4, 0x12345678)},
        {tDI::kDI_ChangeIrqFE_Register, 1, 0x87654321, wr(0x14, 4, 0x87654321)},
        {tDI::kPFI_ChangeIrq_Register, 1, 0xFFFF, wr(0x18, 4, 0x0000FFFF)},
        {tDI::kPFI_ChangeIrq_Register, 2, 0xA5A5, wr(0x18, 4, 0xA5A5FFFF)},
        {tDI::kDI_ChangeDetectSP_Register, 2, 3, wr(0x28, 4, 0xC)},
        {tDI::kDI_ChangeDetectSP_Register, 1, 1, wr(0x28, 4, 0xD)},
        {tDI::kDI_DMA_Select_Register, 1, 0xF, wr(0x00, 1, 0x0F)},
        {tDI::kDI_DMA_Select_Register, 3, 1, wr(0x00, 1, 0x8F)},
        {tDI::kDI_Personality_Register, 2, 1, wr(0x01, 1, 0x80)},
        {tDI::kDI_Mode_Register, 4, 2, wr(0x04, 4, 0x8000)},
        {tDI::kDI_Mode_Register, 3, 3, wr(0x04, 4, 0xB000)},
        {tDI::kDI_Mode_Register, 2, 1, wr(0x04, 4, 0xB800)},
        {tDI::kDI_Mask_Enable_Register, 1, 0xFFFFFFFF, wr(0x08, 4, 0xFFFFFFFF)},
        {tDI::kDI_Trigger_Select_Register, 10, 0x3F, wr(0x0C, 4, 0x3F000000)},
        {tDI::kDI_Trigger_Select_Register, 12, 1, wr(0x0C, 4, 0xBF000000)},
        {tDI::kDI_Trigger_Select_Register, 5, 1, wr(0x0C, 4, 0xBF004000)},
        {tDI::kDI_Trigger_Select_Register, 7, 0x21, wr(0x0C, 4, 0xBF214000)},
        {tDI::kDI_Trigger_Select_Register, 9, 1, wr(0x0C, 4, 0xBFA14000)},
        {tDI::kDI_FilterRegisterLo, 1, 3, wr(0x1C, 4, 0x3)},
        {tDI::kDI_FilterRegisterLo, 16, 2, wr(0x1C, 4, 0x80000003)},
        {tDI::kDI_FilterRegisterHi, 9, 1, wr(0x20, 4, 0x00010000)},
    };
    settle();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " field " << c.field);
        tStatus2 status;
        startLog();
        // No force is needed: storing the field marks the register, and the flush that follows
        // writes a marked register.
        map_->reg[c.id]->writeField(c.field, c.value, &status, false);
        EXPECT_EQ(log(), tAccessLog{c.write});
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(map_->reg[c.id]->readField(c.field, &status), c.value);  // from the shadow
        // No startLog comes between this check and the one that saw the write, so log() has to
        // hand out its entries and empty itself. What is tested here is the readField alone.
        EXPECT_EQ(log(), tAccessLog{});
    }
}

TEST_F(tDIMap, HolesAndWidths) {
    struct tCase {
        std::uint32_t id;
        std::uint32_t field;
        std::uint32_t value;
        std::int32_t code;
    };
    // Two refusals: -50003 for a field id that the register does not have, -50005 for a value
    // wider than the field. Field 16 of the low filter register is two bits wide, so 4 is too
    // large. Field 0 is limited by the register's own width, hence 0x100 fails on an 8-bit
    // register and 0x10000 on a 16-bit one.
    const tCase cases[] = {
        {tDI::kDI_FilterRegisterLo, 17, 0, -50003},
        {tDI::kDI_FilterRegisterLo, 16, 4, -50005},
        {tDI::kDI_Mode_Register, 1, 0, -50003},
        {tDI::kDI_Personality_Register, 1, 0, -50003},
        {tDI::kDI_DMA_Select_Register, 2, 0, -50003},
        {tDI::kDI_DMA_Select_Register, 0, 0x100, -50005},
        {tDI::kDI_DMA_Select_Register, 1, 0x10, -50005},
        {tDI::kDI_Trigger_Select_Register, 8, 0, -50003},
        {tDI::kDI_Trigger_Select_Register, 11, 0, -50003},
        {tDI::kDI_Trigger_Select_Register, 13, 0, -50003},
        {tDI::kDI_ChangeDetectSP_Register, 3, 0, -50003},
        {tDI::kDI_ChangeDetectStatusRegister, 3, 0, -50003},
        {tDI::kDI_ChangeDetectLatchedPFI_Register, 0, 0x10000, -50005},
    };
    // Needed for the mark checks in the loop: without it the writable registers would still carry
    // their marks from construction.
    settle();
    startLog();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " field " << c.field);
        const std::uint32_t before = map_->reg[c.id]->getField(0, nullptr);
        tStatus2 status;
        map_->reg[c.id]->setField(c.field, c.value, &status);
        expectReportFrom(status, c.code, "qxkdx3/tDI");
        // A refused setField must leave both the shadow and the mark alone, or a later flush would
        // send a value the caller was told is invalid.
        EXPECT_EQ(map_->reg[c.id]->getField(0, nullptr), before);
        EXPECT_EQ(map_->dirty[c.id], 0);
    }
    EXPECT_EQ(log(), tAccessLog{});
    // A hole has mask and shift 0 without a report; beyond the last field is -50003.
    tStatus2 status;
    EXPECT_EQ(tDI::tDI_Trigger_Select_Register::maskFor(8, &status), 0u);
    EXPECT_EQ(tDI::tDI_Trigger_Select_Register::offsetFor(11, &status), 0u);
    EXPECT_EQ(tDI::tDI_Trigger_Select_Register::offsetFor(10, &status), 24u);
    EXPECT_EQ(tDI::tDI_ChangeDetectIRQ_Register::maskFor(3, &status), 0u);
    EXPECT_EQ(status.getCode(), 0);
    // Beyond the last field the mask is all ones, which looks like the mask of a full 32-bit
    // field. Only the status tells the two apart.
    EXPECT_EQ(tDI::tDI_FilterRegisterHi::maskFor(17, &status), 0xFFFFFFFFu);
    expectReportFrom(status, -50003, "qxkdx3/tDI");
    // Field 4 of the mode over a shadow of 0x8000.
    tStatus2 mode;
    map_->DI_Mode_Register.setRegister(0x8000, &mode);
    // The field starts at bit 14, so 0x8000 >> 14 = 2.
    EXPECT_EQ(map_->DI_Mode_Register.getField(4, &mode), 2u);
    // Reading a hole differs from asking for its mask: getField returns all ones and reports
    // -50003, while maskFor returns 0 and reports nothing.
    EXPECT_EQ(map_->DI_Mode_Register.getField(1, &mode), 0xFFFFFFFFu);
    expectReportFrom(mode, -50003, "qxkdx3/tDI");
}

// The eight read-only registers: one read of their width at their offset; the three FIFO data views
// read one location at 32, 16 and 8 bits, each into its own shadow.
TEST_F(tDIMap, ReadOnlyRegistersRefresh) {
    struct tCase {
        std::uint32_t id;
        std::uint32_t field;
        tRegisterAccess read;
        std::uint32_t result;
        std::uint32_t ones;  // the shadow after a refresh under an error
    };
    // The narrow views take the low bytes of the word: 0x8765ABCD at 0x08 reads as 0xABCD in 16
    // bits and 0xCD in 8. In the same way the 16-bit read at 0x18 gives 0x5555 out of 0x66665555.
    const tCase cases[] = {
        {tDI::kDI_ChangeDetectStatusRegister, 2, rd(0x10, 4, 0x33333332), 1, 0xFFFFFFFF},
        {tDI::kDI_ChangeDetectLatchedDI_Register, 1, rd(0x14, 4, 0x44444444), 0x44444444, 0xFFFFFFFF},
        {tDI::kDI_ChangeDetectLatchedPFI_Register, 1, rd(0x18, 2, 0x5555), 0x5555, 0xFFFF},
        {tDI::kStatic_Digital_Input_Register, 1, rd(0x00, 4, 0x11111111), 0x11111111, 0xFFFFFFFF},
        {tDI::kDI_FIFO_St_Register, 1, rd(0x04, 4, 0x22222222), 0x2222, 0xFFFFFFFF},
        {tDI::kDI_FIFO_Data_Register, 1, rd(0x08, 4, 0x8765ABCD), 0x8765ABCD, 0xFFFFFFFF},
        {tDI::kDI_FIFO_Data_Register16, 1, rd(0x08, 2, 0xABCD), 0xABCD, 0xFFFF},
        {tDI::kDI_FIFO_Data_Register8, 1, rd(0x08, 1, 0xCD), 0xCD, 0xFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        file_.poke32(0x00, 0x11111111);
        file_.poke32(0x04, 0x22222222);
        file_.poke32(0x08, 0x8765ABCD);
        file_.poke32(0x10, 0x33333332);
        file_.poke32(0x14, 0x44444444);
        file_.poke32(0x18, 0x66665555);
        tStatus2 status;
        startLog();
        // On a readable register readField first refreshes the shadow from the bus and then
        // extracts the field, so the single read logged below belongs to this call.
        EXPECT_EQ(map_->reg[c.id]->readField(c.field, &status), c.result);
        EXPECT_EQ(log(), tAccessLog{c.read});
        // The shadow keeps the whole word that was read, not just the field asked for.
        EXPECT_EQ(map_->reg[c.id]->getField(0, &status), static_cast<std::uint32_t>(c.read.value));
        EXPECT_EQ(map_->dirty[c.id], 0);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_FALSE(map_->reg[c.id]->isWritable());
        EXPECT_TRUE(map_->reg[c.id]->isReadable());

        tStatus2 notWritable;
        // Force overrides a missing mark but not a read-only register: the flush is still refused
        // with -50012.
        map_->reg[c.id]->flush(&notWritable, true);
        expectReportFrom(notWritable, -50012, "qxkdx3/tDI");
        tStatus2 failed;
        makeFailed(failed);
        startLog();
        // Under an error the refresh skips the bus but still overwrites the shadow, with ones
        // across the register's width. A caller who ignores the error sees 0xFF or 0xFFFF and not
        // the value of an earlier read.
        map_->reg[c.id]->refresh(&failed);
        EXPECT_EQ(log(), tAccessLog{});
        EXPECT_EQ(map_->reg[c.id]->getField(0, nullptr), c.ones);
    }
    // A read-only shadow changes in place, without a mark and without a bus access.
    tStatus2 status;
    startLog();
    // Relies on the loop above, whose last refresh under an error left this shadow at 0xFFFFFFFF.
    // Clearing field 1, which is bit 0, gives 0xFFFFFFFE.
    map_->DI_ChangeDetectStatusRegister.setField(1, 0, &status);
    EXPECT_EQ(map_->DI_ChangeDetectStatusRegister.getField(0, &status), 0xFFFFFFFEu);
    map_->DI_FIFO_Data_Register8.setField(0, 0x12, &status);
    EXPECT_EQ(map_->DI_FIFO_Data_Register8.getField(0, &status), 0x12u);
    EXPECT_EQ(log(), tAccessLog{});
    // This test never settles the map, so the marks from construction are still present. The check
    // is that the read-only registers have added none.
    EXPECT_EQ(dirtyIds(*map_), kWritableShadowed);
    EXPECT_EQ(status.getCode(), 0);
}

// The change-detection interrupt word has no shadow: a field write puts that bit alone at 0x24.
TEST_F(tDIMap, ChangeDetectInterruptWordWritesOneBit) {
    struct tCase {
        const char* name;
        std::uint32_t field;
        std::uint32_t value;
        std::int32_t code;
        tAccessLog accesses;
    };
    // Fields 1 and 2 are bits 0 and 1, field 3 is a hole, and fields 4 to 7 are bits 4 to 7. With
    // no shadow nothing carries over between rows: the second row writes 0x02, not 0x03. Refused
    // rows must leave the log empty.
    const tCase cases[] = {
        {"acknowledge source 0", 1, 1, 0, {wr(0x24, 4, 0x01)}},
        {"acknowledge source 1", 2, 1, 0, {wr(0x24, 4, 0x02)}},
        {"disable source 0", 4, 1, 0, {wr(0x24, 4, 0x10)}},
        {"enable source 0", 5, 1, 0, {wr(0x24, 4, 0x20)}},
        {"disable source 1", 6, 1, 0, {wr(0x24, 4, 0x40)}},
        {"enable source 1", 7, 1, 0, {wr(0x24, 4, 0x80)}},
        {"a zero bit is still written", 5, 0, 0, {wr(0x24, 4, 0x00)}},
        {"one bit only", 5, 2, -50005, {}},
        {"the hole", 3, 1, -50003, {}},
        {"beyond the last field", 8, 1, -50003, {}},
        {"the whole word", 0, 0x21, 0, {wr(0x24, 4, 0x21)}},
    };
    auto& irq = map_->DI_ChangeDetectIRQ_Register;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        startLog();
        irq.writeField(c.field, c.value, &status, false);
        EXPECT_EQ(log(), c.accesses);
        EXPECT_EQ(status.getCode(), c.code);
        if (c.code != 0) expectReportFrom(status, c.code, "qxkdx3/tDI");
    }
    // The words of the interrupt controller and dispatcher, each one write; nothing under an error.
    tStatus2 status;
    startLog();
    // Words that combine the bits of the table: 0x21 acknowledges and enables source 0 (0x01 |
    // 0x20), 0x82 does the same for source 1 (0x02 | 0x80), 0x10 and 0x40 disable them, and 0x1
    // and 0x2 only acknowledge.
    for (const std::uint32_t word : {0x21u, 0x82u, 0x10u, 0x40u, 0x1u, 0x2u}) irq.writeRegister(word, &status);
    tStatus2 failed;
    makeFailed(failed);
    irq.writeRegister(0x21, &failed);
    EXPECT_EQ(log(), (tAccessLog{wr(0x24, 4, 0x21), wr(0x24, 4, 0x82), wr(0x24, 4, 0x10), wr(0x24, 4, 0x40),
                                 wr(0x24, 4, 0x01), wr(0x24, 4, 0x02)}));
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_TRUE(irq.isWritable());
    EXPECT_FALSE(irq.isReadable());

    struct tDefault {
        const char* name;
        std::function<std::uint32_t(tStatus2*)> act;
        std::int32_t code;
        std::uint32_t result;
    };
    // Every method that needs a shadow is refused here. Those that would change or send it report
    // -50012; those that would read it report -50009, and the getters also return 0xDEADBEEF, so
    // that value must not be taken for register content.
    const tDefault defaults[] = {
        {"setField",
         [&](tStatus2* s) {
             irq.setField(1, 1, s);
             return 0u;
         },
         -50012, 0},
        {"flush",
         [&](tStatus2* s) {
             irq.flush(s, true);
             return 0u;
         },
         -50012, 0},
        {"refresh",
         [&](tStatus2* s) {
             irq.refresh(s);
             return 0u;
         },
         -50009, 0},
        {"getField", [&](tStatus2* s) { return irq.getField(1, s); }, -50009, 0xDEADBEEF},
        {"readField", [&](tStatus2* s) { return irq.readField(1, s); }, -50009, 0xDEADBEEF},
    };
    startLog();
    for (const auto& d : defaults) {
        SCOPED_TRACE(d.name);
        // A new status for each row, so that a report left by one call cannot pass for the report
        // of the next.
        tStatus2 s;
        EXPECT_EQ(d.act(&s), d.result);
        expectReportFrom(s, d.code, "qxkdx3/tDI");
    }
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(dirtyIds(*map_), kWritableShadowed);
}

// The input timer's registers lie at 0x30 plus their own offset; its marks are its own.
TEST_F(tDIMap, InputTimerRegistersLieAtBase0x30) {
    auto& timer = map_->InTimer;
    // Settles both maps, which the mark checks at the end of this test depend on as much as the
    // log does.
    settle();
    file_.poke32(0x30, 0x00010000);
    file_.poke(0x44, 2, 0x0777);
    tStatus2 status;
    startLog();
    // The offset on the bus is 0x30 plus the register's own: 0x5C is 0x30 + 0x2C and 0x68 is 0x30
    // + 0x38. Offset 0x30 itself appears twice in the log, as Command_Register when written and as
    // Status_1_Register when read.
    timer.Interrupt1_Register.writeRegister(0x80000040, &status);
    timer.Interrupt2_Register.writeRegister(0x40, &status);
    timer.Command_Register.writeField(16, 1, &status, false);
    timer.Mode_1_Register.writeField(1, 1, &status, false);
    timer.Personal_Register.writeField(8, 3, &status, false);
    timer.Reset_Register.writeRegister(0x10, &status);
    EXPECT_EQ(timer.DIV_Save_Register.readField(1, &status), 0x0777u);
    EXPECT_EQ(timer.Status_1_Register.readField(16, &status), 1u);
    EXPECT_EQ(log(),
              (tAccessLog{wr(0x5C, 4, 0x80000040), wr(0x60, 4, 0x40), wr(0x30, 4, 0x10000), wr(0x34, 4, 0x1),
                          wr(0x56, 2, 0xC000), wr(0x68, 2, 0x10), rd(0x44, 2, 0x0777), rd(0x30, 4, 0x00010000)}));
    EXPECT_EQ(status.getCode(), 0);
    // Different ids are marked in the two maps, so marks kept in one common array would show up as
    // an extra id in the checks below.
    timer.markDirty(1, nullptr);
    map_->markDirty(3, nullptr);
    EXPECT_EQ(dirtyIds(*map_), std::vector<std::uint32_t>{3});
    EXPECT_EQ(dirtyIds(timer), std::vector<std::uint32_t>{1});
}

TEST_F(tDIMap, MarkDirtyStopsAtTheRegisterCount) {
    for (auto& mark : map_->dirty) mark = 0;
    tStatus2 status;
    // Bit 25 lies above the 25 bits that a register field key gives to the register id. markDirty
    // drops it and marks 16.
    map_->markDirty(16 | 0x2000000, &status);
    EXPECT_EQ(dirtyIds(*map_), std::vector<std::uint32_t>{16});
    EXPECT_EQ(status.getCode(), 0);
    // 20 and 22 are the register counts of the two maps, so the highest valid ids are 19 and 21.
    // The timer reports under its own name, not the outer map's.
    expectMarkDirtyBounds(*map_, 20, "qxkdx3/tDI");
    expectMarkDirtyBounds(map_->InTimer, 22, "qxkdx3/tInTimer");
}

}  // namespace
}  // namespace qxtest
