// The register-map machinery over the sample map: every case starts from a built map whose writable
// registers have all been flushed once, and states the status code, the bus accesses and the result.
#include "regmap/tSampleMapFixture.h"

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
// Marks a case whose return value is not compared. It is 64 bits of ones, so a case can still
// expect the 32-bit all-ones answer 0xFFFFFFFF, which is a different number.
constexpr std::uint64_t kNoResult = ~std::uint64_t{0};

// One row of a table: what to do to a settled map, and the status code, bus log and optional
// return value it must lead to. The rows lean on the map's reset values, such as 0x0102 in
// Control_Register, so changing one of those changes many expected numbers.
struct tCase {
    const char* name;
    // Returns 64 bits so that a case can pack several observations into one number by shifting,
    // for example a register value above its dirty flag. Cases with nothing to report return 0 and
    // leave result at kNoResult.
    std::function<std::uint64_t(tSampleMap&, tStatus2*)> act;
    std::int32_t code;
    // Compared as a whole and in order, so an empty list is itself a claim: the operation must not
    // touch the bus.
    tAccessLog accesses;
    std::uint64_t result = kNoResult;
    // Runs after the status, log and result have been compared, so whatever it does to the map
    // cannot disturb those comparisons.
    std::function<void(tSampleMap&)> check = nullptr;
};

class tMachinery : public tSampleMapTest {
protected:
    // Gives each row a newly built map and a fresh status, so neither a change nor an error
    // carries over from the row before. Expectations are non-fatal here, so one failing row does
    // not hide the rows after it; SCOPED_TRACE adds the row's name to its failures.
    void run(const std::vector<tCase>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            tSampleMap& m = build();
            // Flushing comes before startLog, which keeps the writes of the first flush out of the
            // expected log. It also leaves no register dirty, so a dirty flag seen later was set
            // by the case itself.
            settle(m);
            tStatus2 status;
            startLog();
            const std::uint64_t result = c.act(m, &status);
            EXPECT_EQ(status.getCode(), c.code);
            EXPECT_EQ(log(), c.accesses);
            // A row that leaves out its result is skipped here, otherwise the dummy 0 from its
            // lambda would have to equal kNoResult.
            if (c.result != kNoResult) {
                EXPECT_EQ(result, c.result);
            }
            if (c.check) c.check(m);
        }
    }
};

// A refused setField must leave both shadow and dirty flag alone. Width errors give -50005 and
// undefined fields -50003, whether the identifier is a hole between fields or lies above the
// highest one.
TEST_F(tMachinery, FieldChecksAndTables) {
    run({
        {"a value one bit too wide changes nothing",
         [](tSampleMap& m, tStatus2* s) {
             // Field 1 holds 4 bits, so 0x0F is the largest value it takes and 0x10 the smallest
             // it refuses.
             m.Control_Register.setField(1, 0x10, s);
             return 0;
         },
         -50005,
         {},
         kNoResult,
         [](tSampleMap& m) {
             EXPECT_EQ(m.Control_Register.getField(0, nullptr), 0x0102u);
             EXPECT_EQ(m.dirty[tSampleMap::kControl_Register], 0);
         }},
        {"field 0 of a 16-bit register takes 16 bits",
         [](tSampleMap& m, tStatus2* s) {
             // 0x10000 needs 17 bits. Field 0 stands for the whole register, so its limit is the
             // register's width.
             m.Control_Register.setField(0, 0x10000, s);
             return 0;
         },
         -50005,
         {}},
        {"setField on a hole",
         [](tSampleMap& m, tStatus2* s) {
             m.Control_Register.setField(4, 1, s);
             return 0;
         },
         -50003,
         {}},
        {"setField above the highest field",
         [](tSampleMap& m, tStatus2* s) {
             m.Control_Register.setField(6, 1, s);
             return 0;
         },
         -50003,
         {}},
        {"getField on a hole gives all ones of the width",
         [](tSampleMap& m, tStatus2* s) { return m.Control_Register.getField(4, s); },
         -50003,
         {},
         0xFFFF},
        {"offsetFor and maskFor of a hole give 0 without a report",
         [](tSampleMap&, tStatus2* s) {
             // Both lookups answer 0 for the hole and leave the status at 0, so the sum is 0. A
             // caller cannot learn from the status that field 4 is undefined; setField and
             // getField do report it.
             return tSampleMap::tControl_Register::offsetFor(4, s) + tSampleMap::tControl_Register::maskFor(4, s);
         },
         0,
         {},
         0},
        {"the field tables",
         [](tSampleMap&, tStatus2* s) {
             // Packs mask and offset into one number: field 3 is three bits wide at bit 5, so the
             // mask is 7 << 5 = 0xE0 and the result 0x00E0 << 16 | 5 = 0x00E00005.
             return std::uint64_t{tSampleMap::tControl_Register::maskFor(3, s)} << 16 |
                    tSampleMap::tControl_Register::offsetFor(3, s);
         },
         0,
         {},
         0x00E00005},
        {"maskFor above the highest field",
         [](tSampleMap&, tStatus2* s) { return tSampleMap::tControl_Register::maskFor(6, s); },
         -50003,
         {},
         0xFFFF},
        {"a 64-bit register's upper field",
         [](tSampleMap& m, tStatus2* s) {
             // Field 2 is the upper half, bits 32 to 63, but is set and read as a plain 32-bit
             // value. Both calls work on the shadow, hence the empty log.
             m.Scratch_Register.setField(2, 0x89ABCDEF, s);
             return m.Scratch_Register.getField(2, s);
         },
         0,
         {},
         0x89ABCDEF},
        {"a register without field 0",
         [](tSampleMap& m, tStatus2* s) { return m.Capability_Register.getField(0, s); },
         -50003,
         {},
         0xFFFFFFFF},
        {"and its setField of field 0",
         [](tSampleMap& m, tStatus2* s) {
             // This register defines no field 0, so the whole-register identifier is refused like
             // any other undefined field, before the width of the value matters.
             m.Capability_Register.setField(0, 1, s);
             return 0;
         },
         -50003,
         {}},
        {"its bit 40, read by one 64-bit access",
         [this](tSampleMap& m, tStatus2* s) {
             // Poking the register file is not a bus access and does not show in the log. Field 3
             // is bit 40, so readField gives 1 and 1 << 1 = 2; field 1 adds 0. The single 8-byte
             // read shows that the register is not fetched in two halves.
             file_.poke(0x38, 8, std::uint64_t{1} << 40);
             return m.Capability_Register.readField(3, s) << 1 | m.Capability_Register.getField(1, s);
         },
         0,
         {rd(0x38, 8, std::uint64_t{1} << 40)},
         2},
    });
}

