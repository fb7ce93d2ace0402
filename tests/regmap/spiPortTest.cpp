// The SPI port map over a port's block of the virtual bridge: construction takes the bridge's SPI
// settings as its shadows, the first flush writes them back, and the typed accessors of the users.
#include "regmap/configPortFixture.h"

#include "qxkdx3/tDrevokConfigPortSPI.gen.h"

#include <functional>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tDrevokConfigPortSPI;

// The tests build the map over a port of a simulated register file, act on it, and mostly compare
// the ordered accesses logged since startLog with an expected list. Construction fills each shadow
// from the hardware and leaves it marked dirty, so a test that wants to see only its own writes
// first flushes all four registers and then calls startLog. The cases of the large table share
// nothing but the register file, which is set up again before each map is built.
class tSPIPortMap : public tConfigPortTest {};

TEST_F(tSPIPortMap, ConstructionReadsTheFourRegistersAndTheFirstFlushWritesThemBack) {
    struct tCase {
        std::uint32_t port;
        std::uint32_t values[4];
    };
    // Port 0 holds the bridge's SPI settings after its reboot; port 2 is poked here.
    const tCase cases[] = {{0, {0x19044408, 0x80180808, 0x00000008, 0x00030006}},
                           {2, {0x0D044407, 0x000000A8, 0x08000000, 0x00050003}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        const std::uint32_t base = qxhw::kPortBlocks + qxhw::kPortBlockSize * c.port;
        // The registers are poked before the map exists because its constructor reads them, in
        // identifier order and once each.
        for (std::uint32_t i = 0; i < 4; ++i) file_.poke32(base + 4 * i, c.values[i]);
        tStatus2 status;
        startLog();
        tDrevokConfigPortSPI m(&port(c.port), &status);
        EXPECT_EQ(log(), (tAccessLog{rd(base, 4, c.values[0]), rd(base + 4, 4, c.values[1]),
                                     rd(base + 8, 4, c.values[2]), rd(base + 12, 4, c.values[3])}));
        for (std::uint32_t id = 0; id < 4; ++id) {
            EXPECT_EQ(m.dirty[id], 1);
            EXPECT_EQ(m.reg[id]->getField(0, &status), c.values[id]);
            // The hardware word is cleared behind the map, so the flushes below can write c.values
            // only if they take them from the shadows.
            file_.poke32(base + 4 * id, 0);
        }
        startLog();
        for (std::uint32_t id = 0; id < 4; ++id) m.reg[id]->flush(&status, false);
        // The second pass must add nothing: the first cleared the marks, so the log holds four
        // writes and not eight.
        for (std::uint32_t id = 0; id < 4; ++id) m.reg[id]->flush(&status, false);
        EXPECT_EQ(log(), (tAccessLog{wr(base, 4, c.values[0]), wr(base + 4, 4, c.values[1]),
                                     wr(base + 8, 4, c.values[2]), wr(base + 12, 4, c.values[3])}));
        EXPECT_EQ(status.getCode(), 0);
    }
}

TEST_F(tSPIPortMap, ConstructionUnderAnErrorTouchesNothing) {
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    tDrevokConfigPortSPI m(&port(0), &failed);
    EXPECT_EQ(log(), tAccessLog{});
    // No read took place, so the shadows stay 0 and unmarked; a later unforced flush has nothing
    // to write back over the port's settings.
    for (std::uint32_t id = 0; id < 4; ++id) {
        EXPECT_EQ(m.dirty[id], 0);
        EXPECT_EQ(m.reg[id]->getField(0, nullptr), 0u);
    }
}

TEST_F(tSPIPortMap, FieldsAndTypedAccessors) {
    using M = tDrevokConfigPortSPI;
    struct tCase {
        const char* name;
        // A std::function rather than a plain function pointer, because the last case captures the
        // fixture to poke its register file.
        std::function<std::uint32_t(M&, tStatus2*)> act;
        std::int32_t code;
        tAccessLog accesses;
        std::uint32_t result;
    };
    const tCase cases[] = {
        {"the read prefix it already has: nothing is written",
         [](M& m, tStatus2* s) {
             // The last argument is the force flag. The shadow 0x00030006 already holds 3 in bits
             // 23:16, so an unforced write of 3 is skipped.
             m.PrefixRegister.writeReadCommandPrefix(3, s, 0);
             return m.PrefixRegister.shadow;
         },
         0,
         {},
         0x00030006},
        {"a new read prefix changes only bits 23:16",
         [](M& m, tStatus2* s) {
             m.PrefixRegister.writeReadCommandPrefix(5, s, 0);
             return m.PrefixRegister.shadow;
         },
         0,
         {wr(0x58C, 4, 0x00050006)},
         0x00050006},
        {"the read prefix is a byte",
         [](M& m, tStatus2* s) {
             // 0x1AB is cut to 0xAB without an error, while the low half with the write prefix 6
             // is kept.
             m.PrefixRegister.writeReadCommandPrefix(0x1AB, s, 0);
             return m.PrefixRegister.shadow;
         },
         0,
         {wr(0x58C, 4, 0x00AB0006)},
         0x00AB0006},
        {"the write prefix, then forced unchanged",
         [](M& m, tStatus2* s) {
             // The first call changes 6 to 0x20 and writes; the second changes nothing and reaches
             // the bus only because it is forced.
             m.PrefixRegister.writeWriteCommandPrefix(0x20, s, 0);
             m.PrefixRegister.writeWriteCommandPrefix(0x20, s, 1);
             return m.PrefixRegister.shadow;
         },
         0,
         {wr(0x58C, 4, 0x00030020), wr(0x58C, 4, 0x00030020)},
         0x00030020},
        {"prefix field 2 is a hole",
         [](M& m, tStatus2* s) { return m.PrefixRegister.getField(2, s); },
         -50003,
         {},
         0xFFFFFFFF},
        {"the write mode's bit counts, flushed",
         [](M& m, tStatus2* s) {
             // Both setters only touch the shadow, so one flush carries both: 24 is 0x18 from bit
             // 16, 8 goes in from bit 24, and the low 8 was there before.
             m.WriteModeRegister.setAddressBitCount(24, s);
             m.WriteModeRegister.setDataBitCount(8, s);
             m.WriteModeRegister.flush(s, false);
             return m.WriteModeRegister.shadow;
         },
         0,
         {wr(0x588, 4, 0x08180008)},
         0x08180008},
        {"setDataBitCount drops bits beyond 30:24, without a report",
         [](M& m, tStatus2* s) {
             // 0x80 masked to seven bits is 0, the value already stored, so no mark is set. The
             // result packs the field above the mark, and 0 therefore checks both.
             m.WriteModeRegister.setDataBitCount(0x80, s);
             return m.WriteModeRegister.getField(11, s) << 16 | m.dirty[M::kWriteModeRegister];
         },
         0,
         {},
         0},
        {"setField of field 11 with 0x80 is too wide",
         [](M& m, tStatus2* s) {
             // Unlike the typed setter, setField refuses the value and leaves the shadow as it
             // was.
             m.WriteModeRegister.setField(11, 0x80, s);
             return m.WriteModeRegister.shadow;
         },
         -50005,
         {},
         0x00000008},
        {"the read mode's address and data bit counts",
         [](M& m, tStatus2* s) {
             // The word starts as 0x80180808. Field 8 already holds 24, field 11 adds 0x08000000,
             // and field 12 still reads 1 beside it.
             m.ReadModeRegister.setField(8, 24, s);
             m.ReadModeRegister.setField(11, 8, s);
             m.ReadModeRegister.flush(s, false);
             return m.ReadModeRegister.getField(12, s);
         },
         0,
         {wr(0x584, 4, 0x88180808)},
         1},
        {"bus-settings field 9 is a hole",
         [](M& m, tStatus2* s) {
             m.BusSettingsRegister.setField(9, 0, s);
             return m.dirty[M::kBusSettingsRegister];
         },
         -50003,
         {},
         0},
        {"bus-settings field 10 is bit 31",
         [](M& m, tStatus2* s) { return M::tBusSettingsRegister::maskFor(10, s); },
         0,
         {},
         0x80000000},
        {"bus-settings field 8 takes six bits",
         [](M& m, tStatus2* s) {
             // 0x14 replaces 0x19 in the top byte and is written at once. 0x40 needs a seventh
             // bit, so it is refused and field 8 keeps 0x14.
             m.BusSettingsRegister.writeField(8, 0x14, s, false);
             m.BusSettingsRegister.setField(8, 0x40, s);
             return m.BusSettingsRegister.getField(8, nullptr);
         },
         -50005,
         {wr(0x580, 4, 0x14044408)},
         0x14},
        {"readField refreshes from the bridge",
         [this](M& m, tStatus2* s) {
             // The shadow still holds 0x19044408 with a low byte of 0x08, so 0x0D can only come
             // from a new read.
             file_.poke32(0x580, 0x0000000D);
             return m.BusSettingsRegister.readField(1, s);
         },
         0,
         {rd(0x580, 4, 0x0000000D)},
         0x0D},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The block is set up before the map reads it, since earlier cases have written to the
        // same registers and the expected words start from the reboot values.
        const qxhw::tConfigPortBlock rebooted(file_);
        tDrevokConfigPortSPI m(&port(0), nullptr);
        // This clears the marks left by construction; without it the cases that expect a mark of 0
        // would find 1.
        for (auto* r : m.reg) r->flush(nullptr, false);
        tStatus2 status;
        startLog();
        EXPECT_EQ(c.act(m, &status), c.result);
        EXPECT_EQ(status.getCode(), c.code);
        EXPECT_EQ(log(), c.accesses);
    }
}

TEST_F(tSPIPortMap, ReportsCarryTheMapsFile) {
    tDrevokConfigPortSPI m(&port(0), nullptr);
    tStatus2 status;
    // Valid identifiers are 0 to 3, so the count itself is the first one refused.
    m.markDirty(tDrevokConfigPortSPI::kRegisterCount, &status);
    EXPECT_EQ(status.getCode(), -50003);
    // An assertion that ends the test, because the next line dereferences the pointer.
    ASSERT_NE(status.description, nullptr);
    EXPECT_STREQ(status.description->getFileName(), "qxkdx3/tDrevokConfigPortSPI");
    EXPECT_EQ(tDrevokConfigPortSPI::kRegisterCount, 4u);
}

}  // namespace
}  // namespace qxtest
