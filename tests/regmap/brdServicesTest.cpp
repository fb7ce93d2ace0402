// The board-services map over a register file standing for its window (0x7D bytes at the KDX3 base,
// flush register 0x60): reset and first flush, the shared offsets, the general interrupt and other
// direct registers, the PRAX strobe, the PWM arrays and identifiers.
#include "regmap/tBlockMapFixture.h"

#include "qxkdx3/tBrdServices.gen.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using tMap = nQXKDX3100::tBrdServices;

// Sizes the simulated window from the map's own constants. Each test builds its own map, and a new
// map has its writable shadows marked; tests that check later writes therefore flush every
// register first, or the construction's writes would appear in their logs.
class tBoardServices : public tBlockWindowTest {
protected:
    tBoardServices() : tBlockWindowTest(tMap::kWindowSize, tMap::kFlushOffset) {}
};

// The writable registers with a shadow, in identifier order, with their offsets and widths in bytes.
struct tPlace {
    std::uint32_t id;
    std::uint32_t offset;
    std::uint8_t width;
};
// The order matters, because the list is compared with the dirty identifiers and with the log of a
// full flush, both of which ascend by identifier. The 12 identifiers absent from its 36 rows
// belong to registers without a shadow (5, 6, 12, 14, 38, 47) or with a read-only one (9, 11, 13,
// 37, 41, 44).
const std::vector<tPlace> kWritableShadowed = {
    {0, 0x3C, 4},  {1, 0x40, 4},  {2, 0x44, 2},  {3, 0x46, 2},  {4, 0x48, 2},  {7, 0x04, 4},
    {8, 0x0C, 1},  {10, 0x0E, 2}, {15, 0x18, 1}, {16, 0x19, 1}, {17, 0x1A, 1}, {18, 0x1B, 1},
    {19, 0x1C, 1}, {20, 0x1D, 1}, {21, 0x1E, 1}, {22, 0x20, 4}, {23, 0x24, 2}, {24, 0x26, 2},
    {25, 0x28, 2}, {26, 0x2A, 2}, {27, 0x2C, 2}, {28, 0x2E, 2}, {29, 0x30, 2}, {30, 0x50, 4},
    {31, 0x54, 2}, {32, 0x56, 1}, {33, 0x58, 4}, {34, 0x5C, 2}, {35, 0x5E, 1}, {36, 0x60, 1},
    {39, 0x12, 1}, {40, 0x14, 1}, {42, 0x16, 1}, {43, 0x38, 2}, {45, 0x68, 4}, {46, 0x6C, 2},
};

TEST_F(tBoardServices, ConstructionMarksEveryWritableShadowAndTheFirstFlushWritesIt) {
    startLog();
    tStatus2 status;
    tMap m(&accessor_, &status);
    // Construction resets the shadows only; the empty log shows that the device is not touched
    // until a flush.
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(status.getCode(), 0);
    ASSERT_EQ(tMap::kRegisterCount, 48u);
    std::vector<std::uint32_t> dirty;
    tAccessLog first;
    for (const auto& p : kWritableShadowed) {
        dirty.push_back(p.id);
        first.push_back(wr(p.offset, p.width, 0));
    }
    EXPECT_EQ(dirtyIds(m), dirty);

    startLog();
    m.ScratchPadRegister.flush(&status, false);
    // The first flush cleared the mark, so this unforced one writes nothing and the log keeps a
    // single entry.
    m.ScratchPadRegister.flush(&status, false);
    EXPECT_EQ(log(), tAccessLog{wr(0x04, 4, 0)});
    first.erase(std::find(first.begin(), first.end(), wr(0x04, 4, 0)));  // the scratch pad went out above
    expectFirstFlush(m, {5, 6, 9, 11, 12, 13, 14, 37, 38, 41, 44, 47}, first);
    EXPECT_EQ(status.getCode(), 0);
}