// The last argument of flush and writeField is the force flag. Without it a register is written
// only while its dirty flag is set; with it the write happens anyway.
TEST_F(tMachinery, FlushWritesOnlyWhatIsDue) {
    run({
        {"setting the value a field has leaves the register clean",
         [](tSampleMap& m, tStatus2* s) {
             // The reset value 0x0102 already has 2 in field 1. Storing an equal value does not
             // set the dirty flag, so the unforced flush has nothing to write.
             m.Control_Register.setField(1, 2, s);
             m.Control_Register.flush(s, false);
             return m.dirty[tSampleMap::kControl_Register];
         },
         0,
         {},
         0},
        {"writeField with force writes an unchanged register",
         [](tSampleMap& m, tStatus2* s) {
             m.Control_Register.writeField(1, 2, s, true);
             return 0;
         },
         0,
         {wr(0x00, 2, 0x0102)}},
        {"writeField of a changed field writes without force",
         [](tSampleMap& m, tStatus2* s) {
             // Only the low four bits change, 0x0102 to 0x0105, yet the bus sees the full 16-bit
             // register, since the other fields come from the shadow.
             m.Control_Register.writeField(1, 5, s, false);
             return 0;
         },
         0,
         {wr(0x00, 2, 0x0105)}},
        {"a store leaves the register dirty until it is flushed",
         [](tSampleMap& m, tStatus2* s) {
             // Field 2 starts at bit 8, so 0x123456 is stored as 0x12345600.
             m.Config_Register.setField(2, 0x123456, s);
             // Sampled between store and flush: the flag is 1 here and 0 at the end, which gives 1
             // << 8 | 0 = 0x100. The second flush finds the flag clear, so the log holds one write
             // and not two.
             const std::uint64_t before = m.dirty[tSampleMap::kConfig_Register];
             m.Config_Register.flush(s, false);
             m.Config_Register.flush(s, false);
             return before << 8 | m.dirty[tSampleMap::kConfig_Register];
         },
         0,
         {wr(0x08, 4, 0x12345600)},
         0x100},
        {"strobe bits read 0 after the flush that wrote them",
         [](tSampleMap& m, tStatus2* s) {
             // Field 2 is bit 4 and field 3 is bits 5 to 7. The first write sends 0x0102 | 0x10 =
             // 0x0112. The second sends 0x0102 | 0xE0 = 0x01E2, without bit 4: had the strobe
             // stayed in the shadow, it would have fired again with the next write of an unrelated
             // field.
             m.Control_Register.writeField(2, 1, s, false);
             m.Control_Register.writeField(3, 7, s, false);
             return m.Control_Register.getField(2, s) << 8 | m.Control_Register.getField(3, s) << 4 |
                    m.Control_Register.getField(1, s);
         },
         0,
         {wr(0x00, 2, 0x0112), wr(0x00, 2, 0x01E2)},
         0x002},
        {"the whole register through writeField, field 0",
         [](tSampleMap& m, tStatus2* s) {
             m.Mode_Register.writeField(0, 0xA5, s, false);
             return 0;
         },
         0,
         {wr(0x0C, 1, 0xA5)}},
        {"a 64-bit register is one 64-bit write",
         [this](tSampleMap& m, tStatus2* s) {
             // The value lands in bits 32 to 63, so 0x12345678 goes out as 0x1234567800000000 in
             // one 8-byte access. The peek then confirms the upper half in the register file
             // without adding to the log.
             m.Scratch_Register.writeField(2, 0x12345678, s, false);
             return file_.peek(0x10, 8) >> 32;
         },
         0,
         {wr(0x10, 8, 0x1234567800000000)},
         0x12345678},
    });
}

// Which register answers from its shadow, which one goes to the bus and which one refuses. Reads
// that a register does not support give -50009, and from direct registers the value 0xDEADBEEF, so
// that the answer stands out.
TEST_F(tMachinery, ReadsAndRefresh) {
    // Poked once before the table; the cases see these values although each builds its own map.
    // Field 2 of Status_Register is bits 8 to 15, which makes 0xAB out of 0x8000AB01.
    file_.poke32(0x04, 0x8000AB01);
    file_.poke(0x1C, 2, 0xBEEF);
    run({
        {"readField refreshes a read-only register",
         [](tSampleMap& m, tStatus2* s) { return m.Status_Register.readField(2, s); },
         0,
         {rd(0x04, 4, 0x8000AB01)},
         0xAB},
        {"readField of an undefined field reads nothing",
         [](tSampleMap& m, tStatus2* s) { return m.Status_Register.readField(3, s); },
         -50003,
         {},
         0xFFFFFFFF},
        {"getField never reads",
         [](tSampleMap& m, tStatus2* s) { return m.Status_Register.getField(4, s); },
         0,
         {},
         0},
        {"setField on a read-only register changes its shadow only",
         [](tSampleMap& m, tStatus2* s) {
             // The shadow becomes 0xCD00, and shifted by 8 to make room for the dirty flag it
             // reads 0xCD0000. The flag stays 0 because a read-only register must not be queued
             // for a flush.
             m.Status_Register.setField(2, 0xCD, s);
             return m.Status_Register.getField(0, s) << 8 | m.dirty[tSampleMap::kStatus_Register];
         },
         0,
         {},
         0xCD0000},
        {"refresh under an error leaves all ones in a read-only shadow",
         [](tSampleMap& m, tStatus2* s) {
             // The error goes into a status of its own. With the case's status in its place, the
             // getField that follows would answer all ones because of the error, whatever the
             // shadow held.
             tStatus2 failed;
             makeFailed(failed);
             // The read cannot take place, so the shadow is filled with ones and field 2 gives
             // 0xFF. An older value is not left behind to pass for a fresh one.
             m.Status_Register.refresh(&failed);
             return m.Status_Register.getField(2, s);
         },
         0,
         {},
         0xFF},
        {"refresh under an error keeps a writable shadow, so a later flush writes what was stored",
         [](tSampleMap& m, tStatus2* s) {
             m.Config_Register.setRegister(0x1234, s);
             tStatus2 failed;
             makeFailed(failed);
             // Filling this shadow with ones as well would lose the pending 0x1234, and the flush
             // below would send the ones to the register. A writable shadow is therefore left
             // alone.
             m.Config_Register.refresh(&failed);
             m.Config_Register.flush(s, false);
             return m.Config_Register.getField(0, s);
         },
         0,
         {wr(0x08, 4, 0x1234)},
         0x1234},
        {"readField on a write-only shadow answers without a bus read",
         [](tSampleMap& m, tStatus2* s) {
             // The hardware cannot be read back, so readField falls back on the stored value and
             // reports success.
             m.Mode_Register.setField(2, 0x15, s);
             return m.Mode_Register.readField(2, s);
         },
         0,
         {},
         0x15},
        {"readField on a write-only direct register reads nothing",
         [](tSampleMap& m, tStatus2* s) { return m.Command_Register.readField(1, s); },
         -50009,
         {},
         0xDEADBEEF},
        {"getField on a direct register",
         [](tSampleMap& m, tStatus2* s) { return m.Data_Register.getField(1, s); },
         -50009,
         {},
         0xDEADBEEF},
        {"readField on a read-only direct register reads it",
         [](tSampleMap& m, tStatus2* s) { return m.Data_Register.readField(2, s); },
         0,
         {rd(0x1C, 2, 0xBEEF)},
         0xBE},
        {"refresh of a write-only register",
         [](tSampleMap& m, tStatus2* s) {
             m.Mode_Register.refresh(s);
             return 0;
         },
         -50009,
         {}},
    });
}

