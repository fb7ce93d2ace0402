// The Tarvel analog-output FPGA map over the virtual board's FPGA window: its arrays and their groups,
// the two-sided addresses, the 16-bit FIFO port, field ranges, reset and the group locks.
#include "vexory/tBoardFpgaFixture.h"

#include "support/flushEveryWritable.h"
#include "support/makeFailed.h"

#include "qxkavrlp/vexory/tTarvel.gen.h"

#include <qx/hw/tarvelFpga.h>

#include <functional>
#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXORLP100::tTarvel;
using qxhw::tTarvelFpga;

// The same arrangement as for the Solvander map, with one difference: the accessor's flush offset
// is 0x1C, the latched FIFO count, so flushing the bus also reads back how many samples have
// arrived.
class tTarvelMap : public tBoardFpgaTest {
protected:
    tTarvelMap() : tBoardFpgaTest(0x40000, tTarvelFpga::kWindowOffset, tTarvelFpga::kWindowSize, 0x1C), fpga_(bar_) {}
    void TearDown() override {
        map_.reset();
        tBoardFpgaTest::TearDown();
    }
    // Replaces any earlier map, so references into it end here. The map is on the heap and keeps
    // its address until the next build() or TearDown.
    tTarvel& build(tStatus2* status = nullptr) {
        map_ = std::make_unique<tTarvel>(&accessor_, status);
        return *map_;
    }
    // The main map goes first and the common registers second, which is why scratch at 0xC comes
    // last in the first-flush log. DirectDataRegMap is left out: its FIFO port sends every
    // accepted write at once.
    void settle() { flushEveryWritable(*map_, map_->QxCommonRegs); }

    tTarvelFpga fpga_;
    std::unique_ptr<tTarvel> map_;
};

// Element i of the DAC arrays: ids 5 + i (read-back) and 69 + i (direct data) at 0x30 + 4i, one group;
// the strobes start at the bank status's address; the hardware-timed flags follow them.
TEST_F(tTarvelMap, ArrayGeometryAndGroups) {
    tTarvel& m = build();
    settle();
    // The first and last elements fix the whole layout. With i = 63 the ids are 68 and 132 and the
    // offset is 0x30 + 252 = 0x12C, so the two id ranges adjoin without overlap and the array ends
    // just below 0x130.
    for (const std::uint32_t i : {0u, 63u}) {
        SCOPED_TRACE(i);
        auto& shadow = m.AO_DacShadow_t[i];
        auto& direct = m.AO_Direct_Data_t[i];
        EXPECT_EQ(shadow.getId(), 5 + i);
        EXPECT_EQ(direct.getId(), 69 + i);
        EXPECT_EQ(shadow.getOffset(), 0x30 + 4 * i);
        EXPECT_EQ(direct.getOffset(), 0x30 + 4 * i);
        EXPECT_EQ(m.reg[5 + i], &shadow);
        EXPECT_EQ(m.reg[69 + i], &direct);
        tStatus2 status;
        startLog();
        // writeRegister takes the full 32 bits, while writeField(1) on the same register accepts
        // 16. The read-back register returns only the low half, hence 0xFFFF below although the
        // FPGA received 0xFFFFFFFF.
        direct.writeRegister(0xFFFFFFFF, &status);  // a DAC code of -1, sign-extended
        const std::uint32_t back = shadow.readField(1, &status);
        EXPECT_EQ(log(), (tAccessLog{wr(0x30 + 4 * i, 4, 0xFFFFFFFF), rd(0x30 + 4 * i, 4, 0xFFFF)}));
        EXPECT_EQ(back, 0xFFFFu);
        EXPECT_EQ(fpga_.dac(i), 0xFFFFFFFFu);
        EXPECT_EQ(status.getCode(), 0);
    }
    // The first and last ids of the two 16-element arrays: strobes 134 to 149 and flags 150 to
    // 165. The last strobe is at 0x130 + 15 * 4 = 0x16C, and the flags start directly after it at
    // 0x170.
    const struct {
        std::uint32_t id;
        std::uint32_t offset;
    } scalars[] = {{134, 0x130}, {149, 0x16C}, {150, 0x170}, {165, 0x1AC}};
    for (const auto& e : scalars) {
        auto* element = m.reg[e.id];
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(e.id < 150 ? m.AO_SwUpdateStrobe_t[e.id - 134].getOffset()
                             : m.AO_BankHwTimed_t[e.id - 150].getOffset(),
                  e.offset);
    }
    // A group belongs to whole arrays and not to single elements, so element 7 leads to the same
    // group whose first and second point at element 0 of each array.
    nQXKDX3100::nRegisterMap::tArrayGroup* dacs = m.AO_DacShadow_t[7].getArrayGroup();
    EXPECT_EQ(dacs, m.AO_Direct_Data_t[7].getArrayGroup());
    EXPECT_EQ(dacs->id, 1u);
    EXPECT_EQ(dacs->first, &m.AO_DacShadow_t[0]);
    EXPECT_EQ(dacs->second, &m.AO_Direct_Data_t[0]);
    // Group ids do not follow register ids: the flags have higher ids than the strobes but the
    // lower group number. A group with one array has a null second, and a register outside the
    // arrays has no group.
    EXPECT_EQ(m.AO_BankHwTimed_t[3].getArrayGroup()->id, 2u);
    EXPECT_EQ(m.AO_BankHwTimed_t[3].getArrayGroup()->first, &m.AO_BankHwTimed_t[0]);
    EXPECT_EQ(m.AO_SwUpdateStrobe_t[3].getArrayGroup()->id, 3u);
    EXPECT_EQ(m.AO_SwUpdateStrobe_t[3].getArrayGroup()->second, nullptr);
    EXPECT_EQ(m.AO_BankStatus_Register.getArrayGroup(), nullptr);
}