// Reset stores 0 in 0 to 4, 10 and 30 to 36 and only marks the other writable registers; read-only
// shadows are cleared.
TEST_F(tBoardServices, ResetStoresOrOnlyMarks) {
    tMap m(&accessor_, nullptr);
    tStatus2 status;
    // 0x55 fits the narrowest register, one byte, and differs from the reset value 0, so what
    // reset stores can be told from what it keeps. The read-only shadows in the next loop accept
    // it too, without an error.
    for (const auto& p : kWritableShadowed) m.reg[p.id]->setField(0, 0x55, &status);
    for (const std::uint32_t id : {9, 11, 13, 37, 41, 44}) m.reg[id]->setField(0, 0x55, &status);
    EXPECT_EQ(status.getCode(), 0);
    // Clears the marks left by construction and by the stores above, so that the writes seen at
    // the end come from marks made by reset.
    flushEveryRegister(m);
    m.reset(nullptr);
    const std::set<std::uint32_t> stored = {0, 1, 2, 3, 4, 10, 30, 31, 32, 33, 34, 35, 36};
    tAccessLog expected;
    for (const auto& p : kWritableShadowed) {
        // The PRAX control's strobe bit 6 went out with the first flush and is clear in its shadow.
        const std::uint32_t kept = p.id == tMap::kPRAX_Control_Register ? 0x15 : 0x55;
        // The scratch pad, identifier 7, is only marked and goes out again as 0x55, while
        // identifier 10 was stored and goes out as 0.
        expected.push_back(wr(p.offset, p.width, stored.count(p.id) ? 0 : kept));
    }
    for (const std::uint32_t id : {9, 11, 13, 37, 41, 44}) {
        EXPECT_EQ(m.reg[id]->getField(0, nullptr), 0u) << id;
        EXPECT_EQ(m.dirty[id], 0) << id;
    }
    EXPECT_EQ(m.ScratchPadRegister.getField(1, nullptr), 0x55u);
    EXPECT_EQ(m.Vemt_Data_Register.getField(1, nullptr), 0u);
    startLog();
    flushEveryRegister(m);
    EXPECT_EQ(log(), expected);
}

// Each shared offset holds two registers: writes use the write-only one's width and shadow, reads the
// read-only one's, and neither changes the other's shadow.
TEST_F(tBoardServices, SharedOffsetsKeepSeparateRegisters) {
    struct tPair {
        const char* name;
        std::uint32_t writeId;
        std::uint32_t readId;
        std::uint32_t offset;
        std::uint8_t writeWidth;
        std::uint8_t readWidth;
        std::uint32_t written;
        std::uint32_t read;
    };
    const tPair pairs[] = {
        {"serial command / status", 8, 9, 0x0C, 1, 1, 0x3B, 0x01},
        {"power/clock command / signature", 36, 11, 0x60, 1, 4, 0x03, 0xC0FFEE42},
        {"legacy compatibility / PRAX status", 42, 41, 0x16, 1, 1, 0xC1, 0x01},
        {"watchdog timeout / status", 45, 44, 0x68, 4, 4, 0x12345678, 0x00000305},
    };
    tMap m(&accessor_, nullptr);
    flushEveryRegister(m);
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.name);
        // The scripted answer is independent of what was written at the same offset, so the two
        // shadows must end up with different values and a mix-up would be seen. The power/clock
        // pair also differs in width: one byte is written and four are read at 0x60.
        file_.onRead(
            p.offset, [read = p.read](std::uint64_t, std::uint8_t) -> std::uint64_t { return read; }, p.readWidth);
        tStatus2 status;
        startLog();
        // The write is unforced, so it reaches the bus only because the value differs from the 0
        // in the flushed shadow.
        m.reg[p.writeId]->writeField(0, p.written, &status, false);
        m.reg[p.readId]->refresh(&status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(log(), (tAccessLog{wr(p.offset, p.writeWidth, p.written), rd(p.offset, p.readWidth, p.read)}));
        EXPECT_EQ(m.reg[p.writeId]->getField(0, nullptr), p.written);
        EXPECT_EQ(m.reg[p.readId]->getField(0, nullptr), p.read);
    }
    EXPECT_EQ(m.WatchDogStatusRegister.getField(1, nullptr), 5u);
    EXPECT_EQ(m.WatchDogStatusRegister.getField(3, nullptr), 3u);

    // The PRAX serial data (read with a shadow, written without one) and the time since power-up.
    file_.poke(0x64, 4, 0x00ABCDEF);
    tStatus2 status;
    startLog();
    m.PRAX_Serial_Data_Out_Register.writeField(1, 0x5A, &status, false);
    // This has to follow the write above, which leaves 0x5A at the same offset; poked earlier,
    // 0x81 would be overwritten before the read.
    file_.poke(0x10, 1, 0x81);
    EXPECT_EQ(m.PRAX_Serial_Data_In_Register.readField(1, &status), 0x81u);
    EXPECT_EQ(m.TimeSincePowerUpRegister.readField(1, &status), 0x00ABCDEFu);
    EXPECT_EQ(log(), (tAccessLog{wr(0x10, 1, 0x5A), rd(0x10, 1, 0x81), rd(0x64, 4, 0x00ABCDEF)}));

    // A read-only register's store stays in its shadow and never reaches the hardware.
    m.WatchDogStatusRegister.setField(1, 3, &status);
    // The shadow held 0x305. Replacing its low field, 5, by 3 gives 0x303, and the upper field
    // keeps its 3.
    EXPECT_EQ(m.WatchDogStatusRegister.getField(0, &status), 0x303u);
    EXPECT_EQ(m.dirty[tMap::kWatchDogStatusRegister], 0);
    tStatus2 flush;
    startLog();
    m.WatchDogStatusRegister.flush(&flush, true);
    EXPECT_EQ(flush.getCode(), -50012);
    EXPECT_EQ(log(), tAccessLog{});
}