// Direct registers keep no shadow, so there is nothing to merge a field with and nothing to hold
// back: a valid write goes out at once, whatever the force flag says.
TEST_F(tMachinery, DirectRegisters) {
    run({
        {"a field write sends that field with every other bit 0",
         [](tSampleMap& m, tStatus2* s) {
             // Field 2 is three bits wide at bit 1, so 5 becomes 5 << 1 = 0x0A. The other fields
             // are sent as 0, not as their last written values.
             m.Command_Register.writeField(2, 5, s, false);
             return 0;
         },
         0,
         {wr(0x18, 4, 0x0000000A)}},
        {"the upper field",
         [](tSampleMap& m, tStatus2* s) {
             m.Command_Register.writeField(4, 0xFFFF, s, false);
             return 0;
         },
         0,
         {wr(0x18, 4, 0xFFFF0000)}},
        {"field 0 writes the value unchanged",
         [](tSampleMap& m, tStatus2* s) {
             m.Command_Register.writeField(0, 0xDEADBEEF, s, true);
             return 0;
         },
         0,
         {wr(0x18, 4, 0xDEADBEEF)}},
        {"too wide",
         [](tSampleMap& m, tStatus2* s) {
             // The field is three bits wide, so 7 is the largest value that fits and 8 is refused
             // before anything reaches the bus.
             m.Command_Register.writeField(2, 8, s, false);
             return 0;
         },
         -50005,
         {}},
        {"a hole",
         [](tSampleMap& m, tStatus2* s) {
             m.Command_Register.writeField(3, 1, s, false);
             return 0;
         },
         -50003,
         {}},
        {"no shadow to flush or set",
         [](tSampleMap& m, tStatus2* s) {
             // Even with force there is no stored value to send, so the call is refused instead of
             // writing some default.
             m.Command_Register.flush(s, true);
             return 0;
         },
         -50012,
         {}},
        {"writeRegister and readRegister",
         [](tSampleMap& m, tStatus2* s) {
             // The two writes show writeRegister and writeField taking the same path to offset
             // 0x20. The simulated register simply holds the last value written, so the read gives
             // 0x66 and not the older 0x77.
             m.Fifo_Register.writeRegister(0x77, s);
             m.Fifo_Register.writeField(1, 0x66, s, false);
             return m.Fifo_Register.readRegister(s);
         },
         0,
         {wr(0x20, 4, 0x77), wr(0x20, 4, 0x66), rd(0x20, 4, 0x66)},
         0x66},
        {"the map's direct I/O helpers",
         [](tSampleMap& m, tStatus2* s) {
             // These helpers take the accessor and a plain offset, so no register object takes
             // part. The log shows that the access widths are 1, 2 and 4 bytes, matching the 8, 16
             // and 32 in their names.
             tSampleMap::tReg8IODirect32::write(m.accessor, 0x2B, 0x5A, s);
             tSampleMap::tReg16IODirect32::write(m.accessor, 0x30, 0x1234, s);
             return tSampleMap::tReg32IODirect32::read(m.accessor, 0x04, s);
         },
         0,
         {wr(0x2B, 1, 0x5A), wr(0x30, 2, 0x1234), rd(0x04, 4, 0)},
         0},
    });
}

// Force is set in all three cases: it overrides the dirty check but not the direction of the
// register. Refused writes give -50012, where refused reads give -50009.
TEST_F(tMachinery, ReadOnlyRegistersAreNotWritten) {
    run({
        {"writeField",
         [](tSampleMap& m, tStatus2* s) {
             m.Status_Register.writeField(1, 1, s, true);
             return 0;
         },
         -50012,
         {}},
        {"flush",
         [](tSampleMap& m, tStatus2* s) {
             m.Status_Register.flush(s, true);
             return 0;
         },
         -50012,
         {}},
        {"a read-only direct register",
         [](tSampleMap& m, tStatus2* s) {
             m.Data_Register.writeField(0, 1, s, true);
             return 0;
         },
         -50012,
         {}},
    });
}

