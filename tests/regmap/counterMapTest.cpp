// The counter block map over one counter window (0x40 bytes, flush register 0x0C): its reset state and
// first flushes, strobes, direct registers, the write and read views that share offsets, and its
// field tables and typed setters.
#include "regmap/tBlockMapFixture.h"

#include "qxkdx3/tCounter.gen.h"

#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tCounter;
using nQXKDX3100::nCounter::tGi_DMA_Select_t;

// Each test gets a map of its own, since GoogleTest builds the fixture anew for every test. The
// map therefore starts in its reset state, with all shadows 0 and every writable shadow marked
// dirty, and a test that wants to see marks caused by its own stores calls settle() first.
class tCounterMap : public tBlockWindowTest {
protected:
    // The base is constructed before map_, so accessor_ exists by the time the map takes its
    // address. The map gets a null status here; construction with a real status is checked on a
    // second, local map.
    tCounterMap()
        : tBlockWindowTest(tCounter::kWindowSize, tCounter::kFlushOffset),
          map_(std::make_unique<tCounter>(&accessor_, nullptr)) {}

    // Writes every writable shadowed register once, so that all of them are clean.
    void settle() { flushEveryRegister(*map_); }

    // The map keeps using the accessor of the base. As a member of the derived class it is
    // destroyed before the base, so it never outlives that accessor.
    std::unique_ptr<tCounter> map_;
};

TEST_F(tCounterMap, ConstructionTouchesNothingAndMarksEveryWritableShadow) {
    tStatus2 status;
    startLog();
    // A local map is built after startLog(), so that accesses made by the constructor itself would
    // show. map_ cannot prove this, because it was constructed before the test body began.
    tCounter map(&accessor_, &status);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(status.getCode(), 0);
    // These are 18 of the 28 identifiers. Missing are the four direct registers 16, 21, 22 and 23,
    // which have no shadow to mark, and the six read-only ones 2, 5, 7, 10, 13 and 15, which are
    // never flushed.
    EXPECT_EQ(dirtyIds(map),
              (std::vector<std::uint32_t>{0, 1, 3, 4, 6, 8, 9, 11, 12, 14, 17, 18, 19, 20, 24, 25, 26, 27}));
    for (std::uint32_t id = 0; id < tCounter::kRegisterCount; ++id) {
        SCOPED_TRACE(id);
        // Each register gets a fresh status, because a direct register leaves -50009 in it and the
        // next register is expected to report 0.
        tStatus2 get;
        const std::uint32_t value = map.reg[id]->getField(0, &get);
        // Direct registers have no shadow to answer from, so getField() returns the marker
        // 0xDEADBEEF with an error. All others, read-only ones included, return their reset shadow
        // 0.
        const bool direct = id == 16 || id == 21 || id == 22 || id == 23;
        EXPECT_EQ(value, direct ? 0xDEADBEEFu : 0u);
        EXPECT_EQ(get.getCode(), direct ? -50009 : 0);
    }
}

// Reset stores nothing: each writable register's first flush writes 0 at its offset and width.
TEST_F(tCounterMap, FirstFlushAfterResetWritesEveryWritableRegisterOnce) {
    // The first list names the ten registers that take no part, six read-only and four direct; the
    // other 18 match the 18 expected writes. The offsets 0x18, 0x28, 0x2C and 0x30 are absent from
    // the writes because the direct registers sit there, and a write of 0 to them must not happen
    // by itself.
    expectFirstFlush(*map_, {2, 5, 7, 10, 13, 15, 16, 21, 22, 23},
                     {wr(0x00, 2, 0), wr(0x02, 2, 0), wr(0x04, 4, 0), wr(0x08, 4, 0), wr(0x0C, 2, 0), wr(0x0E, 2, 0),
                      wr(0x10, 2, 0), wr(0x12, 2, 0), wr(0x14, 2, 0), wr(0x16, 2, 0), wr(0x1C, 2, 0), wr(0x1E, 2, 0),
                      wr(0x20, 4, 0), wr(0x24, 4, 0), wr(0x34, 4, 0), wr(0x38, 4, 0), wr(0x3C, 2, 0),
                      wr(0x3E, 2, 0)});
}

