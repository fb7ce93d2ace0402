// The bus-interface map: its reset state, its set/clear enable register and its group status registers,
// against the access log of a register file standing for the KDX3's bus-interface window.
#include "regmap/tSampleMapFixture.h"

#include "qxkdx3/tBusInterface.gen.h"

#include <functional>
#include <string>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tBusInterface;

// Checks which bus accesses and status codes the operations of tBusInterface produce. Each test
// builds a map over an accessor that leads into the fixture's register file, places hardware words
// there with poke, restarts the log, acts on a register and compares the log with the accesses
// expected. Results travel back as a return value and as a code in tStatus2, so a refused
// operation shows twice: a negative code and an empty log. The log has to be restarted after the
// setup and before the operation under test, or the comparison would cover other accesses too.
class tBusInterfaceMap : public tWindowTest {
protected:
    static constexpr std::uint32_t kWindow = tBusInterface::kWindowSize;
    tBusInterfaceMap()
        : tWindowTest(kWindow), accessor_(file_.base(), kWindow, tBusInterface::kFlushOffset, nullptr) {}

    // Built from file_.base(), which works because file_ belongs to the base class and so exists
    // before this member.
    nQXKDX3100::tDrevokKDX3BusAccessor accessor_;
};

TEST_F(tBusInterfaceMap, ConstructionTouchesNothingAndMarksNothing) {
    // A nonzero word in the hardware makes a read during construction visible twice: in the log
    // and as a shadow other than 0.
    file_.poke(0x70, 2, 0x7FF);
    tStatus2 status;
    startLog();
    tBusInterface map(&accessor_, &status);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(status.getCode(), 0);
    for (std::uint32_t id = 0; id < tBusInterface::kRegisterCount; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(map.dirty[id], 0);
        // The enable register cannot be read, so it is left out of the check that field 0, the
        // whole register, starts as 0.
        if (id != tBusInterface::kGlobalInterruptEnable_Register) {
            EXPECT_EQ(map.reg[id]->getField(0, nullptr), 0u);
        }
    }
}

// No register has a shadow that can be written: flush reports -50012 everywhere and writes nothing.
TEST_F(tBusInterfaceMap, FlushOfEveryRegisterIsRefused) {
    tBusInterface map(&accessor_, nullptr);
    startLog();
    for (std::uint32_t id = 0; id < tBusInterface::kRegisterCount; ++id) {
        SCOPED_TRACE(id);
        // A new status for each register: one kept from the round before would already hold
        // -50012, and the check would pass without any new report.
        tStatus2 status;
        // The flush is forced, so the refusal does not come merely from the register being
        // unmarked.
        map.reg[id]->flush(&status, true);
        EXPECT_EQ(status.getCode(), -50012);
        ASSERT_NE(status.description, nullptr);
        EXPECT_STREQ(status.description->getFileName(), "qxkdx3/tBusInterface");
        // The line is the one the map itself reports, so this number must follow when that report
        // moves.
        EXPECT_EQ(status.description->getLineNumber(), 20u);
        EXPECT_EQ(map.reg[id]->isWritable(), id == tBusInterface::kGlobalInterruptEnable_Register);
        EXPECT_EQ(map.reg[id]->isReadable(), id != tBusInterface::kGlobalInterruptEnable_Register);
    }
    EXPECT_EQ(log(), tAccessLog{});
}