TEST_F(tMachinery, IdentifiersAndTypedAccessors) {
    run({
        {"markDirty masks the identifier with 0x1FFFFFF",
         [](tSampleMap& m, tStatus2* s) {
             // 0x2000000 & 0x1FFFFFF is 0, so the call marks identifier 0, Control_Register.
             m.markDirty(0x2000000, s);
             return m.dirty[0];
         },
         0,
         {},
         1},
        {"markDirty of a shadow-only identifier",
         [](tSampleMap& m, tStatus2* s) {
             // The identifier has a dirty flag although no register object stands behind it, so it
             // is counted like the others.
             m.markDirty(tSampleMap::kKeepOnly_Register, s);
             return m.countDirty();
         },
         0,
         {},
         1},
        {"markDirty of an identifier that keeps nothing",
         [](tSampleMap& m, tStatus2* s) {
             m.markDirty(tSampleMap::kDoorbell_Register, s);
             return m.dirty[tSampleMap::kDoorbell_Register];
         },
         0,
         {},
         1},
        {"markDirty of the identifier count",
         [](tSampleMap& m, tStatus2* s) {
             // The count is the first identifier out of range. Nothing may be marked, as the flag
             // would lie past the end of the array.
             m.markDirty(tSampleMap::kRegisterCount, s);
             return m.countDirty();
         },
         -50003,
         {},
         0},
        {"markDirty of the count plus 0x2000000",
         [](tSampleMap& m, tStatus2* s) {
             // Masking comes before the range check: the sum is reduced to the plain count, and
             // that is refused just as in the case above.
             m.markDirty(tSampleMap::kRegisterCount + 0x2000000, s);
             return 0;
         },
         -50003,
         {}},
        {"a typed setter drops the bits beyond its field",
         [](tSampleMap& m, tStatus2* s) {
             // Unlike setField, a typed setter does not refuse a value that is too wide but cuts
             // it to the field. The register goes from 0x0102 to 0xFF02; with the dirty flag below
             // it the result is 0xFF0201 and the status stays 0.
             m.Control_Register.setDivisor(tDivisor::kMany, s);
             return m.Control_Register.getField(0, s) << 8 | m.dirty[tSampleMap::kControl_Register];
         },
         0,
         {},
         0xFF0201},
        {"a typed setter with plain value type",
         [](tSampleMap& m, tStatus2* s) {
             // The field takes 24 bits from bit 8 up, so eight of the 32 ones are dropped and the
             // low byte of the register stays 0.
             m.Config_Register.setThreshold(0xFFFFFFFF, s);
             return m.Config_Register.getField(0, s);
         },
         0,
         {},
         0xFFFFFF00},
        {"a typed write flushes an array element at its own offset",
         [](tSampleMap& m, tStatus2* s) {
             // The last argument is the force flag. The first call changes the reset value 0x80 to
             // 0x00 and writes, the second finds no change and writes nothing, the third is
             // forced: two writes at 0x28 + 1 = 0x29.
             m.Lane_t[1].writeEnable(0, s, 0);
             m.Lane_t[1].writeEnable(0, s, 0);
             m.Lane_t[1].writeEnable(0, s, 1);
             return 0;
         },
         0,
         {wr(0x29, 1, 0x00), wr(0x29, 1, 0x00)}},
        {"an element marks its own identifier",
         [](tSampleMap& m, tStatus2* s) {
             // Lane_t starts at identifier 10, so element 2 has flag 12. The result is 1 << 1 | 0
             // = 2; marking the neighbour by mistake would give 1 or 3.
             m.Lane_t[2].setField(1, 0x11, s);
             return std::uint64_t{m.dirty[12]} << 1 | m.dirty[11];
         },
         0,
         {},
         2},
        {"a direct array element",
         [](tSampleMap& m, tStatus2* s) {
             m.LaneData_t[1].writeField(1, 0x1234, s, false);
             return 0;
         },
         0,
         {wr(0x34, 2, 0x1234)}},
        {"the sub-map's registers lie at its base",
         [](tSampleMap& m, tStatus2* s) {
             // The sub-map starts at 0x40, and its registers are logged at 0x40 and 0x42. Field 1
             // of the command register behaves as a strobe: it goes out in 0xAB01 but is 0 again
             // afterwards, so the final value is 0xAB00.
             m.Timer.TimerCommand_Register.writeField(2, 0xAB, s, false);
             m.Timer.TimerCommand_Register.writeField(1, 1, s, false);
             return m.Timer.TimerStatus_Register.readField(1, s) << 8 | m.Timer.TimerCommand_Register.getField(0, s);
         },
         0,
         {wr(0x40, 2, 0xAB00), wr(0x40, 2, 0xAB01), rd(0x42, 2, 0)},
         0xAB00},
    });
}

// Checks where a report says it comes from, not just its code. The file name and number belong to
// the map's own source, so a change there that moves a check has to be followed in this table.
TEST_F(tMachinery, ReportsCarryTheMapsSourceAndLines) {
    struct tReport {
        const char* name;
        std::function<void(tSampleMap&, tStatus2*)> act;
        std::int32_t code;
        const char* file;
        std::uint32_t line;
    };
    const tReport reports[] = {
        {"undefined field", [](tSampleMap& m, tStatus2* s) { m.Mode_Register.getField(3, s); }, -50003,
         "regmap/tSampleMap", 301},
        {"too wide", [](tSampleMap& m, tStatus2* s) { m.Mode_Register.setField(1, 4, s); }, -50005,
         "regmap/tSampleMap", 302},
        {"markDirty", [](tSampleMap& m, tStatus2* s) { m.markDirty(99, s); }, -50003, "regmap/tSampleMap.inline",
         303},
        {"offsetFor", [](tSampleMap&, tStatus2* s) { tSampleMap::tMode_Register::offsetFor(3, s); }, -50003,
         "regmap/tSampleMap.inline", 304},
        {"flush default", [](tSampleMap& m, tStatus2* s) { m.Status_Register.flush(s, false); }, -50012,
         "regmap/tSampleMap", 20},
        {"refresh default", [](tSampleMap& m, tStatus2* s) { m.Command_Register.refresh(s); }, -50009,
         "regmap/tSampleMap", 25},
        {"setField default", [](tSampleMap& m, tStatus2* s) { m.Command_Register.setField(1, 1, s); }, -50012,
         "regmap/tSampleMap", 32},
        {"writeField default", [](tSampleMap& m, tStatus2* s) { m.Status_Register.writeField(1, 1, s, false); },
         -50012, "regmap/tSampleMap", 40},
        {"getField default", [](tSampleMap& m, tStatus2* s) { m.Fifo_Register.getField(1, s); }, -50009,
         "regmap/tSampleMap", 46},
        {"readField default", [](tSampleMap& m, tStatus2* s) { m.Command_Register.readField(1, s); }, -50009,
         "regmap/tSampleMap", 53},
        {"sub-map", [](tSampleMap& m, tStatus2* s) { m.Timer.TimerStatus_Register.writeField(1, 1, s, false); },
         -50012, "regmap/tSampleTimer", 40},
    };
    // One map serves the whole table, since all these calls are refused and leave it as it was.
    // The status is made anew per row, because a status that already holds an error would stop the
    // next call before its own check.
    tSampleMap& m = build();
    for (const auto& r : reports) {
        SCOPED_TRACE(r.name);
        tStatus2 status;
        r.act(m, &status);
        EXPECT_EQ(status.getCode(), r.code);
        // Fatal, because the lines below dereference the description.
        ASSERT_NE(status.description, nullptr);
        EXPECT_STREQ(status.description->getComponentName(), "qxvexork");
        EXPECT_STREQ(status.description->getFileName(), r.file);
        EXPECT_EQ(status.description->getLineNumber(), r.line);
    }
}

