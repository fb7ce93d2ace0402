// The digital-output map: its reset state, the line registers, its direct registers, the typed DMA
// setter, register-field keys and the set-by-key of the watchdog modes, against the access log of its
// 0x84-byte window.
#include "regmap/tOutputBlockMapFixture.h"

#include "qxkdx3/registerFieldKey.h"

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tDO;
using nQXKDX3100::nDO::tDO_DMA_Select_t;
namespace nMap = nQXKDX3100::nRegisterMap;

class tDOMap : public tBlockMapTest<tDO> {
protected:
    // The name is the source the map's error reports are expected to carry.
    tDOMap() : tBlockMapTest("qxkdx3/tDO") {}
};

TEST_F(tDOMap, ConstructionMarksTheWritableShadowsAndTheirFirstFlushWritesZero) {
    EXPECT_EQ(tDO::kRegisterCount, 15u);
    // The five ids left out are the read-only FIFO status (0) and the four registers without
    // shadow (5, 9, 10 and 14). The two registers at 0x00 and 0x02 are written as single bytes.
    expectConstruction({1, 2, 3, 4, 6, 7, 8, 11, 12, 13},
                       {wr(0x00, 1, 0), wr(0x02, 1, 0), wr(0x04, 4, 0), wr(0x08, 4, 0), wr(0x10, 4, 0),
                        wr(0x14, 4, 0), wr(0x18, 4, 0), wr(0x24, 4, 0), wr(0x28, 4, 0), wr(0x2C, 4, 0)});
}

// Reset clears the FIFO status, stores 0 into the static value and the direction and only marks the
// other writable registers.
TEST_F(tDOMap, ResetLoadsSomeRegistersAndMarksTheOthers) {
    // What getField returns for a register without shadow, so these entries say nothing about the
    // reset.
    constexpr std::uint32_t kDirect = 0xDEADBEEF;
    constexpr std::uint32_t kOnes = 0xFFFFFFFF;
    // Indexed by register id. An entry of ones is a shadow the reset leaves as it was; ids 1 and 2
    // are 8-bit registers, so their ones are 0xFF. The zeros are the FIFO status (0), the static
    // value (3) and the direction (4).
    const std::vector<std::uint32_t> expected = {0,     0xFF,    0xFF,    0,     0,     kDirect, kOnes,  kOnes,
                                                 kOnes, kDirect, kDirect, kOnes, kOnes, kOnes,   kDirect};
    EXPECT_EQ(shadowsAfterASecondReset(), expected);
}