TEST_F(tBusInterfaceMap, EnableRegisterWritesOneFieldWithEveryOtherBitZero) {
    struct tCase {
        std::uint32_t field;
        std::uint32_t value;
        std::int32_t code;
        tAccessLog accesses;
    };
    // Fields 1 to 11 are the enable bits 0 to 10, and fields 13 to 23 the disable bits 16 to 26. A
    // group's two fields are thus 12 apart and its bits 16 apart: field 2 writes 0x2 and field 14
    // writes 0x20000. A value too wide for its field gives -50005, a number that is no field
    // -50003.
    const tCase cases[] = {
        {0, 0x7FF, 0, {wr(0x78, 4, 0x000007FF)}},      // enable all eleven groups
        {0, 0x7FF0000, 0, {wr(0x78, 4, 0x07FF0000)}},  // disable all eleven
        {2, 1, 0, {wr(0x78, 4, 0x00000002)}},          // enable the AO group
        {14, 1, 0, {wr(0x78, 4, 0x00020000)}},         // disable the AO group
        {1, 1, 0, {wr(0x78, 4, 0x00000001)}},
        {11, 1, 0, {wr(0x78, 4, 0x00000400)}},
        {13, 1, 0, {wr(0x78, 4, 0x00010000)}},
        {23, 1, 0, {wr(0x78, 4, 0x04000000)}},
        {14, 0, 0, {wr(0x78, 4, 0x00000000)}},
        {14, 2, -50005, {}},
        {12, 1, -50003, {}},  // the hole between the halves
        {24, 1, -50003, {}},
    };
    // One map serves all the cases, which also shows that no bit of an earlier write turns up in a
    // later one.
    tBusInterface map(&accessor_, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        SCOPED_TRACE(c.value);
        tStatus2 status;
        startLog();
        // Not forced, yet the access is made even for the value 0, as the case {14, 0} expects.
        map.GlobalInterruptEnable_Register.writeField(c.field, c.value, &status, false);
        EXPECT_EQ(status.getCode(), c.code);
        EXPECT_EQ(log(), c.accesses);
    }
    tStatus2 status;
    startLog();
    // The write comes first because the read after it leaves -50009 in the same status. That read
    // makes no access, so the log holds the write alone.
    map.GlobalInterruptEnable_Register.writeRegister(0x20000, &status);
    EXPECT_EQ(map.GlobalInterruptEnable_Register.readField(1, &status), 0xDEADBEEFu);
    EXPECT_EQ(status.getCode(), -50009);
    EXPECT_EQ(log(), tAccessLog{wr(0x78, 4, 0x00020000)});
}

// Each group status register reads 16 bits at its offset; fields are single bits at the table's places.
TEST_F(tBusInterfaceMap, GroupStatusRegistersReadTheirBits) {
    struct tCase {
        const char* name;
        std::uint32_t offset;
        // The registers have different types, so each case carries a call that hides the type
        // behind one signature.
        std::function<std::uint32_t(tBusInterface&, std::uint32_t, tStatus2*)> readField;
        std::uint32_t field;
        std::uint16_t word;  // the hardware word, with only the field's bit set
    };
    const auto reader = [](auto member) {
        return [member](tBusInterface& m, std::uint32_t f, tStatus2* s) { return (m.*member).readField(f, s); };
    };
    // A pointer to member cannot name a single array element, so the counters' registers are
    // reached by index instead.
    const auto element = [](std::uint32_t i) {
        return [i](tBusInterface& m, std::uint32_t f, tStatus2* s) {
            return m.TIO_Interrupt_Status_Register_t[i].readField(f, s);
        };
    };
    // Offset 0x78 is also where the enable register is written: a 32-bit write there sets enables,
    // a 16-bit read gives the status of TIO 1.
    const tCase cases[] = {
        {"global, AI", 0x70, reader(&tBusInterface::GlobalInterruptStatus_Register), 1, 0x0001},
        {"global, Gen", 0x70, reader(&tBusInterface::GlobalInterruptStatus_Register), 11, 0x0400},
        {"AI", 0x72, reader(&tBusInterface::AI_Interrupt_Status_Register), 2, 0x0040},
        {"AI last", 0x72, reader(&tBusInterface::AI_Interrupt_Status_Register), 11, 0x8000},
        {"AO", 0x74, reader(&tBusInterface::AO_Interrupt_Status_Register), 2, 0x0200},
        {"TIO 0", 0x76, element(0), 1, 0x0001},
        {"TIO 1", 0x78, element(1), 13, 0x1000},
        {"TIO 2", 0x7A, element(2), 7, 0x0040},
        {"TIO 3", 0x7C, element(3), 13, 0x1000},
        {"DI low", 0x7E, reader(&tBusInterface::DI_Interrupt_Status_Register), 2, 0x0002},
        {"DI high", 0x7E, reader(&tBusInterface::DI_Interrupt_Status_Register), 4, 0x0040},
        {"DO", 0x80, reader(&tBusInterface::DO_Interrupt_Status_Register), 8, 0x8000},
        {"IT0", 0x82, reader(&tBusInterface::IT0_Interrupt_Status_Register), 3, 0x0080},
        {"IT0 upper", 0x82, reader(&tBusInterface::IT0_Interrupt_Status_Register), 8, 0x1000},
        {"IT1", 0x84, reader(&tBusInterface::IT1_Interrupt_Status_Register), 10, 0x4000},
        {"Gen", 0x86, reader(&tBusInterface::Gen_Interrupt_Status_Register), 2, 0x0002},
    };
    tBusInterface map(&accessor_, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        file_.poke(c.offset, 2, c.word);
        tStatus2 status;
        startLog();
        EXPECT_EQ(c.readField(map, c.field, &status), 1u);
        EXPECT_EQ(log(), tAccessLog{rd(c.offset, 2, c.word)});
        // The complement sets every bit except the field's, so a mask with a bit too many fails
        // here. For 0x0040 the word is 0xFFBF, and the field must read 0.
        file_.poke(c.offset, 2, static_cast<std::uint16_t>(~c.word));
        EXPECT_EQ(c.readField(map, c.field, &status), 0u);
        EXPECT_EQ(status.getCode(), 0);
        // Back to 0, so that a later case reading at a wrong offset does not find a leftover bit.
        file_.poke(c.offset, 2, 0);
    }
}