// Every operation entered with an error does nothing: no bus access, no change, all ones for values.
TEST_F(tMachinery, AnErrorInTheStatusStopsEveryOperation) {
    // A nonzero value in the register file: a read that slipped through would return part of it
    // instead of the expected ones.
    file_.poke32(0x04, 0x12345678);
    tSampleMap& m = build();
    settle(m);
    // Leaves one change pending, 0x0107 with its dirty flag set. A forced flush, a store or a
    // reset that ran in spite of the error would alter this state or the log.
    m.Control_Register.setField(1, 7, nullptr);
    tStatus2 failed;
    makeFailed(failed);
    // Calls that return a value. Those answering in 16 or 8 bits get their upper bits filled in,
    // for example 0xFFFF | 0xFFFF0000, so that one comparison with 0xFFFFFFFF fits them all.
    // Command_Register gives ones here and not 0xDEADBEEF, so the status is looked at before the
    // kind of register.
    const std::vector<std::function<std::uint64_t()>> values = {
        [&] { return m.Control_Register.getField(1, &failed); },
        [&] { return m.Control_Register.readField(1, &failed); },
        [&] { return m.Status_Register.readField(1, &failed); },
        [&] { return m.Data_Register.readField(1, &failed); },
        [&] { return std::uint64_t{m.Data_Register.readRegister(&failed)} | 0xFFFF0000; },
        [&] { return m.Fifo_Register.readRegister(&failed); },
        [&] { return m.Command_Register.getField(1, &failed); },
        [&] { return tSampleMap::tControl_Register::offsetFor(1, &failed); },
        [&] { return std::uint64_t{tSampleMap::tMode_Register::maskFor(1, &failed)} | 0xFFFFFF00; },
        [&] { return tSampleMap::tReg32IODirect32::read(m.accessor, 0x04, &failed); },
    };
    // Calls without a result, some valid and some not. markDirty(99) would normally report -50003;
    // here the first error has to survive it.
    const std::vector<std::function<void()>> actions = {
        [&] { m.Control_Register.flush(&failed, true); },
        [&] { m.Control_Register.setField(1, 3, &failed); },
        [&] { m.Control_Register.writeField(1, 3, &failed, true); },
        [&] { m.Control_Register.setRegister(0x0F0F, &failed); },
        [&] { m.Control_Register.setDivisor(tDivisor::kTwo, &failed); },
        [&] { m.Lane_t[0].writeEnable(0, &failed, 1); },
        [&] { m.Status_Register.setField(1, 1, &failed); },
        [&] { m.Command_Register.writeField(1, 1, &failed, true); },
        [&] { m.Command_Register.writeRegister(1, &failed); },
        [&] { m.LaneData_t[0].writeRegister(1, &failed); },
        [&] { m.markDirty(5, &failed); },
        [&] { m.markDirty(99, &failed); },
        [&] { m.reset(&failed); },
        [&] { tSampleMap::tReg8IODirect32::write(m.accessor, 0x2B, 1, &failed); },
    };
    startLog();
    for (const auto& value : values) EXPECT_EQ(value(), 0xFFFFFFFFu);
    for (const auto& action : actions) action();
    EXPECT_EQ(log(), tAccessLog{});
    // The status still holds the original error and its original source, so no later call has
    // replaced or extended the report.
    EXPECT_EQ(failed.getCode(), -1);
    EXPECT_STREQ(failed.description->getFileName(), "test");
    EXPECT_EQ(m.Control_Register.getField(0, nullptr), 0x0107u);
    EXPECT_EQ(m.countDirty(), 1u);
    EXPECT_EQ(m.dirty[tSampleMap::kControl_Register], 1);
}

// A null status behaves as a success status that takes no report.
TEST_F(tMachinery, ANullStatusWorksAndTakesNoReport) {
    tSampleMap& m = build();
    settle(m);
    startLog();
    m.Control_Register.setField(1, 0x10, nullptr);  // too wide: nothing happens
    m.Control_Register.setField(4, 1, nullptr);     // a hole
    m.markDirty(99, nullptr);
    m.Status_Register.flush(nullptr, true);
    // The marker value comes back even though there is no status to carry the -50009.
    EXPECT_EQ(m.Command_Register.getField(1, nullptr), 0xDEADBEEFu);
    m.Control_Register.writeField(1, 9, nullptr, false);
    m.Lane_t[0].writeEnable(0, nullptr, 0);
    EXPECT_EQ(m.Status_Register.readField(0, nullptr), 0u);
    // Only the three valid calls left a trace, in the order they were made. writeEnable goes out
    // without force because it changes the reset value 0x80.
    EXPECT_EQ(log(), (tAccessLog{wr(0x00, 2, 0x0109), wr(0x28, 1, 0x00), rd(0x04, 4, 0)}));
    // The refused calls marked nothing, and the two that wrote cleared their flags again.
    EXPECT_EQ(m.countDirty(), 0u);
}