TEST_F(tDOMap, Registers) {
    // Sets what the file returns at 0x00 for the row that reads the FIFO status there.
    answerReads(0x00, 0x12345678);
    // A row gives the action, the expected status code, the expected accesses and, where it
    // matters, the value returned. Each row starts on a fresh map with its marks cleared: the
    // direction bit set in one row is absent from the next, and a row that counts marks expects
    // none.
    run({
        {"the first watchdog mode flush writes 0 at 0x28",
         [](tDO& d, tStatus2* s) {
             // The mark has to be set by hand, since an unforced flush writes only a marked
             // register.
             d.markDirty(tDO::kDO_WDT_ModeSelect1_Register, s);
             d.DO_WDT_ModeSelect1_Register.flush(s, false);
             return 0;
         },
         0,
         {wr(0x28, 4, 0)}},
        {"the FIFO status cannot be flushed",
         [](tDO& d, tStatus2* s) {
             d.DO_FIFO_St_Register.flush(s, false);
             return 0;
         },
         -50012,
         {}},
        {"the FIFO status reads 32 bits at 0x00, where the line enables are written with 8",
         [](tDO& d, tStatus2* s) {
             // One offset serves two registers: the 8-bit write goes to the line enables, the
             // 32-bit read comes from the FIFO status. Field 1 is the low half of the word read,
             // 0x5678.
             d.PRAX_DIO_Enable_Register.setRegister(7, s);
             d.PRAX_DIO_Enable_Register.flush(s, false);
             return d.DO_FIFO_St_Register.readField(1, s);
         },
         0,
         {wr(0x00, 1, 7), rd(0x00, 4, 0x12345678)},
         0x5678},
        {"direction field 32 is line 31",
         [](tDO& d, tStatus2* s) {
             d.DIO_Direction_Register.setField(32, 1, s);
             d.DIO_Direction_Register.flush(s, false);
             return 0;
         },
         0,
         {wr(0x08, 4, 0x80000000)}},
        {"direction fields 1 and 17 are lines 0 and 16",
         [](tDO& d, tStatus2* s) {
             // setField only stores the bit. The flush inside writeField then sends both in one
             // write, 0x1 | 0x10000.
             d.DIO_Direction_Register.setField(1, 1, s);
             d.DIO_Direction_Register.writeField(17, 1, s, false);
             return 0;
         },
         0,
         {wr(0x08, 4, 0x00010001)}},
        {"direction field 33 does not exist",
         [](tDO& d, tStatus2* s) {
             d.DIO_Direction_Register.setField(33, 1, s);
             return 0;
         },
         -50003,
         {}},
        {"a direction field takes one bit",
         [](tDO& d, tStatus2* s) {
             d.DIO_Direction_Register.setField(5, 2, s);
             return 0;
         },
         -50005,
         {}},
        {"mode fields 4 and 5",
         [](tDO& d, tStatus2* s) {
             // Field 4 starts at bit 12 and field 5 at bit 14, so the word is 1 << 12 | 2 << 14 =
             // 0x9000.
             d.DO_Mode_Register.setField(4, 1, s);
             d.DO_Mode_Register.writeField(5, 2, s, false);
             return 0;
         },
         0,
         {wr(0x14, 4, 0x9000)}},
        {"mode field 3 is a hole",
         [](tDO& d, tStatus2* s) { return d.DO_Mode_Register.getField(3, s); },
         -50003,
         {},
         0xFFFFFFFF},
        {"trigger-select holes 1 and 8",
         [](tDO& d, tStatus2* s) {
             // Two holes in one row: the status code comes from field 1 and the returned ones from
             // field 8, whose own report is discarded through the null status.
             d.DO_Trigger_Select_Register.setField(1, 0, s);
             return d.DO_Trigger_Select_Register.getField(8, nullptr);
         },
         -50003,
         {},
         0xFFFFFFFF},
        {"the three trigger groups",
         [](tDO& d, tStatus2* s) {
             // 0x3F at bit 18 gives 0x00FC0000; the single bits 8 and 25 come from fields 2 and 9.
             // Only the last call flushes, so the three arrive as one word.
             d.DO_Trigger_Select_Register.setField(2, 1, s);
             d.DO_Trigger_Select_Register.setField(7, 0x3F, s);
             d.DO_Trigger_Select_Register.writeField(9, 1, s, false);
             return 0;
         },
         0,
         {wr(0x18, 4, 0x02FC0100)}},
        {"the safe state and the static value",
         [](tDO& d, tStatus2* s) {
             d.DO_WDT_SafeStateRegister.writeField(1, 0xF0F0F0F0, s, false);
             d.Static_Digital_Output_Register.writeField(0, 0x1, s, false);
             d.DO_Mask_Enable_Register.writeField(1, 0x3, s, false);
             return 0;
         },
         0,
         {wr(0x24, 4, 0xF0F0F0F0), wr(0x04, 4, 1), wr(0x10, 4, 3)}},
        {"markDirty of the last id",
         [](tDO& d, tStatus2* s) {
             // Id 14 is a register without shadow, yet it can be marked: being in range is enough
             // for markDirty.
             d.markDirty(14, s);
             return d.dirty[14];
         },
         0,
         {},
         1},
        {"markDirty of id 15 marks nothing",
         [](tDO& d, tStatus2* s) {
             d.markDirty(15, s);
             return dirtyIds(d).size();
         },
         -50003,
         {},
         0},
    });
}

