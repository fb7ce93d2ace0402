// The parallel, FPGA, bit-banging and I2C port maps over a port's block of the virtual bridge: what
// building them reads, the layouts of their fields, and their reports.
#include "regmap/configPortFixture.h"

#include "qxkdx3/tDrevokConfigPortBitBanging.gen.h"
#include "qxkdx3/tDrevokConfigPortFPGA.gen.h"
#include "qxkdx3/tDrevokConfigPortI2C.gen.h"
#include "qxkdx3/tDrevokConfigPortParallel.gen.h"
#include "qxkdx3/tDrevokConfigPortSPI.gen.h"

#include <functional>
#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tDrevokConfigPortBitBanging;
using nQXKDX3100::tDrevokConfigPortFPGA;
using nQXKDX3100::tDrevokConfigPortI2C;
using nQXKDX3100::tDrevokConfigPortParallel;
using nQXKDX3100::tDrevokConfigPortSPI;

// The four maps behind one interface, so that one table covers them.
struct tAnyMap {
    // Owns the map. The void pointer still destroys it as its real type, because the deleter was
    // fixed when make_shared created it. The two pointers below lead into this object and are
    // valid only as long as it lives.
    std::shared_ptr<void> map;
    nQXKDX3100::nRegisterMap::tMapCore* core;
    // The map's registers, indexed by id; ids run from 0 to core->registerCount() - 1.
    nQXKDX3100::nRegisterMap::tRegister<false>** reg;
};
// Each instantiation has the same signature whatever the map, so its address fits tMaker and a
// table can hold one per map.
template <class tMap> tAnyMap make(nQXKDX3100::iKDX3BusAccessor* accessor, tStatus2* status) {
    auto m = std::make_shared<tMap>(accessor, status);
    return {m, m.get(), m->reg};
}
using tMaker = tAnyMap (*)(nQXKDX3100::iKDX3BusAccessor*, tStatus2*);

class tPortMaps : public tConfigPortTest {};