// True for a type only if calls to both static lookups compile. This turns the absence of a
// function into something a static_assert can check, where calling it directly would just fail to
// build.
template <class tReg>
concept hasFieldTables = requires(tStatus2* s) {
    tReg::offsetFor(1, s);
    tReg::maskFor(1, s);
};

TEST_F(tMachinery, KindsAndArrayGroups) {
    tSampleMap& m = build();
    struct tKind {
        std::uint32_t id;
        bool writable;
        bool readable;
    };
    // Covers registers that can only be written, only be read, or both. Identifiers without a
    // register object must stay out of this list, since the loop dereferences the table entry.
    const tKind kinds[] = {{0, true, false}, {1, false, true}, {2, true, true},   {6, true, false},
                           {7, false, true}, {8, true, true},  {10, true, false}, {14, true, false}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.id);
        EXPECT_EQ(m.reg[k.id]->isWritable(), k.writable);
        EXPECT_EQ(m.reg[k.id]->isReadable(), k.readable);
    }
    // The table points at the map's own members, not at copies, so access by identifier and access
    // by name reach the same shadow.
    EXPECT_EQ(m.reg[tSampleMap::kControl_Register], &m.Control_Register);
    EXPECT_EQ(m.reg[tSampleMap::kLaneData_t + 1], &m.LaneData_t[1]);
    // An identifier that keeps nothing: no register object, only its map and its register's offset.
    EXPECT_EQ(m.reg[tSampleMap::kDoorbell_Register], nullptr);
    EXPECT_EQ(m.Doorbell_Register.getMap(), &m);
    static_assert(tSampleMap::tDoorbell_Register::kOffset == 0x48);
    // 64-bit registers select their field bits by number and have no field tables.
    static_assert(!hasFieldTables<tSampleMap::tScratch_Register>);
    static_assert(!hasFieldTables<tSampleMap::tCapability_Register>);
    static_assert(hasFieldTables<tSampleMap::tStatus_Register>);
    EXPECT_EQ(m.Control_Register.getArrayGroup(), nullptr);
    // Asked of element 2 on purpose: the group is shared by the array, and its first pointer must
    // lead back to element 0.
    nQXKDX3100::nRegisterMap::tArrayGroup* lanes = m.Lane_t[2].getArrayGroup();
    nQXKDX3100::nRegisterMap::tArrayGroup* data = m.LaneData_t[0].getArrayGroup();
    ASSERT_NE(lanes, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(lanes->id, 2u);
    EXPECT_EQ(lanes->first, &m.Lane_t[0]);
    EXPECT_EQ(data->id, 1u);
    EXPECT_EQ(data->first, &m.LaneData_t[0]);
    // Identifier and offset both follow from the element's index: 10 + 2 = 12 and 0x28 + 2 = 0x2A.
    EXPECT_EQ(m.Lane_t[2].getId(), 12u);
    EXPECT_EQ(m.Lane_t[2].getOffset(), 0x2Au);
    EXPECT_EQ(m.LaneData_t[1].getOffset(), 0x34u);
}

// Reset: the state right after construction, the first flush of every register, and a second reset.
TEST_F(tMachinery, ResetKinds) {
    // These have to be in place before the map is built, because construction reads 0x0E and 0x10.
    // The ones at 0x04 show that Status_Register starts from 0 without being read.
    file_.poke(0x0E, 2, 0xC0DE);
    file_.poke(0x10, 8, 0x1122334455667788);
    file_.poke32(0x04, 0xFFFFFFFF);
    startLog();
    tSampleMap& m = build();
    // Construction reads the read-reset registers and nothing else.
    EXPECT_EQ(log(), (tAccessLog{rd(0x0E, 2, 0xC0DE), rd(0x10, 8, 0x1122334455667788)}));

    struct tState {
        const char* name;
        nQXKDX3100::nRegisterMap::tRegisterCore* r;
        std::uint32_t id;
        std::uint64_t shadow;
        std::uint8_t dirty;
    };
    // Field 0 of the 64-bit register gives only its lower half, 0x55667788; the upper half is
    // checked on its own after the loop. KeepOnly_Register has no register object to point at and
    // is checked there too.
    const tState states[] = {
        {"value", &m.Control_Register, 0, 0x0102, 1}, {"read-only zero", &m.Status_Register, 1, 0, 0},
        {"mark", &m.Config_Register, 2, 0, 1},        {"writable zero", &m.Mode_Register, 3, 0, 1},
        {"read", &m.Setup_Register, 4, 0xC0DE, 1},    {"read, 64-bit", &m.Scratch_Register, 5, 0x55667788, 1},
        {"none", &m.Limit_Register, 9, 0, 0},         {"array value", &m.Lane_t[2], 12, 0x80, 1},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.r->getField(0, nullptr), s.shadow);
        EXPECT_EQ(m.dirty[s.id], s.dirty);
    }
    EXPECT_EQ(m.Scratch_Register.getField(2, nullptr), 0x11223344u);
    EXPECT_EQ(m.KeepOnly_Register.shadow, 5u);
    EXPECT_EQ(m.dirty[tSampleMap::kKeepOnly_Register], 1);
    EXPECT_EQ(m.reg[tSampleMap::kKeepOnly_Register], nullptr);
    EXPECT_EQ(m.dirty[tSampleMap::kDoorbell_Register], 0);
    // Control, Config, Mode, Setup and Scratch, the three lanes and KeepOnly_Register make nine.
    // The sub-map keeps its own flags, so its pending register is not part of this count.
    EXPECT_EQ(m.countDirty(), 9u);
    EXPECT_EQ(m.Timer.dirty[0], 1);

    // The first flush writes every dirty register even though nothing was changed.
    startLog();
    settle(m);
    // Also nine entries, but not the same nine: KeepOnly_Register loses its flag without a bus
    // write, and the sub-map's command register at 0x40 is flushed as well.
    EXPECT_EQ(log(), (tAccessLog{wr(0x00, 2, 0x0102), wr(0x08, 4, 0), wr(0x0C, 1, 0), wr(0x0E, 2, 0xC0DE),
                                 wr(0x10, 8, 0x1122334455667788), wr(0x28, 1, 0x80), wr(0x29, 1, 0x80),
                                 wr(0x2A, 1, 0x80), wr(0x40, 2, 0)}));
    EXPECT_EQ(m.countDirty(), 0u);

    // Reset may run again: values come back, marks and "none" keep the shadow, reads read again.
    m.Control_Register.setField(1, 9, nullptr);
    m.Config_Register.setRegister(0xABCD, nullptr);
    // Flushed right away, so that the checks after the reset can tell two things apart: the value
    // 0x55 is kept, and the reset does not mark the register.
    m.Limit_Register.setRegister(0x55, nullptr);
    m.Limit_Register.flush(nullptr, false);
    // Loads 0xFFFFFFFF from the register file into the shadow. Without this the shadow would still
    // be 0 and the reset to 0 would prove nothing.
    m.Status_Register.readField(0, nullptr);
    m.KeepOnly_Register.shadow = 0x77;
    // The earlier flush wrote 0xC0DE here, so a new value is needed to tell a second read from a
    // kept shadow.
    file_.poke(0x0E, 2, 0x0BAD);
    startLog();
    m.reset(nullptr);
    EXPECT_EQ(log(), (tAccessLog{rd(0x0E, 2, 0x0BAD), rd(0x10, 8, 0x1122334455667788)}));
    EXPECT_EQ(m.Control_Register.getField(0, nullptr), 0x0102u);
    // The stored value outlives the reset but is marked dirty again, so the next flush sends
    // 0xABCD.
    EXPECT_EQ(m.Config_Register.getField(0, nullptr), 0xABCDu);
    EXPECT_EQ(m.Limit_Register.getField(0, nullptr), 0x55u);
    EXPECT_EQ(m.Status_Register.getField(0, nullptr), 0u);
    EXPECT_EQ(m.dirty[tSampleMap::kLimit_Register], 0);
    EXPECT_EQ(m.KeepOnly_Register.shadow, 5u);
    EXPECT_EQ(m.countDirty(), 9u);
}