// The four registers without shadow: written at once, whatever the force.
TEST_F(tDOMap, DirectRegisters) {
    run({
        {"CDO FIFO data at 0x0C",
         [](tDO& d, tStatus2* s) {
             // Both calls reach the bus at once, in call order; no mark is involved.
             d.CDO_FIFO_Data_Register.writeRegister(0xDEADBEEF, s);
             d.CDO_FIFO_Data_Register.writeField(1, 5, s, false);
             return 0;
         },
         0,
         {wr(0x0C, 4, 0xDEADBEEF), wr(0x0C, 4, 5)}},
        {"direct data at 0x1C and 0x20",
         [](tDO& d, tStatus2* s) {
             d.DO_DirectDataRegister.writeRegister(0x11, s);
             d.DO_VMOD_DirectDataRegister.writeField(0, 0x22, s, true);
             return 0;
         },
         0,
         {wr(0x1C, 4, 0x11), wr(0x20, 4, 0x22)}},
        {"the FIFO flag's field takes twelve bits",
         [](tDO& d, tStatus2* s) {
             d.DO_ProgFIFO_Flag_Register.writeField(1, 0x1000, s, false);
             return 0;
         },
         -50005,
         {}},
        {"and writes 16 bits at 0x30",
         [](tDO& d, tStatus2* s) {
             // 0xFFF is the largest value for field 1. Through field 0 the limit is the register's
             // 16 bits, as the next row shows, so bits 12 to 15 can be written only that way.
             d.DO_ProgFIFO_Flag_Register.writeField(1, 0xFFF, s, false);
             return 0;
         },
         0,
         {wr(0x30, 2, 0x0FFF)}},
        {"its field 0 takes sixteen bits",
         [](tDO& d, tStatus2* s) {
             d.DO_ProgFIFO_Flag_Register.writeField(0, 0x10000, s, false);
             return 0;
         },
         -50005,
         {}},
        {"a field the register does not have",
         [](tDO& d, tStatus2* s) {
             d.DO_DirectDataRegister.writeField(2, 1, s, false);
             return 0;
         },
         -50003,
         {}},
        {"no shadow to read",
         [](tDO& d, tStatus2* s) { return d.DO_DirectDataRegister.getField(1, s); },
         -50009,
         {},
         0xDEADBEEF},
        {"no shadow to set",
         [](tDO& d, tStatus2* s) {
             // The register counts as writable although setField is refused. Writable therefore
             // does not imply a shadow: such a register takes writeField and writeRegister only.
             d.DO_VMOD_DirectDataRegister.setField(1, 1, s);
             return d.DO_VMOD_DirectDataRegister.isWritable();
         },
         -50012,
         {},
         1},
        {"a failed status writes nothing",
         [](tDO& d, tStatus2* s) {
             // The error sits in a local status, so the row's own code stays 0. The returned 1
             // shows that the first error is kept. The static write takes the accessor and offset
             // directly and respects the status just the same.
             tStatus2 failed;
             makeFailed(failed);
             d.DO_DirectDataRegister.writeField(1, 1, &failed, true);
             d.DO_DirectDataRegister.writeRegister(1, &failed);
             tDO::tReg32IODirect32::write(d.accessor, 0x1C, 1, &failed);
             return failed.getCode() == -1;
         },
         0,
         {},
         1},
    });
}

TEST_F(tDOMap, TheDMASelectSetterDropsBitsBeyondItsField) {
    run({
        {"0x13 on a shadow of 0x05",
         [](tDO& d, tStatus2* s) {
             // Writes 0x05 first so that the shadow is known and its mark is clear. The setter
             // then cuts 0x13 to four bits, 0x3, and puts it in bits 4 to 7, giving 0x35. The
             // result packs the shadow above the mark, 0x3501. The setter does not flush, so the
             // log holds just the first write.
             d.CDO_DMA_Select_Register.writeField(0, 0x05, s, false);
             d.CDO_DMA_Select_Register.setCDO_DMA_Select(tDO_DMA_Select_t{0x13}, s);
             return std::uint64_t{d.CDO_DMA_Select_Register.getField(0, s)} << 8 | d.dirty[2];
         },
         0,
         {wr(0x02, 1, 0x05)},
         0x3501},
        {"setField of the same field checks the width",
         [](tDO& d, tStatus2* s) {
             // 16 needs five bits. Unlike the typed setter, setField refuses it and leaves the
             // register unmarked.
             d.CDO_DMA_Select_Register.setField(2, 16, s);
             return d.dirty[2];
         },
         -50005,
         {},
         0},
        {"field 1 is a hole",
         [](tDO& d, tStatus2* s) {
             d.CDO_DMA_Select_Register.setField(1, 0, s);
             return 0;
         },
         -50003,
         {}},
    });
}