// A flush writes the strobe bits once; afterwards the shadow holds only the kept bits.
TEST_F(tCounterMap, StrobeRegistersKeepOnlyTheirKeptBits) {
    // keep is the mask of bits that survive in the shadow after a flush. The bits outside it go
    // out once and are then cleared: 0xFFF7 drops bit 3, 0xF7FF bit 11 and 0xFEFF bit 8.
    struct tCase {
        std::uint32_t id;
        std::uint32_t offset;
        std::uint32_t keep;
    };
    const tCase cases[] = {
        {tCounter::kGi_Command_Register, 0x00, 0x1D6A},
        {tCounter::kGi_DMA_Config_Register, 0x14, 0xFFF7},
        {tCounter::kGi_SampleClockRegister, 0x1C, 0xF7FF},
        {tCounter::kGi_AuxCtrRegister, 0x1E, 0xFEFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        tStatus2 status;
        // Field 0 stands for the whole register, so this sets strobe and kept bits alike, and the
        // flush must carry all 16 of them.
        map_->reg[c.id]->setField(0, 0xFFFF, &status);
        startLog();
        map_->reg[c.id]->flush(&status, false);
        EXPECT_EQ(log(), tAccessLog{wr(c.offset, 2, 0xFFFF)});
        EXPECT_EQ(map_->reg[c.id]->getField(0, &status), c.keep);
        // Clearing the strobe bits changes the shadow after the write but must not mark it again,
        // or the next flush would write the register a second time.
        EXPECT_EQ(map_->dirty[c.id], 0);
        EXPECT_EQ(status.getCode(), 0);
    }
    // The fields that strobe read 0 after the write that carried them.
    tStatus2 status;
    // This part builds on the shadows the loop left behind. The command holds 0x1D6A, and its
    // field 1 is bit 0, so the write carries 0x1D6B: the kept bits travel along with the strobe.
    // In the other three, the field is exactly the one bit the loop's flush cleared, for example
    // 0xFFF7 | 0x0008 = 0xFFFF.
    startLog();
    map_->Gi_Command_Register.writeField(1, 1, &status, false);
    map_->Gi_DMA_Config_Register.writeField(4, 1, &status, false);
    map_->Gi_SampleClockRegister.writeField(5, 1, &status, false);
    map_->Gi_AuxCtrRegister.writeField(3, 1, &status, false);
    EXPECT_EQ(log(),
              (tAccessLog{wr(0x00, 2, 0x1D6B), wr(0x14, 2, 0xFFFF), wr(0x1C, 2, 0xFFFF), wr(0x1E, 2, 0xFFFF)}));
    EXPECT_EQ(map_->Gi_Command_Register.getField(1, &status), 0u);
    EXPECT_EQ(map_->Gi_DMA_Config_Register.getField(4, &status), 0u);
    EXPECT_EQ(map_->Gi_SampleClockRegister.getField(5, &status), 0u);
    EXPECT_EQ(map_->Gi_AuxCtrRegister.getField(3, &status), 0u);
    EXPECT_EQ(status.getCode(), 0);
}

// settle() is left out on purpose of the case: the register is still marked from reset when the
// strobe is written. One write of 0x0001 serves both, the mark is gone afterwards, and the other
// marked registers are not flushed along with it.
TEST_F(tCounterMap, CommandStrobeRightAfterConstruction) {
    tStatus2 status;
    startLog();
    map_->Gi_Command_Register.writeField(1, 1, &status, false);
    EXPECT_EQ(log(), tAccessLog{wr(0x00, 2, 0x0001)});
    EXPECT_EQ(map_->Gi_Command_Register.getField(1, &status), 0u);
    EXPECT_EQ(map_->dirty[tCounter::kGi_Command_Register], 0);
    EXPECT_EQ(status.getCode(), 0);
}

// The four registers without shadow write at once: one field's bits, every other bit 0, whatever the force.
TEST_F(tCounterMap, DirectRegistersWriteOneFieldWithEveryOtherBitZero) {
    constexpr std::uint32_t kInterrupt1 = tCounter::kGi_Interrupt1_Register;
    constexpr std::uint32_t kInterrupt2 = tCounter::kGi_Interrupt2_Register;
    constexpr std::uint32_t kWrFifo = tCounter::kGi_WrFifoRegister;
    constexpr std::uint32_t kAutoLoad = tCounter::kGi_AutomaticLoadRegister;
    // A row holds the register, the field number, the value, the expected status code and the
    // expected writes. Field numbers are not bit numbers: field 16 of the first interrupt register
    // is bit 19, hence 0x00080000. A number without bits gives -50003, even for the value 0, and a
    // value wider than its field gives -50005; in both cases nothing reaches the bus.
    runFieldWrites(casesOn(file_, *map_, "qxkdx3/tCounter"),
                   {
                       {kInterrupt1, 16, 1, 0, {wr(0x2C, 4, 0x00080000)}},
                       {kInterrupt1, 2, 1, 0, {wr(0x2C, 4, 0x00000008)}},
                       {kInterrupt1, 28, 1, 0, {wr(0x2C, 4, 0x80000000)}},
                       {kInterrupt1, 0, 0x80000400, 0, {wr(0x2C, 4, 0x80000400)}},
                       {kInterrupt1, 20, 1, -50003, {}},  // a hole
                       {kInterrupt1, 1, 1, -50003, {}},   // the first hole
                       {kInterrupt1, 29, 1, -50003, {}},  // above the last field
                       {kInterrupt1, 2, 2, -50005, {}},   // too wide
                       {kInterrupt2, 21, 1, 0, {wr(0x30, 4, 0x01000000)}},
                       {kInterrupt2, 14, 1, 0, {wr(0x30, 4, 0x00008000)}},
                       {kInterrupt2, 15, 1, -50003, {}},  // a hole
                       {kWrFifo, 1, 0xA5A5F00F, 0, {wr(0x18, 4, 0xA5A5F00F)}},
                       {kWrFifo, 0, 0x12345678, 0, {wr(0x18, 4, 0x12345678)}},
                       {kWrFifo, 2, 1, -50003, {}},
                       {kAutoLoad, 1, 0xFFFFFFFF, 0, {wr(0x28, 4, 0xFFFFFFFF)}},
                       {kAutoLoad, 2, 0, -50003, {}},
                   });
    // Enabling and disabling source 1 as the interrupt controller does, and the map's 32-bit helper.
    tStatus2 status;
    startLog();
    map_->Gi_Interrupt1_Register.writeRegister(0x80000400, &status);
    map_->Gi_Interrupt2_Register.writeRegister(0x400, &status);
    // This helper takes only an accessor and an offset, so it goes past the register objects. 0x28
    // is where the automatic load register was written in the table above.
    tCounter::tReg32IODirect32::write(map_->accessor, 0x28, 0x55, &status);
    EXPECT_EQ(log(), (tAccessLog{wr(0x2C, 4, 0x80000400), wr(0x30, 4, 0x400), wr(0x28, 4, 0x55)}));
    EXPECT_EQ(status.getCode(), 0);
    // The test never settled the map, so the 18 marks of construction must still stand: direct
    // writes neither set nor clear a mark.
    EXPECT_EQ(dirtyIds(*map_).size(), 18u);
}

TEST_F(tCounterMap, DirectRegistersKeepTheBaseDefaults) {
    // A direct register can only be written at once. Calls that would stage or flush a shadow
    // report -50012, calls that would fetch a value report -50009, and none of them touches the
    // bus. Lambdas around calls without a result return 0 to have something to compare.
    runMapCases(casesOn(file_, *map_, "qxkdx3/tCounter"),
                {
                    {"setField",
                     [](tCounter& m, tStatus2* s) {
                         m.Gi_Interrupt1_Register.setField(2, 1, s);
                         return 0u;
                     },
                     -50012,
                     {},
                     0,
                     32},
                    {"flush",
                     [](tCounter& m, tStatus2* s) {
                         // Even a forced flush writes nothing, because there is no stored value it
                         // could send.
                         m.Gi_Interrupt1_Register.flush(s, true);
                         return 0u;
                     },
                     -50012,
                     {},
                     0,
                     20},
                    {"getField",
                     [](tCounter& m, tStatus2* s) { return m.Gi_Interrupt1_Register.getField(2, s); },
                     -50009,
                     {},
                     0xDEADBEEF,
                     46},
                    {"readField",
                     [](tCounter& m, tStatus2* s) { return m.Gi_WrFifoRegister.readField(1, s); },
                     -50009,
                     {},
                     0xDEADBEEF,
                     53},
                    {"refresh",
                     [](tCounter& m, tStatus2* s) {
                         m.Gi_AutomaticLoadRegister.refresh(s);
                         return 0u;
                     },
                     -50009,
                     {},
                     0,
                     25},
                });
    EXPECT_TRUE(map_->Gi_Interrupt1_Register.isWritable());
    EXPECT_FALSE(map_->Gi_Interrupt1_Register.isReadable());
}

// Each write view and read view at one offset is a register of its own: its own shadow, its own mark.
TEST_F(tCounterMap, WriteAndReadViewsAtOneOffsetAreSeparateRegisters) {
    struct tCase {
        std::uint32_t write;  // identifier of the write view
        std::uint8_t width;   // its width in bytes
        std::uint32_t read;   // identifier of the 32-bit read view at the same offset
        std::uint32_t offset;
    };
    const tCase cases[] = {
        {tCounter::kGi_Load_A_Register, 4, tCounter::kGi_HW_Save_Register, 0x04},
        {tCounter::kGi_Load_B_Register, 4, tCounter::kGi_Save_Register, 0x08},
        {tCounter::kGi_Input_Select_Register, 2, tCounter::kGi_Status_Register, 0x0C},
        {tCounter::kGi_Counting_Mode_Register, 2, tCounter::kGi_FifoStatusRegister, 0x10},
        {tCounter::kGi_DMA_Config_Register, 2, tCounter::kGi_SampleClockCountRegister, 0x14},
    };
    // With the reset marks gone, the unforced writes below go out because the value changes from 0
    // to 0x6E66, not because a mark was left over.
    settle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        tStatus2 status;
        startLog();
        // Bit 3 stays clear: it is a strobe of the DMA configuration.
        map_->reg[c.write]->writeField(0, 0x6E66, &status, false);
        // The write reached the shared offset, yet the read view still shows its reset 0: only a
        // refresh brings in what is there.
        EXPECT_EQ(map_->reg[c.read]->getField(0, &status), 0u);
        // The poke changes the register file without appearing in the log. Adding the offset makes
        // each value unique, for example 0xC0DE0004 at 0x04, so a refresh from the wrong offset
        // would be noticed.
        file_.poke32(c.offset, 0xC0DE0000u + c.offset);
        map_->reg[c.read]->refresh(&status);
        EXPECT_EQ(log(), (tAccessLog{wr(c.offset, c.width, 0x6E66), rd(c.offset, 4, 0xC0DE0000u + c.offset)}));
        // The refresh of the read view must not leak into the write view, which still has to hold
        // what was last written for later field updates to be correct.
        EXPECT_EQ(map_->reg[c.write]->getField(0, &status), 0x6E66u);
        EXPECT_EQ(map_->dirty[c.write], 0);
        EXPECT_EQ(map_->dirty[c.read], 0);
        EXPECT_EQ(status.getCode(), 0);
    }
    // 0x18: the FIFO read is shadowed, the FIFO write direct.
    tStatus2 status;
    startLog();
    map_->Gi_WrFifoRegister.writeRegister(0x11223344, &status);
    // getField() answers from the shadow without an access, so it is still 0; readField() on the
    // next line reads the bus first. The log therefore holds a single read.
    EXPECT_EQ(map_->Gi_RdFifoRegister.getField(1, &status), 0u);
    EXPECT_EQ(map_->Gi_RdFifoRegister.readField(1, &status), 0x11223344u);
    EXPECT_EQ(log(), (tAccessLog{wr(0x18, 4, 0x11223344), rd(0x18, 4, 0x11223344)}));
    // A write-only view answers from its shadow; the status's bit 0 comes from a 32-bit read at 0x0C.
    file_.poke32(0x0C, 0x00010001);
    startLog();
    // The file holds 0xC0DE0004 at this offset since the loop, so a real read would show in the
    // value as well as in the log.
    EXPECT_EQ(map_->Gi_Load_A_Register.readField(1, &status), 0x6E66u);
    EXPECT_EQ(map_->Gi_Status_Register.readField(1, &status), 1u);
    // Field 15 is bit 16, which a 16-bit read would miss. Each readField() makes its own access,
    // hence two reads in the log.
    EXPECT_EQ(map_->Gi_Status_Register.readField(15, &status), 1u);
    EXPECT_EQ(log(), (tAccessLog{rd(0x0C, 4, 0x00010001), rd(0x0C, 4, 0x00010001)}));
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tCounterMap, FieldChecksAndTables) {
    // Holes and numbers past the end differ in the tables. For a hole, maskFor() and offsetFor()
    // return 0 without an error, although storing to it fails with -50003. Past the last field
    // they report -50003 and return all ones in the register's width: 0xFFFF for the 16-bit
    // command, 0xFFFFFFFF for the 32-bit status.
    runMapCases(casesOn(file_, *map_, "qxkdx3/tCounter"),
                {
                    {"setField on a hole of the command",
                     [](tCounter& m, tStatus2* s) {
                         // The shadow is read back with a null status, since s already carries the
                         // error of the refused store. The 0 shows that the store left no trace.
                         m.Gi_Command_Register.setField(2, 1, s);
                         return m.Gi_Command_Register.getField(0, nullptr);
                     },
                     -50003,
                     {},
                     0},
                    {"maskFor of that hole",
                     [](tCounter&, tStatus2* s) { return tCounter::tGi_Command_Register::maskFor(2, s); },
                     0,
                     {},
                     0},
                    {"maskFor above the command's last field",
                     [](tCounter&, tStatus2* s) { return tCounter::tGi_Command_Register::maskFor(14, s); },
                     -50003,
                     {},
                     0xFFFF},
                    {"a two-bit field of the mode takes no 4",
                     [](tCounter& m, tStatus2* s) {
                         // 4 needs three bits. It is refused as a whole rather than cut down to
                         // the two bits of the field.
                         m.Gi_Mode_Register.setField(4, 4, s);
                         return m.Gi_Mode_Register.getField(0, nullptr);
                     },
                     -50005,
                     {},
                     0},
                    {"field 0 of a 16-bit register takes no 0x10000",
                     [](tCounter& m, tStatus2* s) {
                         // Field 0 is as wide as the register, so bit 16 is already too much;
                         // truncation would silently have stored 0.
                         m.Gi_Mode_Register.setField(0, 0x10000, s);
                         return 0u;
                     },
                     -50005,
                     {},
                     0},
                    {"a two-bit field of the mode",
                     [](tCounter& m, tStatus2* s) {
                         // The field starts at bit 5, so 3 becomes 3 << 5 = 0x0060. The refused
                         // stores before it must have left the other bits at 0.
                         m.Gi_Mode_Register.setField(4, 3, s);
                         return m.Gi_Mode_Register.getField(0, s);
                     },
                     0,
                     {},
                     0x0060},
                    {"the status's last field",
                     [](tCounter&, tStatus2* s) {
                         // Mask and offset are checked in one value. They cannot hide each other,
                         // because 30 occupies only the low five bits and the mask only bit 30.
                         return tCounter::tGi_Status_Register::maskFor(28, s) |
                                tCounter::tGi_Status_Register::offsetFor(28, s);
                     },
                     0,
                     {},
                     0x40000000 | 30},
                    {"beyond it, maskFor",
                     [](tCounter&, tStatus2* s) { return tCounter::tGi_Status_Register::maskFor(29, s); },
                     -50003,
                     {},
                     0xFFFFFFFF},
                    {"beyond it, offsetFor",
                     [](tCounter&, tStatus2* s) { return tCounter::tGi_Status_Register::offsetFor(29, s); },
                     -50003,
                     {},
                     0xFFFFFFFF},
                    {"a hole of the status",
                     [](tCounter&, tStatus2* s) {
                         return tCounter::tGi_Status_Register::maskFor(2, s) |
                                tCounter::tGi_Status_Register::offsetFor(2, s);
                     },
                     0,
                     {},
                     0},
                    {"a wide field of the sample-clock count",
                     [](tCounter&, tStatus2* s) { return tCounter::tGi_SampleClockCountRegister::maskFor(1, s); },
                     0,
                     {},
                     0x00FFFFFF},
                    {"the ABZ select's third field",
                     [](tCounter&, tStatus2* s) {
                         // The mask 0x003F0000 covers six bits from bit 16 upwards, and the offset
                         // 16 lies below it, so both can be read off the combined value.
                         return tCounter::tGi_ABZ_Select_Register::maskFor(5, s) |
                                tCounter::tGi_ABZ_Select_Register::offsetFor(5, s);
                     },
                     0,
                     {},
                     0x003F0000 | 16},
                    {"a read-only register is not written",
                     [](tCounter& m, tStatus2* s) {
                         // Forcing the write does not help: a read-only register answers -50012
                         // and the bus stays quiet.
                         m.Gi_Status_Register.writeField(1, 1, s, true);
                         return 0u;
                     },
                     -50012,
                     {},
                     0},
                });
}