// A map built with an error in the status is still whole: its registers can be used afterwards.
TEST_F(tMachinery, AMapBuiltUnderAnErrorIsWiredButNotReset) {
    file_.poke(0x0E, 2, 0xC0DE);
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    tSampleMap& m = build(&failed);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(m.countDirty(), 0u);
    // Offsets are set up even though the reset was skipped, and that is what makes the two
    // accesses below possible.
    EXPECT_EQ(m.Lane_t[1].getOffset(), 0x29u);
    tStatus2 status;
    startLog();
    m.Lane_t[1].writeField(0, 0x42, &status, false);
    m.Timer.TimerStatus_Register.readField(1, &status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(log(), (tAccessLog{wr(0x29, 1, 0x42), rd(0x42, 2, 0)}));
}

TEST_F(tMachinery, LockSetsTakeAndReleaseTheirGroups) {
    tSampleMap& m = build();
    nQXKDX3100::nRegisterMap::tArrayGroup* data = m.LaneData_t[0].getArrayGroup();  // group 1
    nQXKDX3100::nRegisterMap::tArrayGroup* lanes = m.Lane_t[0].getArrayGroup();     // group 2
    ASSERT_NE(data->lock, nullptr);
    ASSERT_NE(lanes->lock, nullptr);

    tSampleMap::tLockSet both;
    // The order of the list does not matter, and 0 ends it. The flags are indexed by group
    // identifier, so flags[0] stays 0.
    m.makeLockSet(&both, {2, 1, 0}, nullptr);
    EXPECT_EQ(both.flags[0], 0u);
    EXPECT_EQ(both.flags[1], 1u);
    EXPECT_EQ(both.flags[2], 1u);
    tSampleMap::tLockSet lanesOnly;
    m.makeLockSet(&lanesOnly, {2, 0, 7}, nullptr);  // the list ends at 0
    EXPECT_EQ(lanesOnly.flags[1], 0u);
    EXPECT_EQ(lanesOnly.flags[2], 1u);

    tStatus2 status;
    m.lock(lanesOnly, &status);
    EXPECT_TRUE(lockIsFree(data));
    EXPECT_FALSE(lockIsFree(lanes));
    m.unlock(lanesOnly, &status);
    EXPECT_TRUE(lockIsFree(lanes));

    m.lock(both, &status);
    EXPECT_FALSE(lockIsFree(data));
    EXPECT_FALSE(lockIsFree(lanes));
    // Locking and unlocking do nothing under an error. Code that may fail while it holds a group
    // therefore needs a separate, clean status for the unlock.
    tStatus2 failed;
    makeFailed(failed);
    m.unlock(both, &failed);  // an error: nothing is released
    EXPECT_FALSE(lockIsFree(data));
    m.unlock(both, &status);
    EXPECT_TRUE(lockIsFree(data));
    EXPECT_TRUE(lockIsFree(lanes));

    m.lock(both, &failed);  // an error: nothing is taken
    EXPECT_TRUE(lockIsFree(data));
    // The errors above went through the other status, so this one can still be used for the next
    // locks.
    EXPECT_EQ(status.getCode(), 0);

    // A lock that cannot be taken (here: held by this very thread) gives back what the call took.
    m.lock(lanesOnly, &status);
    // Group 1 is taken first, then group 2 fails because the call before already holds it. Group 1
    // is given back, while group 2 stays with its first holder, which still has to release it.
    m.lock(both, &status);
    EXPECT_EQ(qxbench::takeFailures().size(), 1u);
    EXPECT_EQ(status.getCode(), -50152);
    EXPECT_STREQ(status.description->getFileName(), "regmap/tSampleMap.inline");
    EXPECT_TRUE(lockIsFree(data));
    EXPECT_FALSE(lockIsFree(lanes));
    // The old status now carries -50152, and an unlock given that one would release nothing. A
    // fresh status is needed to free the lanes.
    tStatus2 local;
    m.unlock(lanesOnly, &local);
    EXPECT_TRUE(lockIsFree(lanes));
}

// A group identifier the map does not have is refused, and the set stays empty.
TEST_F(tMachinery, ALockSetRefusesAGroupTheMapDoesNotHave) {
    tSampleMap& m = build();
    struct tCase {
        std::initializer_list<std::uint32_t> groups;
        std::int32_t code;
        std::uint32_t flags[3];
    };
    // 0 ends the list, so the 3 in {0, 3} is never looked at. In {1, 3, 2} the flag already set
    // for group 1 has to be taken back. Naming a group twice does no harm, as its flag is just set
    // again.
    const tCase cases[] = {
        {{1, 2}, 0, {0, 1, 1}},
        {{2}, 0, {0, 0, 1}},
        {{}, 0, {0, 0, 0}},
        {{0, 3}, 0, {0, 0, 0}},
        {{1, 3, 2}, -50003, {0, 0, 0}},
        {{0xFFFFFFFF}, -50003, {0, 0, 0}},
        {{2, 1, 1, 0}, 0, {0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<std::uint32_t>(c.groups)));
        tSampleMap::tLockSet set;
        // Filled with a value that is neither 0 nor 1, so a flag that makeLockSet forgets to write
        // shows up in the comparison.
        set.flags[0] = set.flags[1] = set.flags[2] = 7;
        tStatus2 status;
        m.makeLockSet(&set, c.groups, &status);
        EXPECT_EQ(status.getCode(), c.code);
        EXPECT_EQ(std::vector<std::uint32_t>(set.flags, set.flags + 3),
                  std::vector<std::uint32_t>(c.flags, c.flags + 3));
        if (c.code != 0) {
            EXPECT_STREQ(status.description->getFileName(), "regmap/tSampleMap.inline");
            EXPECT_EQ(status.description->getLineNumber(), 115u);
        }
    }
    // Under an error the set is left as it is; a null set is ignored.
    tStatus2 failed;
    makeFailed(failed);
    tSampleMap::tLockSet set;
    set.flags[1] = 5;
    m.makeLockSet(&set, {2}, &failed);
    EXPECT_EQ(set.flags[1], 5u);
    tStatus2 status;
    // Group 3 does not exist, yet no error is reported: with a null set the list is not checked at
    // all.
    m.makeLockSet(nullptr, {3}, &status);
    EXPECT_EQ(status.getCode(), 0);
}

// The map owns its group locks; one that the platform could not make is reported at construction,
// and again by every lock of its group, which then holds no lock; unlock skips it.
TEST_F(tMachinery, AGroupWithoutALockIsReportedAndSkipped) {
    // Taken before the map exists and compared at the end, once the map and the reports are gone,
    // to show that a partly failed construction leaks nothing.
    const std::int64_t live = qxbench::liveAllocations();
    // Counts allocations from here, so it relies on the first group's lock being the first one
    // that build makes. Another allocation ahead of it would move the fault elsewhere.
    qxbench::failNthAllocation(1);  // the first group's lock
    tStatus2 built;
    tSampleMap& m = build(&built);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(built.getCode(), -52000);
    EXPECT_STREQ(built.description->getFileName(), "regmap/tSampleMap");
    EXPECT_EQ(built.description->getLineNumber(), 120u);
    EXPECT_EQ(m.LaneData_t[0].getArrayGroup()->lock, nullptr);
    // Construction goes on after the failure, so the second group still gets its lock.
    EXPECT_NE(m.Lane_t[0].getArrayGroup()->lock, nullptr);
    EXPECT_EQ(m.countDirty(), 0u);  // not reset: the map is only fit to be destroyed, yet it is whole
    tStatus2 status;
    tSampleMap::tLockSet both;
    m.makeLockSet(&both, {1, 2}, &status);
    // Reports the same code and source as construction did, so the caller learns the cause even if
    // the first status was dropped. The lanes in the set end up free as well.
    m.lock(both, &status);
    EXPECT_EQ(status.getCode(), -52000);
    EXPECT_STREQ(status.description->getFileName(), "regmap/tSampleMap");
    EXPECT_EQ(status.description->getLineNumber(), 120u);
    EXPECT_TRUE(lockIsFree(m.Lane_t[0].getArrayGroup()));
    // Group 2 still works on its own. It needs a new status because the one above holds an error
    // and would stop the lock.
    tStatus2 fresh;
    tSampleMap::tLockSet lanes;
    m.makeLockSet(&lanes, {2}, &fresh);
    m.lock(lanes, &fresh);
    EXPECT_FALSE(lockIsFree(m.Lane_t[0].getArrayGroup()));
    m.unlock(lanes, &fresh);
    EXPECT_TRUE(lockIsFree(m.Lane_t[0].getArrayGroup()));
    EXPECT_EQ(fresh.getCode(), 0);
    // Destroying the map frees its remaining lock, and clearing the two statuses drops their
    // reports. Both have to happen before the count is compared.
    map_.reset();
    built.clear();
    status.clear();
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

// Built with a null status, the map could not say that a lock is missing: lock says it, and takes
// none of the set, the groups before it released again.
TEST_F(tMachinery, ALockMissingFromAMapBuiltWithoutStatusIsReportedOnLock) {
    const std::int64_t live = qxbench::liveAllocations();
    qxbench::failNthAllocation(2);  // the second group's lock
    // The failed allocation has no status to go into, so up to the first lock nothing but the null
    // pointer in the group tells of it.
    tSampleMap& m = build(nullptr);
    qxbench::clearAllocationFaults();
    ASSERT_NE(m.LaneData_t[0].getArrayGroup()->lock, nullptr);
    ASSERT_EQ(m.Lane_t[0].getArrayGroup()->lock, nullptr);
    tStatus2 status;
    tSampleMap::tLockSet both;
    m.makeLockSet(&both, {1, 2}, &status);
    // Group 1 has its lock and comes first, then group 2 turns out to have none. The call reports
    // -52000 and releases group 1, so the caller holds either the whole set or nothing.
    m.lock(both, &status);
    EXPECT_EQ(status.getCode(), -52000);
    EXPECT_TRUE(lockIsFree(m.LaneData_t[0].getArrayGroup()));
    map_.reset();
    status.clear();
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

}  // namespace
}  // namespace qxtest