TEST_F(tBoardServices, DirectRegistersWriteOneFieldWithEveryOtherBitZero) {
    tMap m(&accessor_, nullptr);
    // A row gives the identifier, field, value, expected code and expected writes. With no shadow
    // to merge, a field is shifted into place and sent alone: field 5 of the first interrupt
    // register is bit 17, so 1 becomes 0x20000. Field 0 is the whole word and can set several bits
    // at once. A hole gives -50003, a value too wide -50005, and neither reaches the bus.
    runFieldWrites(casesOn(file_, m, "qxkdx3/tBrdServices"),
                   {
                       {tMap::kGen_Interrupt1_Register, 4, 1, 0, {wr(0x70, 4, 0x10000)}},  // acknowledge source 0
                       {tMap::kGen_Interrupt1_Register, 5, 1, 0, {wr(0x70, 4, 0x20000)}},
                       {tMap::kGen_Interrupt1_Register, 1, 1, 0, {wr(0x70, 4, 0x1)}},
                       {tMap::kGen_Interrupt1_Register, 2, 1, 0, {wr(0x70, 4, 0x2)}},
                       {tMap::kGen_Interrupt1_Register, 0, 0x10001, 0, {wr(0x70, 4, 0x10001)}},
                       {tMap::kGen_Interrupt1_Register, 3, 1, -50003, {}},
                       {tMap::kGen_Interrupt1_Register, 4, 2, -50005, {}},
                       {tMap::kGen_Interrupt2_Register, 1, 1, 0, {wr(0x74, 4, 0x1)}},  // disable source 0
                       {tMap::kGen_Interrupt2_Register, 2, 1, 0, {wr(0x74, 4, 0x2)}},
                       {tMap::kGen_Interrupt2_Register, 5, 1, 0, {wr(0x74, 4, 0x20000)}},
                       {tMap::kJoint_Reset_Register, 1, 1, 0, {wr(0x64, 2, 0x0001)}},
                       {tMap::kJoint_Reset_Register, 1, 2, -50005, {}},
                       {tMap::kJoint_Reset_Register, 0, 0x10000, -50005, {}},
                       {tMap::kBrdServWriteProtectRegister, 1, 0xA5, 0, {wr(0x7C, 1, 0xA5)}},
                       {tMap::kBrdServWriteProtectRegister, 1, 0x100, -50005, {}},
                       {tMap::kPRAX_Serial_Data_Out_Register, 0, 0x5A, 0, {wr(0x10, 1, 0x5A)}},
                       {tMap::kWatchDogControl, 1, 0xBEEF, 0, {wr(0x6E, 2, 0xBEEF)}},
                       {tMap::kWatchDogControl, 2, 1, -50003, {}},
                   });

    // The general interrupt controller's words, through writeRegister; no state is kept.
    startLog();
    // The words differ in their bits from one write to the next, so a bit carried over from an
    // earlier word would show in the log.
    for (const std::uint32_t word : {0x10001u, 0x20002u, 0x10000u, 0x20000u})
        m.Gen_Interrupt1_Register.writeRegister(word, nullptr);
    m.Gen_Interrupt2_Register.writeRegister(1, nullptr);
    m.Gen_Interrupt2_Register.writeRegister(2, nullptr);
    EXPECT_EQ(log(), (tAccessLog{wr(0x70, 4, 0x10001), wr(0x70, 4, 0x20002), wr(0x70, 4, 0x10000),
                                 wr(0x70, 4, 0x20000), wr(0x74, 4, 1), wr(0x74, 4, 2)}));
    for (const std::uint32_t id : {5, 6, 12, 14, 38, 47}) {
        SCOPED_TRACE(id);
        // Four statuses keep the codes apart. Asking for a value gives -50009, as these registers
        // cannot be read, while setField gives -50012 because there is no shadow to store into.
        tStatus2 get, read, set, refresh;
        EXPECT_EQ(m.reg[id]->getField(0, &get), 0xDEADBEEFu);
        EXPECT_EQ(m.reg[id]->readField(0, &read), 0xDEADBEEFu);
        m.reg[id]->setField(0, 0, &set);
        m.reg[id]->refresh(&refresh);
        EXPECT_EQ(get.getCode(), -50009);
        EXPECT_EQ(read.getCode(), -50009);
        EXPECT_EQ(set.getCode(), -50012);
        EXPECT_EQ(refresh.getCode(), -50009);
        EXPECT_TRUE(m.reg[id]->isWritable());
        EXPECT_FALSE(m.reg[id]->isReadable());
    }
}