// The typed setters drop the bits beyond their field without a report; a store marks only a change.
TEST_F(tCounterMap, TypedSettersAndSetRegister) {
    settle();
    auto& select = map_->Gi_DMA_Select_Register;
    auto& autoincrement = map_->Gi_Autoincrement_Register;
    tStatus2 status;
    startLog();
    // 0x1F is cut to the field's four bits and stored as 0xF, and the status stays 0. setField()
    // would refuse such a value with -50005, so the two ways of storing are not interchangeable.
    select.setGi_DMA_Select(static_cast<tGi_DMA_Select_t>(0x1F), &status);
    EXPECT_EQ(select.getField(0, &status), 0x000Fu);
    EXPECT_EQ(map_->dirty[tCounter::kGi_DMA_Select_Register], 1);
    select.flush(&status, false);
    select.setGi_DMA_Select(static_cast<tGi_DMA_Select_t>(0xF), &status);
    // The shadow already held 0xF and the flush had cleared the mark, so storing 0xF again leaves
    // the register clean.
    EXPECT_EQ(map_->dirty[tCounter::kGi_DMA_Select_Register], 0);
    // Setting the twelve bits outside the field shows that the typed setter replaces only its own:
    // 0xFFF0 with 0x5 becomes 0xFFF5.
    select.setRegister(0xFFF0, &status);
    select.flush(&status, false);
    select.setGi_DMA_Select(static_cast<tGi_DMA_Select_t>(0x5), &status);
    EXPECT_EQ(select.getField(0, &status), 0xFFF5u);
    EXPECT_EQ(map_->dirty[tCounter::kGi_DMA_Select_Register], 1);

    autoincrement.setRegister(0xAB00, &status);
    autoincrement.flush(&status, false);
    // The field is the low byte: 0x1234 contributes 0x34, and 0x01FF below contributes 0xFF. The
    // 0xAB in the high byte stays both times.
    autoincrement.setGi_Autoincrement(0x1234, &status);
    EXPECT_EQ(autoincrement.getField(0, &status), 0xAB34u);
    autoincrement.setGi_Autoincrement(0x01FF, &status);
    EXPECT_EQ(autoincrement.getField(0, &status), 0xABFFu);
    // Only the three flushes reach the bus. The later values 0xFFF5 and 0xABFF are still waiting
    // in their shadows.
    EXPECT_EQ(log(), (tAccessLog{wr(0x16, 2, 0x000F), wr(0x16, 2, 0xFFF0), wr(0x0E, 2, 0xAB00)}));
    EXPECT_EQ(status.getCode(), 0);

    // The same value again marks nothing; under an error nothing is stored.
    map_->Gi_Command_Register.setRegister(0, &status);
    EXPECT_EQ(map_->dirty[tCounter::kGi_Command_Register], 0);
    tStatus2 failed;
    makeFailed(failed);
    // Both values differ from the shadows, so a store that ignored the error would show: this one
    // as 0xFFF0, the next as 0x3F3F3F. The select register is still marked from before, so only
    // its value is checked, while the other must also stay clean.
    select.setGi_DMA_Select(static_cast<tGi_DMA_Select_t>(0), &failed);
    map_->Gi_ABZ_Select_Register.setRegister(0x3F3F3F, &failed);
    EXPECT_EQ(select.getField(0, &status), 0xFFF5u);
    EXPECT_EQ(map_->Gi_ABZ_Select_Register.getField(0, &status), 0u);
    EXPECT_EQ(map_->dirty[tCounter::kGi_ABZ_Select_Register], 0);
}

TEST_F(tCounterMap, RefreshUnderAnErrorReadsNothing) {
    tStatus2 failed;
    makeFailed(failed);
    // Bit 0 is set, so a read that did take place would give field 1 the value 1 and not all ones.
    file_.poke32(0x0C, 0x5);
    startLog();
    map_->Gi_Status_Register.refresh(&failed);
    EXPECT_EQ(map_->Gi_Status_Register.readField(1, &failed), 0xFFFFFFFFu);
    EXPECT_EQ(log(), tAccessLog{});
    // The null status carries no error, so this value comes from the shadow. It was 0 after reset:
    // a refresh under an error makes no access but leaves all ones in place of the old value.
    EXPECT_EQ(map_->Gi_Status_Register.getField(0, nullptr), 0xFFFFFFFFu);
}

// 28 is the register count, so the valid identifiers are 0 to 27. The number is written out here
// and has to follow when the map gains or loses a register.
TEST_F(tCounterMap, MarkDirtyStopsAtTheRegisterCount) { expectMarkDirtyBounds(*map_, 28, "qxkdx3/tCounter"); }

}  // namespace
}  // namespace qxtest