// 0x130 reads the bank status and writes strobe 0: two registers, two sides of the FPGA.
TEST_F(tTarvelMap, BankStatusAndFirstStrobeShareOneAddress) {
    tTarvel& m = build();
    settle();
    fpga_.setBankStatus(0x0005);
    tStatus2 status;
    startLog();
    // The strobe write does not disturb the status behind the same address, as the read below
    // still returns 5.
    m.AO_SwUpdateStrobe_t[0].writeRegister(0xFFFF, &status);
    m.AO_SwUpdateStrobe_t[1].writeField(1, 3, &status, false);
    const std::uint32_t bank = m.AO_BankStatus_Register.readField(1, &status);
    EXPECT_EQ(log(), (tAccessLog{wr(0x130, 4, 0xFFFF), wr(0x134, 4, 3), rd(0x130, 4, 0x0005)}));
    EXPECT_EQ(bank, 5u);
    // Only the two writes of this test appear although settle() ran first: the strobes have no
    // pending zero for a first flush to send.
    EXPECT_EQ(fpga_.strobeWrites(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 0xFFFF}, {1, 3}}));
    EXPECT_EQ(status.getCode(), 0);
}

// The sample port takes 16-bit stores at 0x4000; the latched count at 0x1C counts them, and the
// accessor's flush reads it. The stream circuit's window starts at that port: the same FIFO.
TEST_F(tTarvelMap, FifoPortIsSixteenBitsAndCounts) {
    tTarvel& m = build();
    auto& port = m.DirectDataRegMap.SampleFifoDirectDataRegister;
    tStatus2 status;
    startLog();
    // Three ways to write the port, each giving one 16-bit store. The force argument makes no
    // difference, because the port does not compare with a previous value.
    port.writeField(1, 0x1234, &status, false);
    port.writeField(0, 0xFFFF, &status, true);
    port.writeRegister(0x0007, &status);
    // The accessor's flush is itself a read of 0x1C, so the log shows two reads there: this one
    // and the readField after it.
    const std::uint32_t flushed = accessor_.flush();
    const std::uint32_t latched = m.AO_Latched_Fifo_Count_Register.readField(1, &status);
    EXPECT_EQ(log(), (tAccessLog{wr(0x4000, 2, 0x1234), wr(0x4000, 2, 0xFFFF), wr(0x4000, 2, 0x0007), rd(0x1C, 4, 3),
                                 rd(0x1C, 4, 3)}));
    EXPECT_EQ(flushed, 3u);
    EXPECT_EQ(latched, 3u);
    EXPECT_EQ(status.getCode(), 0);

    // The checks come before the bus access, so a sample that is too wide is refused and not cut
    // to 16 bits. The limit holds for field 0 as well, which covers the whole port.
    const struct {
        std::uint32_t field;
        std::uint32_t value;
        std::int32_t code;
    } refused[] = {{2, 1, -50003}, {1, 0x10000, -50005}, {0, 0x10000, -50005}};
    for (const auto& r : refused) {
        tStatus2 local;
        startLog();
        port.writeField(r.field, r.value, &local, false);
        EXPECT_EQ(log(), tAccessLog{});
        EXPECT_EQ(local.getCode(), r.code);
    }
    // A second accessor over the same BAR, based at the stream circuit's offset. Its offset 0 is
    // the sample port, so the sample written through it joins the queue as the fourth.
    nQXKDX3100::tDrevokKDX3BusAccessor streamCircuit(
        static_cast<char*>(bar_.base()) + tTarvelFpga::kStreamCircuitOffset, 0x1000, 0x800, nullptr);
    streamCircuit.write16(0, 0xBEEF, nullptr);
    EXPECT_EQ(fpga_.fifoSamples(), (std::vector<std::uint16_t>{0x1234, 0xFFFF, 0x0007, 0xBEEF}));
    // The count is 4 and not 7, so the three refused writes left no sample behind.
    EXPECT_EQ(m.AO_Latched_Fifo_Count_Register.readField(0, nullptr), 4u);
}