// Field checks and reads of the shadowed kinds: a write-only shadow answers without a bus read.
TEST_F(tBoardServices, FieldsOfShadowedRegisters) {
    tMap m(&accessor_, nullptr);
    flushEveryRegister(m);
    struct tBad {
        std::uint32_t id;
        std::uint32_t field;
        std::uint32_t value;
        std::int32_t code;
    };
    // The limits lie one step above what fits: field 3 of the command register refuses 0x20 here
    // and takes 0x1F further down. The hole rows use value 0 where they can, so the field number
    // alone causes the error.
    const tBad bad[] = {
        {tMap::kVemt_Command_Register, 1, 8, -50005},
        {tMap::kVemt_Command_Register, 2, 0, -50003},
        {tMap::kVemt_Command_Register, 3, 0x20, -50005},
        {tMap::kSerial_Command_Register, 3, 0, -50003},
        {tMap::kPraxLegacyCompatibility_Register, 2, 0, -50003},
        {tMap::kWatchDogConfiguration, 2, 0, -50003},
        {tMap::kWatchDogConfiguration, 1, 8, -50005},
        {tMap::kPRAX_Output_Enable_Register, 4, 0x20, -50005},
        {tMap::kVemt_PFI_Direction, 17, 0, -50003},
        {tMap::kPower_Clock_Mode_1_Register, 0, 0x100, -50005},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(testing::Message() << "id " << b.id << " field " << b.field);
        tStatus2 status;
        m.reg[b.id]->setField(b.field, b.value, &status);
        EXPECT_EQ(status.getCode(), b.code);
        // This relies on the full flush above having cleared the marks; a refused store must not
        // schedule a write.
        EXPECT_EQ(m.dirty[b.id], 0);
    }
    tStatus2 hole;
    // A hole reads as all ones in the register's own width, here 16 bits.
    EXPECT_EQ(m.Vemt_Command_Register.getField(2, &hole), 0xFFFFu);
    EXPECT_EQ(hole.getCode(), -50003);

    tStatus2 status;
    // Each field lands at its own position: 0x1F << 8 = 0x1F00, field 32 is bit 31, field 16 is
    // bit 15, 0x1F << 3 = 0xF8, field 5 of the watchdog configuration is bit 9, and 0xAB << 16 =
    // 0xAB0000. The log below lists the writes by identifier, not in the order of these calls.
    m.Vemt_Command_Register.setField(3, 0x1F, &status);
    m.Vemt_DIO_Direction.setField(32, 1, &status);
    m.Vemt_PFI_Direction.setField(16, 1, &status);
    m.PRAX_Output_Enable_Register.setField(4, 0x1F, &status);
    m.WatchDogConfiguration.setField(5, 1, &status);
    m.Power_Clock_Configuration_1_Register.setField(3, 0xAB, &status);
    startLog();
    EXPECT_EQ(m.Vemt_Command_Register.readField(3, &status), 0x1Fu);  // write-only: from the shadow
    flushEveryRegister(m);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(log(), (tAccessLog{wr(0x40, 4, 0x80000000), wr(0x44, 2, 0x8000), wr(0x48, 2, 0x1F00),
                                 wr(0x58, 4, 0x00AB0000), wr(0x14, 1, 0xF8), wr(0x6C, 2, 0x0200)}));
    tStatus2 refresh;
    m.Vemt_Command_Register.refresh(&refresh);
    EXPECT_EQ(refresh.getCode(), -50009);

    // The board build's last step: all nine user-mode address enables.
    m.UserModeAddressEnableRegister.setRegister(0x1FF, &status);
    // 0x1FF has nine ones, one for each single-bit field, so a field that was wider or out of
    // place would fail here.
    for (std::uint32_t field = 1; field <= 9; ++field)
        EXPECT_EQ(m.UserModeAddressEnableRegister.getField(field, &status), 1u) << field;
    startLog();
    m.UserModeAddressEnableRegister.flush(&status, false);
    EXPECT_EQ(log(), tAccessLog{wr(0x38, 2, 0x01FF)});

    // A readable register refreshes before it answers.
    file_.poke(0x40, 4, 0x80000001);
    startLog();
    // readField refreshes the whole shadow before it answers. The getField that follows finds bit
    // 0 already there, so the log has one read for both fields.
    EXPECT_EQ(m.Vemt_DIO_Direction.readField(32, &status), 1u);
    EXPECT_EQ(m.Vemt_DIO_Direction.getField(1, &status), 1u);
    EXPECT_EQ(log(), tAccessLog{rd(0x40, 4, 0x80000001)});
}