TEST_F(tPortMaps, ConstructionReadsEveryRegisterOnceAndWritesNothing) {
    // Port 1 is in FPGA-loading mode with the values of the bridge's reboot.
    file_.poke32(0x598, 0x00002AAA);
    file_.poke32(0x59C, 0x00005555);
    struct tCase {
        const char* name;
        tMaker make;
        tAccessLog reads;
    };
    // The position in reads is also the register id, so the list gives the expected register
    // count, offsets and values together. The blocks are 16 bytes apart, starting at 0x580 for
    // port 0, which puts port 1 at 0x590.
    const tCase cases[] = {
        {"parallel",
         make<tDrevokConfigPortParallel>,
         {rd(0x590, 4, 0xBEBD1480), rd(0x594, 4, 0xBEC00101), rd(0x598, 4, 0x2AAA), rd(0x59C, 4, 0x5555)}},
        {"FPGA", make<tDrevokConfigPortFPGA>, {rd(0x590, 4, 0xBEBD1480), rd(0x594, 4, 0xBEC00101)}},
        {"bit-banging", make<tDrevokConfigPortBitBanging>, {rd(0x590, 4, 0xBEBD1480)}},
        {"I2C", make<tDrevokConfigPortI2C>, {rd(0x590, 4, 0xBEBD1480)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        startLog();
        tAnyMap m = c.make(&port(1), &status);
        EXPECT_EQ(log(), c.reads);
        EXPECT_EQ(status.getCode(), 0);
        // This must stop the test on a mismatch, because the loops below use the length of reads
        // to index the map's registers.
        ASSERT_EQ(m.core->registerCount(), c.reads.size());
        for (std::uint32_t id = 0; id < c.reads.size(); ++id) {
            // Construction leaves each register dirty although its shadow has just been read from
            // the hardware. A first flush therefore writes even when no field was changed.
            EXPECT_EQ(m.core->isDirty(id), true);
            EXPECT_EQ(m.reg[id]->getField(0, &status), c.reads[id].value);
        }
        // The first flush writes the same values back, the second nothing.
        startLog();
        for (std::uint32_t id = 0; id < c.reads.size(); ++id) m.reg[id]->flush(&status, false);
        // The second pass must find the registers clean. If it wrote again, the log would hold
        // twice as many entries as reads and fail the size check below.
        for (std::uint32_t id = 0; id < c.reads.size(); ++id) m.reg[id]->flush(&status, false);
        const auto writes = log();
        // Checked before the entries are indexed: a shorter log must end the test here.
        ASSERT_EQ(writes.size(), c.reads.size());
        for (std::uint32_t id = 0; id < c.reads.size(); ++id)
            EXPECT_EQ(writes[id], wr(c.reads[id].offset, 4, c.reads[id].value));

        tStatus2 failed;
        // With an error already in the status, the constructor neither reads the block nor marks
        // its registers, so a later flush has nothing to send.
        makeFailed(failed);
        startLog();
        tAnyMap idle = c.make(&port(1), &failed);
        EXPECT_EQ(log(), tAccessLog{});
        for (std::uint32_t id = 0; id < c.reads.size(); ++id) EXPECT_EQ(idle.core->isDirty(id), false);
    }
}

// The helper builds five maps over each port, all over the same 16 bytes, in this order.
TEST_F(tPortMaps, TheFiveMapsOfAPortShareItsBlock) {
    startLog();
    tDrevokConfigPortBitBanging bitBanging(&port(0), nullptr);
    tDrevokConfigPortSPI spi(&port(0), nullptr);
    tDrevokConfigPortParallel parallel(&port(0), nullptr);
    tDrevokConfigPortI2C i2c(&port(0), nullptr);
    tDrevokConfigPortFPGA fpga(&port(0), nullptr);
    const tRegisterAccess r0 = rd(0x580, 4, 0x19044408), r1 = rd(0x584, 4, 0x80180808), r2 = rd(0x588, 4, 8),
                          r3 = rd(0x58C, 4, 0x30006);
    // Twelve reads in the order of construction: one for bit-banging, four for SPI, four for
    // parallel, one for I2C and two for FPGA. The maps share no shadow, so the first word is
    // fetched five times, and a later change through one map stays unknown to the others until
    // they refresh.
    EXPECT_EQ(log(), (tAccessLog{r0, r0, r1, r2, r3, r0, r1, r2, r3, r0, r0, r1}));
    // Each reads the same word with its own layout.
    EXPECT_EQ(bitBanging.Mode1Register.getField(4, nullptr), 1u);
    // The word is 0x19044408. SPI field 8 and I2C field 4 take its top byte, 0x19, parallel field
    // 7 takes the top four bits, 1, and FPGA field 3 takes the upper half, 0x1904.
    EXPECT_EQ(spi.BusSettingsRegister.getField(8, nullptr), 0x19u);
    EXPECT_EQ(parallel.Mode1Register.getField(7, nullptr), 1u);
    EXPECT_EQ(i2c.Mode1Register.getField(4, nullptr), 0x19u);
    EXPECT_EQ(fpga.Mode1Register.getField(3, nullptr), 0x1904u);
}

// The reboot's values for port 1's FPGA mode, read with the FPGA map's fields.
TEST_F(tPortMaps, FPGAModeFieldsOfTheRebootValues) {
    tDrevokConfigPortFPGA m(&port(1), nullptr);
    struct tCase {
        nQXKDX3100::nRegisterMap::tRegister<false>* r;
        std::uint32_t field;
        std::uint32_t value;
    };
    // Mode 1 holds 0xBEBD1480, which splits into 0x80, 0x14 and 0xBEBD from the low end. Mode 2
    // holds 0xBEC00101, whose top twelve bits are field 5. Its field 4 is left out because it is a
    // hole and would set an error.
    const tCase cases[] = {{&m.Mode1Register, 1, 0x80}, {&m.Mode1Register, 2, 0x14}, {&m.Mode1Register, 3, 0xBEBD},
                           {&m.Mode2Register, 1, 1},    {&m.Mode2Register, 2, 1},    {&m.Mode2Register, 3, 0},
                           {&m.Mode2Register, 5, 0xBEC}};
    for (const auto& c : cases) {
        tStatus2 status;
        EXPECT_EQ(c.r->getField(c.field, &status), c.value) << c.field;
        EXPECT_EQ(status.getCode(), 0);
    }
}

TEST_F(tPortMaps, FieldLayouts) {
    struct tCase {
        const char* name;
        // A std::function is needed because the cases capture the maps by reference, which a plain
        // function pointer cannot do.
        std::function<std::uint32_t(tStatus2*)> act;
        std::int32_t code;
        tAccessLog accesses;
        std::uint32_t result;
    };
    // Built and flushed once over port 2, whose block reads 0.
    tDrevokConfigPortParallel parallel(&port(2), nullptr);
    tDrevokConfigPortFPGA fpga(&port(2), nullptr);
    tDrevokConfigPortBitBanging bitBanging(&port(2), nullptr);
    tDrevokConfigPortI2C i2c(&port(2), nullptr);
    file_.poke32(0x5A0, 0xBEBD0000);
    // Only the FPGA map sees 0xBEBD0000. The other three were built before the value was placed
    // and keep shadows of 0, which their expected words rely on: the parallel write below gives
    // 0xA0000000 with nothing of 0xBEBD in it.
    fpga.Mode1Register.refresh(nullptr);
    for (nQXKDX3100::nRegisterMap::tMapCore* core :
         std::initializer_list<nQXKDX3100::nRegisterMap::tMapCore*>{&parallel, &fpga, &bitBanging, &i2c}) {
        // Construction marked the registers dirty. The marks are cleared here without a write, so
        // that the cases see only the marks and writes they cause themselves.
        for (std::uint32_t id = 0; id < core->registerCount(); ++id) core->clearDirty(id);
    }
    // The cases share the four maps and run in order, so what one leaves in a shadow is there for
    // the next. Check the expected words when adding or moving a case.
    const tCase cases[] = {
        {"bit-banging field 7 is a hole",
         [&](tStatus2* s) {
             bitBanging.Mode1Register.setField(7, 1, s);
             return 0;
         },
         -50003,
         {},
         0},
        {"bit-banging field 8 is bit 7, marked dirty",
         [&](tStatus2* s) {
             bitBanging.Mode1Register.setField(8, 1, s);
             // The shadow becomes 0x80 and the dirty flag 1: 0x80 << 1 | 1 = 0x101. Nothing is
             // written, since setField stops at the shadow.
             return bitBanging.Mode1Register.shadow << 1 | bitBanging.dirty[0];
         },
         0,
         {},
         0x101},
        {"and takes only 0 or 1",
         [&](tStatus2* s) {
             bitBanging.Mode1Register.setField(8, 2, s);
             return 0;
         },
         -50005,
         {},
         0},
        {"bit-banging field 6 is bit 5",
         [&](tStatus2* s) { return tDrevokConfigPortBitBanging::tMode1Register::maskFor(6, s); },
         0,
         {},
         0x20},
        {"parallel mode 1 field 2 is a hole",
         [&](tStatus2* s) { return parallel.Mode1Register.getField(2, s); },
         -50003,
         {},
         0xFFFFFFFF},
        {"parallel mode 1 field 7 is bits 31:28",
         [&](tStatus2* s) {
             // 0xA << 28 = 0xA0000000. The write goes to 0x5A0, the first word of port 2's block.
             parallel.Mode1Register.writeField(7, 0xA, s, false);
             return parallel.Mode1Register.shadow;
         },
         0,
         {wr(0x5A0, 4, 0xA0000000)},
         0xA0000000},
        {"parallel mode 2 field 13 takes a byte",
         [&](tStatus2* s) {
             // A byte ends at 0xFF, so 0x100 is the smallest value refused. The shadow stays as it
             // was, and the next case finds the other bits still 0.
             parallel.Mode2Register.setField(13, 0x100, s);
             return 0;
         },
         -50005,
         {},
         0},
        {"parallel mode 2 field 13 is bits 31:24",
         [&](tStatus2* s) {
             parallel.Mode2Register.writeField(13, 0xFF, s, false);
             return parallel.Mode2Register.shadow;
         },
         0,
         {wr(0x5A4, 4, 0xFF000000)},
         0xFF000000},
        {"parallel mode 2 field 11 is bits 18:16",
         [&](tStatus2* s) {
             // Mask and shift share one result because their bits do not overlap: 0x70000 | 16 =
             // 0x70010.
             return tDrevokConfigPortParallel::tMode2Register::maskFor(11, s) |
                    tDrevokConfigPortParallel::tMode2Register::offsetFor(11, s);
         },
         0,
         {},
         0x70010},
        {"parallel mode 2 holes 2, 6, 10 and 12",
         [&](tStatus2* s) {
             std::uint32_t bad = 0;
             for (const std::uint32_t f : {2u, 6u, 10u, 12u}) {
                 // Each field gets a fresh status, since a call made with an error already set
                 // would not show its own result. The case's status is left alone and stays at 0.
                 tStatus2 one;
                 parallel.Mode2Register.setField(f, 1, &one);
                 bad += one.getCode() == -50003;
             }
             return bad;
         },
         0,
         {},
         4},
        {"parallel mode 2 field 14 is beyond the last",
         [&](tStatus2* s) { return parallel.Mode2Register.getField(14, s); },
         -50003,
         {},
         0xFFFFFFFF},
        {"an address register is one field",
         [&](tStatus2* s) {
             parallel.FA5555RAddressRegister.writeField(1, 0x5555, s, false);
             return 0;
         },
         0,
         {wr(0x5AC, 4, 0x5555)},
         0},
        {"FPGA mode 2 field 4 is a hole",
         [&](tStatus2* s) { return fpga.Mode2Register.getField(4, s); },
         -50003,
         {},
         0xFFFFFFFF},
        {"FPGA mode 1 field 3 unchanged and clean: nothing is written",
         [&](tStatus2* s) {
             // The shadow already holds 0xBEBD in this field from the refresh above, and the
             // register is clean, so writeField has nothing to send. Without the cleared dirty
             // mark it would write the word.
             fpga.Mode1Register.writeField(3, 0xBEBD, s, false);
             return fpga.Mode1Register.getField(3, s);
         },
         0,
         {},
         0xBEBD},
        {"FPGA mode 2 field 5 is bits 31:20",
         [&](tStatus2* s) {
             // 0xBEC << 20 = 0xBEC00000. The low bits are 0 because port 2's second word read 0 at
             // construction.
             fpga.Mode2Register.writeField(5, 0xBEC, s, false);
             return 0;
         },
         0,
         {wr(0x5A4, 4, 0xBEC00000)},
         0},
        {"I2C field 4 refreshes and is bits 31:24",
         [&](tStatus2* s) {
             // The word is changed behind the map's back, after its construction. The result 0x5A
             // can only come from a new read, not from the old shadow of 0.
             file_.poke32(0x5A0, 0x5A000000);
             return i2c.Mode1Register.readField(4, s);
         },
         0,
         {rd(0x5A0, 4, 0x5A000000)},
         0x5A},
        {"I2C field 5 is beyond the last",
         [&](tStatus2* s) { return i2c.Mode1Register.readField(5, s); },
         -50003,
         {},
         0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        // The log starts afresh for each case, so the accesses belong to that case alone, though
        // the maps carry on.
        startLog();
        EXPECT_EQ(c.act(&status), c.result);
        EXPECT_EQ(status.getCode(), c.code);
        EXPECT_EQ(log(), c.accesses);
    }
}

// Each map reports with its own file: a field that does not exist, an identifier beyond the last.
TEST_F(tPortMaps, ReportsCarryEachMapsFile) {
    struct tCase {
        const char* file;
        tMaker make;
    };
    const tCase cases[] = {
        {"qxkdx3/tDrevokConfigPortParallel", make<tDrevokConfigPortParallel>},
        {"qxkdx3/tDrevokConfigPortFPGA", make<tDrevokConfigPortFPGA>},
        {"qxkdx3/tDrevokConfigPortBitBanging", make<tDrevokConfigPortBitBanging>},
        {"qxkdx3/tDrevokConfigPortI2C", make<tDrevokConfigPortI2C>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        tAnyMap m = c.make(&port(3), nullptr);
        tStatus2 status;
        // The count itself is the first identifier beyond the last, so this holds for maps of one,
        // two or four registers.
        m.core->markDirty(m.core->registerCount(), &status);
        EXPECT_EQ(status.getCode(), -50003);
        // Stops the test if no description was attached, because the next check goes through the
        // pointer.
        ASSERT_NE(status.description, nullptr);
        EXPECT_STREQ(status.description->getFileName(), c.file);
        tStatus2 field;
        // Field 9 does not exist in register 0 of these four maps. The value 0 fits a field of
        // whatever width, so the error can only concern the field number. A second status is used
        // because the first already holds an error.
        m.reg[0]->setField(9, 0, &field);
        EXPECT_EQ(field.getCode(), -50003);
        ASSERT_NE(field.description, nullptr);
        EXPECT_STREQ(field.description->getFileName(), c.file);
        EXPECT_STREQ(field.description->getComponentName(), "qxvexork");
    }
}

}  // namespace
}  // namespace qxtest