TEST_F(tTarvelMap, FieldRanges) {
    using M = tTarvel;
    // Seen through fields 3, 4 and 5 (bits 20, 21 and 22) this reads as 1, 0 and 1, which the row
    // on the status states packs into 0x101.
    fpga_.setFifoStatus(0x00500000);  // bits 20 and 22
    // result holds whatever word the action returns, so rows that only write return 0. The code is
    // -50005 for a value that is too wide, -50003 for a missing field and -50009 for a refresh the
    // register does not allow.
    struct tCase {
        const char* name;
        std::function<std::uint32_t(M&, tStatus2*)> act;
        std::int32_t code;
        tAccessLog accesses;
        std::uint32_t result;
    };
    const tCase cases[] = {
        {"FIFO status field 3 writes bit 20 alone",
         [](M& m, tStatus2* s) {
             // The word sent holds the written field alone. Bit 22, also set on the read side, is
             // not merged into it, so writing one field does not write back the others.
             m.AO_HwFifo_Status_Register.writeField(3, 1, s, false);
             return 0u;
         },
         0,
         {wr(0x10, 4, 0x100000)},
         0},
        {"FIFO status field 7 writes bit 24 alone",
         [](M& m, tStatus2* s) {
             m.AO_HwFifo_Status_Register.writeField(7, 1, s, false);
             return 0u;
         },
         0,
         {wr(0x10, 4, 0x1000000)},
         0},
        {"FIFO status field 3: 2 is too wide",
         [](M& m, tStatus2* s) {
             m.AO_HwFifo_Status_Register.writeField(3, 2, s, false);
             return 0u;
         },
         -50005,
         {},
         0},
        {"FIFO status field 2 is a hole",
         [](M& m, tStatus2* s) {
             m.AO_HwFifo_Status_Register.writeField(2, 0, s, false);
             return 0u;
         },
         -50003,
         {},
         0},
        {"FIFO status states are read at every call",
         [](M& m, tStatus2* s) {
             // Each readField goes to the bus, so the three fields come from three separate reads
             // and not from one snapshot.
             return m.AO_HwFifo_Status_Register.readField(3, s) << 8 |
                    m.AO_HwFifo_Status_Register.readField(4, s) << 4 | m.AO_HwFifo_Status_Register.readField(5, s);
         },
         0,
         {rd(0x10, 4, 0x500000), rd(0x10, 4, 0x500000), rd(0x10, 4, 0x500000)},
         0x101},
        {"direct data: 0x10000 is too wide",
         [](M& m, tStatus2* s) {
             m.AO_Direct_Data_t[4].writeField(1, 0x10000, s, false);
             return 0u;
         },
         -50005,
         {},
         0},
        {"direct data: 0xFFFF",
         [](M& m, tStatus2* s) {
             m.AO_Direct_Data_t[4].writeField(1, 0xFFFF, s, false);
             return 0u;
         },
         0,
         {wr(0x40, 4, 0xFFFF)},
         0},
        {"channel order answers from its shadow",
         [](M& m, tStatus2* s) {
             // 0x45 is 1000101 in binary; the setter drops bit 6 without an error and keeps 5. The
             // empty log shows that readField does not go to the bus for this register.
             m.AO_Order_Config_Data_Register.setAO_Waveform_Bitfield_Order(0x45, s);  // six bits: 5
             return m.AO_Order_Config_Data_Register.readField(1, s);
         },
         0,
         {},
         5},
        {"channel order cannot be refreshed",
         [](M& m, tStatus2* s) {
             m.AO_Order_Config_Data_Register.refresh(s);
             return 0u;
         },
         -50009,
         {},
         0},
        {"channel order, forced once per entry",
         [](M& m, tStatus2* s) {
             // Both entries name channel 3 on purpose: the forced flush sends a word even when it
             // equals the last one, so a repeated channel still gives its own write.
             for (std::uint32_t channel : {3u, 3u}) {
                 m.AO_Order_Config_Data_Register.setAO_Waveform_Bitfield_Order(channel, s);
                 m.AO_Order_Config_Data_Register.flush(s, true);
             }
             return 0u;
         },
         0,
         {wr(0x18, 4, 3), wr(0x18, 4, 3)},
         0},
        {"cooldown timer takes six bits",
         [](M& m, tStatus2* s) {
             // 64 is the smallest value that needs a seventh bit.
             m.AO_DacCooldownTimer_Register.writeField(1, 64, s, false);
             return 0u;
         },
         -50005,
         {},
         0},
        {"bank status: setField changes only the shadow, readField reads 0x130",
         [](M& m, tStatus2* s) {
             // The result packs three facts: the shadow 0x1234, a dirty flag that would appear
             // above it, and the bus value 0 in the low bits. Had readField answered from the
             // shadow, the result would be 0x123634 and not 0x123400.
             m.AO_BankStatus_Register.setField(1, 0x1234, s);
             const std::uint32_t set = m.AO_BankStatus_Register.shadow | std::uint32_t{m.dirty[133]} << 16;
             return set << 8 | m.AO_BankStatus_Register.readField(1, s);
         },
         0,
         {rd(0x130, 4, 0)},
         0x123400},
        {"signature field 2 is the high half of the shadow",
         [](M& m, tStatus2* s) {
             // The dirty flag is added at bit 0, so a register marked dirty would give 0x12340001.
             m.QxCommonRegs.SignatureReg.setField(2, 0x1234, s);
             return m.QxCommonRegs.SignatureReg.shadow | std::uint32_t{m.QxCommonRegs.dirty[0]};
         },
         0,
         {},
         0x12340000},
        {"hardware-timed flag, set and flushed",
         [](M& m, tStatus2* s) {
             // The first flush sends the flag to element 2 at 0x170 + 8 = 0x178 and clears its
             // dirty mark, so the second sends nothing. readField then asks the FPGA and not the
             // shadow.
             m.AO_BankHwTimed_t[2].setAO_BankHwTimed(1, s);
             m.AO_BankHwTimed_t[2].flush(s, false);
             m.AO_BankHwTimed_t[2].flush(s, false);
             return m.AO_BankHwTimed_t[2].readField(1, s);
         },
         0,
         {wr(0x178, 4, 1), rd(0x178, 4, 1)},
         1},
        {"reset register field 8 writes bit 7 alone",
         [](M& m, tStatus2* s) {
             m.AO_Reset_Register.writeField(8, 1, s, false);
             return 0u;
         },
         0,
         {wr(0x14, 4, 0x80)},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new map for each row, settled before the log starts, keeps the pending zeros and the
        // previous row's state out of the comparison.
        M& m = build();
        settle();
        tStatus2 status;
        startLog();
        EXPECT_EQ(c.act(m, &status), c.result);
        EXPECT_EQ(log(), c.accesses);
        EXPECT_EQ(status.getCode(), c.code);
    }
}

// Construction writes nothing; the writable shadowed registers are dirty with 0, so the first flush
// writes each once. Reset zeroes the read-only shadows and marks the writable ones again, untouched.
TEST_F(tTarvelMap, FirstFlushAndReset) {
    tStatus2 status;
    startLog();
    tTarvel& m = build(&status);
    EXPECT_EQ(log(), tAccessLog{});
    // Ids 2 and 4 are the registers at 0x18 and 0x20, and 150 to 165 are the hardware-timed flags.
    // The direct data and strobe registers are missing because their writes are never left
    // pending.
    std::vector<std::uint32_t> dirty{2, 4};
    for (std::uint32_t id = 150; id <= 165; ++id) dirty.push_back(id);
    EXPECT_EQ(dirtyIds(m), dirty);
    EXPECT_EQ(dirtyIds(m.QxCommonRegs), std::vector<std::uint32_t>{3});
    startLog();
    settle();
    settle();
    tAccessLog first{wr(0x18, 4, 0), wr(0x20, 4, 0)};
    for (std::uint32_t i = 0; i < 16; ++i) first.push_back(wr(0x170 + 4 * i, 4, 0));
    first.push_back(wr(0xC, 4, 0));
    EXPECT_EQ(log(), first);

    // Prepares both kinds of register for reset(): a writable one holding 9, and three read-only
    // ones with shadows that are not zero.
    m.AO_DacCooldownTimer_Register.setAO_DacCooldownTimer(9, &status);
    m.AO_Latched_Fifo_Count_Register.setField(1, 7, &status);
    m.AO_DacShadow_t[10].setField(1, 0x77, &status);
    m.AO_BankStatus_Register.setField(0, 0x1, &status);
    // Leaves the timer clean, so that its dirty mark after reset() can only come from reset()
    // itself.
    m.AO_DacCooldownTimer_Register.flush(&status, false);
    startLog();
    m.reset(&status);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(dirtyIds(m), dirty);
    EXPECT_EQ(m.AO_DacCooldownTimer_Register.shadow, 9u);
    EXPECT_EQ(m.AO_Latched_Fifo_Count_Register.shadow, 0u);
    EXPECT_EQ(m.AO_DacShadow_t[10].shadow, 0u);
    EXPECT_EQ(m.AO_BankStatus_Register.shadow, 0u);
    startLog();
    // The flush repeats the kept 9 and not a 0: after a reset the map can send its last settings
    // to the hardware again.
    m.AO_DacCooldownTimer_Register.flush(&status, false);
    EXPECT_EQ(log(), (tAccessLog{wr(0x20, 4, 9)}));

    // 165 is the last register id of this map, so 166 is the first one refused.
    m.markDirty(165, &status);
    EXPECT_EQ(status.getCode(), 0);
    m.markDirty(166, &status);
    EXPECT_EQ(status.getCode(), -50003);
}

// Lock sets name groups 1 to 3; lock takes them ascending without limit, unlock releases descending.
TEST_F(tTarvelMap, GroupLocksInOrder) {
    tTarvel& m = build();
    std::vector<std::string> journal;
    tRecordingLock one("1", journal), two("2", journal), three("3", journal);
    nQXKDX3100::nRegisterMap::tArrayGroup* groups[] = {m.AO_DacShadow_t[0].getArrayGroup(),
                                                       m.AO_BankHwTimed_t[0].getArrayGroup(),
                                                       m.AO_SwUpdateStrobe_t[0].getArrayGroup()};
    // Keeps the groups' own locks while the recording ones stand in for them.
    iSync* opened[3];
    iSync* recording[] = {&one, &two, &three};
    for (int g = 0; g < 3; ++g) {
        ASSERT_NE(groups[g]->lock, nullptr);
        opened[g] = groups[g]->lock;
        groups[g]->lock = recording[g];
    }
    tTarvel::tLockSet set;
    tStatus2 status;
    // The list order does not matter, because the set stores one flag per group id and lock()
    // walks the ids upwards. Entry 0 ends the list, so flags[0] stays 0.
    m.buildLockSet(set, {3, 1, 2, 0}, &status);
    EXPECT_EQ(set.flags[0], 0u);
    m.lock(set, &status);
    m.unlock(set, &status);
    // Building into a used set clears the old flags: the journal shows only group 2 taken in the
    // second round.
    m.buildLockSet(set, {2, 0, 1}, &status);  // up to the terminating 0
    m.lock(set, &status);
    m.unlock(set, &status);
    // No entry ends in " timed", so each lock was requested with kSyncWaitForever.
    EXPECT_EQ(journal, (std::vector<std::string>{"+1", "+2", "+3", "-3", "-2", "-1", "+2", "-2"}));
    EXPECT_EQ(status.getCode(), 0);
    // Group 4 does not exist, and the failure also drops the valid group 1, so a refused set locks
    // nothing.
    m.buildLockSet(set, {1, 4}, &status);
    EXPECT_EQ(status.getCode(), -50003);
    EXPECT_EQ(set.flags[1] + set.flags[2] + set.flags[3], 0u);
    // The recording locks are local to this test, while the map lives on until TearDown, so the
    // groups get their own locks back first.
    for (int g = 0; g < 3; ++g) groups[g]->lock = opened[g];
}

TEST_F(tTarvelMap, AnIncomingErrorChangesNothing) {
    tTarvel& m = build();
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    // Three kinds of write meet the failed status: a direct one, a shadowed one with force, and
    // the 16-bit port. None reaches the bus.
    m.AO_Direct_Data_t[0].writeRegister(1, &failed);
    m.AO_BankHwTimed_t[0].writeField(1, 1, &failed, true);
    m.DirectDataRegMap.SampleFifoDirectDataRegister.writeField(0, 1, &failed, false);
    EXPECT_EQ(m.AO_HwFifo_Status_Register.readField(1, &failed), 0xFFFFFFFFu);
    EXPECT_EQ(m.AO_HwFifo_Status_Register.readRegister(&failed), 0xFFFFFFFFu);
    EXPECT_EQ(m.AO_Order_Config_Data_Register.getField(0, &failed), 0xFFFFFFFFu);
    // The static read needs only an accessor and an offset, not a map, and follows the same rule
    // of answering all ones.
    EXPECT_EQ(tTarvel::tReg32IODirect32::read(&accessor_, 0x10, &failed), 0xFFFFFFFFu);
    // Id 200 would give -50003 on a good status; here the earlier error stays.
    m.markDirty(200, &failed);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(failed.getCode(), kIncomingError);
    // The forced write stopped before changing the shadow, so a later flush cannot send the
    // refused value.
    EXPECT_EQ(m.AO_BankHwTimed_t[0].shadow, 0u);
}

}  // namespace
}  // namespace qxtest