TEST_F(tBoardServices, PraxControlStrobeGoesOutOnce) {
    tMap m(&accessor_, nullptr);
    flushEveryRegister(m);
    tStatus2 status;
    startLog();
    // Field 7 is bit 6 and field 1 is bit 0, so the first flush sends 0x41. Sending clears the
    // strobe in the shadow, and the forced flush repeats the register as 0x01 without firing it
    // again.
    m.PRAX_Control_Register.setField(7, 1, &status);
    m.PRAX_Control_Register.setField(1, 1, &status);
    m.PRAX_Control_Register.flush(&status, false);
    EXPECT_EQ(m.PRAX_Control_Register.getField(7, &status), 0u);
    m.PRAX_Control_Register.flush(&status, true);
    // The front-panel enable takes the lowest bit of its value only.
    m.PRAX_Control_Register.writePRAX_Front_Panel_MISO_Enable(3, &status, 0);
    m.PRAX_Control_Register.writePRAX_Front_Panel_MISO_Enable(1, &status, 0);  // unchanged: nothing written
    // Only bit 0 of the value counts: 3 gave 1 and turned 0x01 into 0x05, and 2 gives 0 and
    // returns it to 0x01. The last call changes nothing but is forced, hence the second 0x01 at
    // the end of the log.
    m.PRAX_Control_Register.writePRAX_Front_Panel_MISO_Enable(2, &status, 0);
    m.PRAX_Control_Register.writePRAX_Front_Panel_MISO_Enable(0, &status, 1);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(log(), (tAccessLog{wr(0x12, 1, 0x41), wr(0x12, 1, 0x01), wr(0x12, 1, 0x05), wr(0x12, 1, 0x01),
                                 wr(0x12, 1, 0x01)}));
    tStatus2 wide;
    m.PRAX_Control_Register.setField(0, 0x100, &wide);
    EXPECT_EQ(wide.getCode(), -50005);
    EXPECT_EQ(tMap::tPRAX_Control_Register::maskFor(3, nullptr), 0x04u);
}