TEST_F(tBusInterfaceMap, HolesAndGroups) {
    tBusInterface map(&accessor_, nullptr);
    struct tHole {
        std::uint32_t id;
        std::uint32_t field;
    };
    // Pairs of register identifier and field number. They are refused before the bus is touched,
    // and the answer is all ones in the 16-bit width of these registers.
    const tHole holes[] = {{1, 1},  {2, 1},  {9, 1},  {8, 3},  {10, 1}, {10, 4},
                           {10, 9}, {11, 1}, {11, 9}, {12, 3}, {0, 12}};
    startLog();
    for (const auto& h : holes) {
        SCOPED_TRACE(h.id);
        SCOPED_TRACE(h.field);
        tStatus2 status;
        EXPECT_EQ(map.reg[h.id]->readField(h.field, &status), 0xFFFFu);
        EXPECT_EQ(status.getCode(), -50003);
    }
    EXPECT_EQ(log(), tAccessLog{});
    // Unlike readField, the mask table can be asked without a status; it answers 0 for a hole.
    EXPECT_EQ(tBusInterface::tIT0_Interrupt_Status_Register::maskFor(4, nullptr), 0u);
    EXPECT_EQ(tBusInterface::tIT0_Interrupt_Status_Register::maskFor(10, nullptr), 0x4000u);

    // Group 1 is the counters' status array; every other register has no group.
    for (std::uint32_t id = 0; id < tBusInterface::kRegisterCount; ++id) {
        SCOPED_TRACE(id);
        nQXKDX3100::nRegisterMap::tArrayGroup* group = map.reg[id]->getArrayGroup();
        // Identifiers 3 to 6 belong to array elements 0 to 3, so identifier 5 is element 2.
        if (id >= 3 && id <= 6) {
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->id, 1u);
            EXPECT_EQ(group->first, &map.TIO_Interrupt_Status_Register_t[0]);
            EXPECT_EQ(map.TIO_Interrupt_Status_Register_t[id - 3].getId(), id);
        } else {
            EXPECT_EQ(group, nullptr);
        }
    }
}

// A status register's setField only changes its shadow; refresh replaces it with the hardware word.
TEST_F(tBusInterfaceMap, StatusShadowsChangeInPlace) {
    tBusInterface map(&accessor_, nullptr);
    // The hardware has bit 0 set while field 2 is bit 1, so 0x0001 and 0x0002 tell the two sources
    // apart.
    file_.poke(0x86, 2, 0x0001);
    tStatus2 status;
    startLog();
    map.Gen_Interrupt_Status_Register.setField(2, 1, &status);
    EXPECT_EQ(map.Gen_Interrupt_Status_Register.getField(0, &status), 0x0002u);
    map.Gen_Interrupt_Status_Register.refresh(&status);
    EXPECT_EQ(map.Gen_Interrupt_Status_Register.getField(0, &status), 0x0001u);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(log(), tAccessLog{rd(0x86, 2, 0x0001)});
    // The changed shadow leaves no mark, in keeping with a register whose flush is refused.
    EXPECT_EQ(map.dirty[tBusInterface::kGen_Interrupt_Status_Register], 0);
}

// The accessor checks no offsets; the platform reports an access outside every mapped region, so a
// map over a window too small for it fails its test.
TEST_F(tBusInterfaceMap, AnAccessBeyondTheMappedWindowIsReportedByThePlatform) {
    // The window ends at 0x40, well below the register's offset 0x86.
    qxbench::tRegisterFile small(0x40, "too small");
    nQXKDX3100::tDrevokKDX3BusAccessor accessor(small.base(), 0x40, 0, nullptr);
    tBusInterface map(&accessor, nullptr);
    map.Gen_Interrupt_Status_Register.refresh(nullptr);
    const auto failures = qxbench::takeFailures();
    // An assertion that ends the test, because failures[0] is read next.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("outside every mapped region"), std::string::npos) << failures[0];
}

}  // namespace
}  // namespace qxtest