// A key holds the register id in bits 0-24 and the field id in bits 25-31: its bits 0-4 in 27-31, bit 5
// in 26, bit 6 in 25.
TEST(tRegisterFieldKey, EncodesAndDecodes) {
    struct tCase {
        std::uint32_t key;
        std::uint32_t id;
        std::uint32_t field;
    };
    // In 0x1800000D the low 25 bits are 13 and the top five bits are 3. Field ids of 32 and above
    // need the two bits below those: 0x04000003 is field 32 and 0x02000003 is field 64 of register
    // 3.
    const tCase cases[] = {
        {0x0800000C, 12, 1}, {0x1800000D, 13, 3}, {0x8000000D, 13, 16}, {0xF800000D, 13, 31},
        {0x04000003, 3, 32}, {0x02000003, 3, 64}, {0xFE000003, 3, 127}, {0x01FFFFFF, 0x1FFFFFF, 0},
        {0x00000000, 0, 0},  {0x0800000F, 15, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(nMap::keyRegisterId(c.key), c.id);
        EXPECT_EQ(nMap::keyFieldId(c.key), c.field);
        EXPECT_EQ(nMap::makeFieldKey(c.id, c.field), c.key);
    }
    // Covers the whole 7-bit range of field ids, because their bits are not stored in plain order
    // and a swapped pair would show only for some of them.
    for (std::uint32_t field = 0; field < 128; ++field) {
        EXPECT_EQ(nMap::keyFieldId(nMap::makeFieldKey(7, field)), field);
    }
    // 0x2000005 loses bit 25 and becomes register 5; 0x81 keeps its low seven bits and becomes
    // field 1.
    EXPECT_EQ(nMap::makeFieldKey(0x2000005, 0x81), nMap::makeFieldKey(5, 1));  // what does not fit is dropped
}

TEST_F(tDOMap, SetFieldByKey) {
    run({
        {"0x1800000D is field 3 of ModeSelect2, bits 4-5 (line 18); nothing is flushed",
         [](tDO& d, tStatus2* s) {
             // The mode 3 at bit 4 makes the shadow 0x30, and the mark follows in the low byte.
             // The caller still has to flush the register for the mode to reach the hardware.
             d.setFieldByKey(0x1800000D, 3, s);
             return std::uint64_t{d.DO_WDT_ModeSelect2_Register.getField(0, s)} << 8 | d.dirty[13];
         },
         0,
         {},
         0x3001},
        {"register 15 does not exist",
         [](tDO& d, tStatus2* s) {
             d.setFieldByKey(0x0800000F, 1, s);
             return dirtyIds(d).size();
         },
         -50003,
         {},
         0},
        {"a register id with bit 24 set",
         [](tDO& d, tStatus2* s) {
             // The id in this key is 0x100000C. All 25 bits are compared with the register count,
             // so the key is refused and does not fall back to register 12.
             d.setFieldByKey(0x0900000C, 1, s);
             return 0;
         },
         -50003,
         {}},
        {"a field the register does not have",
         [](tDO& d, tStatus2* s) {
             // ModeSelect1 has sixteen mode fields, one for each of its lines, so 17 is the first
             // id beyond them.
             d.setFieldByKey(nMap::makeFieldKey(12, 17), 1, s);
             return 0;
         },
         -50003,
         {}},
        {"a value too wide for the field",
         [](tDO& d, tStatus2* s) {
             d.setFieldByKey(0x0800000C, 4, s);
             return d.dirty[12];
         },
         -50005,
         {},
         0},
        {"a register without shadow",
         [](tDO& d, tStatus2* s) {
             d.setFieldByKey(nMap::makeFieldKey(9, 1), 1, s);
             return 0;
         },
         -50012,
         {}},
        {"the read-only FIFO status: its shadow only",
         [](tDO& d, tStatus2* s) {
             // The read-only register accepts the value in its shadow but is not marked, so no
             // later flush would try to send it: 0x77 in the upper part of the result, 0 in the
             // mark.
             d.setFieldByKey(nMap::makeFieldKey(0, 1), 0x77, s);
             return std::uint64_t{d.DO_FIFO_St_Register.getField(1, s)} << 8 | d.dirty[0];
         },
         0,
         {},
         0x7700},
        {"field 0 through a key",
         [](tDO& d, tStatus2* s) {
             // With field 0 the key is just the register id. The value replaces the whole shadow,
             // and field 5 reads bits 14 and 15 of 0xC000 as 3.
             d.setFieldByKey(nMap::makeFieldKey(tDO::kDO_Mode_Register, 0), 0xC000, s);
             return d.DO_Mode_Register.getField(5, s);
         },
         0,
         {},
         3},
        {"an error in the status",
         [](tDO& d, tStatus2* s) {
             // One valid and one invalid key under an earlier error: the first must not mark
             // register 12, and the second must not replace the code -1 with -50003.
             tStatus2 failed;
             makeFailed(failed);
             d.setFieldByKey(0x0800000C, 3, &failed);
             d.setFieldByKey(0x0800000F, 3, &failed);
             return std::uint64_t{d.dirty[12]} << 8 | (failed.getCode() == -1);
         },
         0,
         {},
         1},
    });
    tStatus2 status;
    build().setFieldByKey(0x0800000F, 1, &status);
    EXPECT_STREQ(status.description->getFileName(), "qxkdx3/tDO");
    // The line number in the report is compared as well, so the value the map gives for this
    // refusal has to stay 130.
    EXPECT_EQ(status.description->getLineNumber(), 130u);
}

// The watchdog's 32 keys, one per line: line n's mode lands in its bit pair of ModeSelect1 (lines 0-15)
// or ModeSelect2 (lines 16-31), and nowhere else.
TEST_F(tDOMap, TheWatchdogModeKeysOfAll32Lines) {
    struct tLine {
        std::uint32_t line;
        std::uint32_t key;
        std::uint32_t offset;
        std::uint32_t shift;
    };
    const tLine lines[] = {
        {0, 0x0800000C, 0x28, 0},   {1, 0x1000000C, 0x28, 2},   {2, 0x1800000C, 0x28, 4},
        {3, 0x2000000C, 0x28, 6},   {4, 0x2800000C, 0x28, 8},   {5, 0x3000000C, 0x28, 10},
        {6, 0x3800000C, 0x28, 12},  {7, 0x4000000C, 0x28, 14},  {8, 0x4800000C, 0x28, 16},
        {9, 0x5000000C, 0x28, 18},  {10, 0x5800000C, 0x28, 20}, {11, 0x6000000C, 0x28, 22},
        {12, 0x6800000C, 0x28, 24}, {13, 0x7000000C, 0x28, 26}, {14, 0x7800000C, 0x28, 28},
        {15, 0x8000000C, 0x28, 30}, {16, 0x0800000D, 0x2C, 0},  {17, 0x1000000D, 0x2C, 2},
        {18, 0x1800000D, 0x2C, 4},  {19, 0x2000000D, 0x2C, 6},  {20, 0x2800000D, 0x2C, 8},
        {21, 0x3000000D, 0x2C, 10}, {22, 0x3800000D, 0x2C, 12}, {23, 0x4000000D, 0x2C, 14},
        {24, 0x4800000D, 0x2C, 16}, {25, 0x5000000D, 0x2C, 18}, {26, 0x5800000D, 0x2C, 20},
        {27, 0x6000000D, 0x2C, 22}, {28, 0x6800000D, 0x2C, 24}, {29, 0x7000000D, 0x2C, 26},
        {30, 0x7800000D, 0x2C, 28}, {31, 0x8000000D, 0x2C, 30},
    };
    // The loop indexes the map's key table by line, so a shorter table has to stop the test here.
    ASSERT_EQ(std::size(lines), tDO::kWatchdogModeKeys.size());
    for (const auto& l : lines) {
        SCOPED_TRACE(l.line);
        EXPECT_EQ(tDO::kWatchdogModeKeys[l.line], l.key);
        tDO& m = build();
        // Clears the marks of both mode registers; otherwise the unforced flushes below would
        // write the second one as well.
        settle(m);
        // 3 sets both bits and 2 must then clear the lower one. If the setter merged the new mode
        // into the old one, the field would stay at 3.
        for (const std::uint32_t mode : {3u, 2u}) {
            tStatus2 status;
            m.setFieldByKey(l.key, mode, &status);
            EXPECT_EQ(status.getCode(), 0);
            startLog();
            // Both registers are flushed, but only the marked one writes. A single entry in the
            // log therefore proves that the key did not touch the other register, and its word
            // that no other line's mode changed.
            m.DO_WDT_ModeSelect1_Register.flush(&status, false);
            m.DO_WDT_ModeSelect2_Register.flush(&status, false);
            EXPECT_EQ(log(), tAccessLog{wr(l.offset, 4, mode << l.shift)});
        }
    }
}

}  // namespace
}  // namespace qxtest