TEST_F(tBoardServices, PwmArraysTakeTheirOffsetsIdentifiersAndGroups) {
    tMap m(&accessor_, nullptr);
    EXPECT_EQ(m.Gen_PWM_i[6].getId(), 29u);
    EXPECT_EQ(m.GenPwmPageSpec_i[6].getId(), 21u);
    // Seven page-spec bytes run from identifier 15 at 0x18 in group 2, and seven 16-bit PWM
    // registers from identifier 23 at 0x24 in group 1. Group numbers thus do not follow the
    // identifiers, which matters when a lock set is built.
    expectRegisterArrays<tMap>(
        m, file_,
        {{"page-spec registers", [](tMap& m, std::uint32_t i) -> tMap::tRegister& { return m.GenPwmPageSpec_i[i]; },
          7, 15, 0x18, 1, 1, 2},
         {"general PWM", [](tMap& m, std::uint32_t i) -> tMap::tRegister& { return m.Gen_PWM_i[i]; }, 7, 23, 0x24, 2,
          2, 1}},
        1, false);
    EXPECT_EQ(m.Cal_Pwm_Register.getArrayGroup(), nullptr);
    tStatus2 wide;
    m.GenPwmPageSpec_i[0].setField(1, 0x100, &wide);
    EXPECT_EQ(wide.getCode(), -50005);
}

TEST_F(tBoardServices, MarkDirtyChecksTheMaskedIdentifier) {
    tMap m(&accessor_, nullptr);
    expectMarkDirtyBounds(m, 48, "qxkdx3/tBrdServices");
    flushEveryRegister(m);
    startLog();
    // Bit 25 is dropped, leaving identifier 7, the scratch pad. Its unforced flush writes only
    // because of this mark, since all the others were cleared above.
    m.markDirty(0x2000000 + 7, nullptr);
    m.ScratchPadRegister.flush(nullptr, false);
    EXPECT_EQ(log(), tAccessLog{wr(0x04, 4, 0)});
}

TEST_F(tBoardServices, LockSetsCoverTheTwoGroups) {
    tMap m(&accessor_, nullptr);
    // The two groups are numbered 1 and 2, and the set has room for 0 to 2; a 0 in the list ends
    // it.
    static_assert(std::extent_v<decltype(tMap::tLockSet::flags)> == 3);
    nQXKDX3100::nRegisterMap::tArrayGroup* pwm = m.Gen_PWM_i[0].getArrayGroup();
    nQXKDX3100::nRegisterMap::tArrayGroup* pages = m.GenPwmPageSpec_i[0].getArrayGroup();
    tMap::tLockSet set;
    tStatus2 status;
    m.makeLockSet(&set, {1}, &status);
    m.lock(set, &status);
    EXPECT_FALSE(lockIsFree(pwm));
    EXPECT_TRUE(lockIsFree(pages));
    m.unlock(set, &status);
    m.makeLockSet(&set, {2, 1, 0}, &status);
    m.lock(set, &status);
    EXPECT_FALSE(lockIsFree(pwm));
    EXPECT_FALSE(lockIsFree(pages));
    m.unlock(set, &status);
    EXPECT_TRUE(lockIsFree(pwm));
    EXPECT_TRUE(lockIsFree(pages));
    EXPECT_EQ(status.getCode(), 0);

    // Group 3 lies outside the set: refused, and the set stays empty.
    tStatus2 outside;
    // Group 2 is valid and comes first, yet its flag is clear afterwards: one number out of range
    // voids the whole list, not just its own entry.
    m.makeLockSet(&set, {2, 3}, &outside);
    expectReportFrom(outside, -50003, "qxkdx3/tBrdServices");
    EXPECT_EQ(std::vector<std::uint32_t>(std::begin(set.flags), std::end(set.flags)),
              (std::vector<std::uint32_t>{0, 0, 0}));
}

TEST_F(tBoardServices, AGroupLockThatCannotBeMadeIsReported) {
    const std::int64_t live = qxbench::liveAllocations();
    qxbench::failNthAllocation(2);  // group 2's lock, the page-spec registers
    tStatus2 built;
    auto m = std::make_unique<tMap>(&accessor_, &built);
    qxbench::clearAllocationFaults();
    expectReportFrom(built, -52000, "qxkdx3/tBrdServices");
    EXPECT_EQ(m->GenPwmPageSpec_i[0].getArrayGroup()->lock, nullptr);
    EXPECT_EQ(dirtyIds(*m), std::vector<std::uint32_t>{});  // not reset: fit only to be destroyed
    // This is the smart pointer's reset and destroys the map; it is not the map's own reset. Map
    // and report must both be gone before the allocations are compared with the starting count.
    m.reset();
    built.clear();
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

}  // namespace
}  // namespace qxtest
