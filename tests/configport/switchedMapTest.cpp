// The switched bridge register map over BAR 0 offsets: its state after construction, the strobes
// of the command word and of the read agents' mutexes, the 16-bit page table, the direct data
// register, the array groups and reset.
#include "support/tBenchTest.h"
#include "support/tRegisterAccess.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tSwitchedDrevokBimRegMap.gen.h"

#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using tMap = nQXKDX3100::tSwitchedDrevokBimRegMap;

// The constructor leaves map_ null, so a test must call build() before it uses a register. That
// lets a test start the access log or poke the bridge before the map exists.
class tSwitchedMapTest : public tBenchTest {
protected:
    static constexpr std::size_t kWindow = tMap::kWindowSize;
    tSwitchedMapTest() : bar_(0x1000, "switched bridge registers"), accessor_(bar_.base(), kWindow, 0, nullptr) {}

    // The returned reference holds until the next build(), which replaces the map.
    tMap& build(tStatus2* status = nullptr) {
        map_ = std::make_unique<tMap>(&accessor_, status);
        return *map_;
    }
    // Taking the log also stops it, so a test that checks accesses twice starts the log again in
    // between.
    tAccessLog takeLog() { return accessesIn(qxbench::stopAccessLog(), bar_.base(), kWindow); }

    // Declaration order matters: accessor_ is initialized from bar_.base(), and map_ keeps using
    // accessor_, so the map has to be destroyed first.
    qxbench::tRegisterFile bar_;
    nQXKDX3100::tDrevokKDX3BusAccessor accessor_;
    std::unique_ptr<tMap> map_;
};

TEST_F(tSwitchedMapTest, AfterConstructionEveryWritableRegisterIsDirtyWithShadow0) {
    // A nonzero register value shows that the shadow of 0 does not come from the bridge:
    // construction reads nothing, and the flush at the end overwrites this value with 0.
    bar_.poke32(0x688, 0x12345678);
    qxbench::startAccessLog();
    tStatus2 status;
    tMap& m = build(&status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(takeLog(), tAccessLog{});
    std::uint32_t writable = 0;
    for (std::uint32_t id = 0; id < tMap::kRegisterCount; ++id) {
        SCOPED_TRACE(id);
        ASSERT_NE(m.reg[id], nullptr);
        // The data register is accessed directly, so it is expected clean even though it can be
        // written.
        const bool shadowedWritable = m.reg[id]->isWritable() && id != tMap::kConfigDataReg;
        EXPECT_EQ(m.dirty[id], shadowedWritable ? 1 : 0);
        writable += shadowedWritable;
        if (id != tMap::kConfigDataReg) {
            EXPECT_EQ(m.reg[id]->getField(0, &status), 0u);
        }
    }
    // Six single registers, 16 page table entries, 4 mutexes and 4 read agent addresses make 30.
    EXPECT_EQ(writable, 1u + 1 + 1 + 1 + 1 + 1 + 16 + 4 + 4);
    qxbench::startAccessLog();
    m.ConfigControlReg.flush(&status, false);
    EXPECT_EQ(takeLog(), (tAccessLog{W(0x688, 0)}));
}

TEST_F(tSwitchedMapTest, CommandAndReleaseBitsAreStrobes) {
    tStatus2 status;
    tMap& m = build(&status);
    // The three fields share one word: 4 from bit 24 up is 0x04000000, 3 from bit 8 up is 0x300,
    // and the strobe is bit 0, together 0x04000301.
    m.ConfigControlReg.setField(10, 4, &status);
    m.ConfigControlReg.setField(5, 3, &status);
    m.ConfigControlReg.setField(1, 1, &status);
    qxbench::startAccessLog();
    m.ConfigControlReg.flush(&status, false);
    m.ReadAgentMutexRegType[2].writeField(2, 1, &status, false);
    // Set in the shadow only, after the mutex write, so the log holds 2 for this register and the
    // bit still reads 1 below.
    m.ReadAgentMutexRegType[2].setField(1, 1, &status);
    // Entries are 16 bits wide, so entry 15 lies 30 bytes after entry 0, at 0x63E. Field 2 starts
    // at bit 4, which turns 0xA into 0xA0.
    m.PageTable[15].writeField(2, 0xA, &status, false);
    m.ReadAgentAddressRegType[1].writeField(2, 0xF, &status, false);
    EXPECT_EQ(takeLog(), (tAccessLog{W(0x688, 0x04000301), W(0x760, 2), wr(0x63E, 2, 0xA0), W(0x754, 0xF0000000)}));
    // The flush clears a strobe in the shadow, so a later flush for another field does not issue
    // the command again. Ordinary fields such as field 10 keep their value.
    EXPECT_EQ(m.ConfigControlReg.getField(1, &status), 0u);
    EXPECT_EQ(m.ConfigControlReg.getField(2, &status), 0u);
    EXPECT_EQ(m.ConfigControlReg.getField(10, &status), 4u);
    EXPECT_EQ(m.ReadAgentMutexRegType[2].getField(2, &status), 0u);
    EXPECT_EQ(m.ReadAgentMutexRegType[2].getField(1, &status), 1u);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tSwitchedMapTest, TheDataRegisterIsDirectAndHasOneField) {
    tStatus2 status;
    tMap& m = build(&status);
    bar_.poke32(0x68C, 0xCAFEF00D);
    qxbench::startAccessLog();
    EXPECT_EQ(m.ConfigDataReg.readField(1, &status), 0xCAFEF00Du);
    // The value reaches the bus at once, with no separate flush.
    m.ConfigDataReg.writeField(0, 0x01020304, &status, false);
    EXPECT_EQ(takeLog(), (tAccessLog{R(0x68C, 0xCAFEF00D), W(0x68C, 0x01020304)}));
    qxbench::startAccessLog();
    // A field number the register does not have is refused with -50003 before any bus access.
    m.ConfigDataReg.readField(2, &status);
    EXPECT_EQ(status.getCode(), -50003);
    EXPECT_EQ(takeLog(), tAccessLog{});
}

TEST_F(tSwitchedMapTest, ElementsBelongToTheGroupsOfTheirArrays) {
    tMap& m = build();
    struct tCase {
        nQXKDX3100::nRegisterMap::tRegister<true>* reg;
        // 0 stands for a null group pointer, not for a group whose id is 0.
        std::uint32_t group;  // 0: none
    };
    const tCase cases[] = {
        {&m.ReadAgentMutexRegType[0], 1},
        {&m.ReadAgentAddressRegType[2], 2},
        {&m.ReadAgentDataRegType[3], 3},
        {&m.PageTable[15], 4},
        {&m.SetupReg, 0},
        {&m.ConfigControlReg, 0},
    };
    for (const tCase& c : cases) {
        nQXKDX3100::nRegisterMap::tArrayGroup* group = c.reg->getArrayGroup();
        if (c.group == 0) {
            EXPECT_EQ(group, nullptr);
        } else {
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->id, c.group);
        }
    }
    // Ids follow the register table: the page table starts at 9, and the last read agent address
    // and data registers are 33 and 37.
    EXPECT_EQ(m.reg[9], &m.PageTable[0]);
    EXPECT_EQ(m.reg[26], &m.ReadAgentMutexRegType[0]);
    EXPECT_EQ(m.reg[33], &m.ReadAgentAddressRegType[3]);
    EXPECT_EQ(m.reg[37], &m.ReadAgentDataRegType[3]);
}

// Reset only marks the writable registers; read-only shadows become 0.
TEST_F(tSwitchedMapTest, ResetKeepsWritableShadowsAndClearsReadOnlyOnes) {
    tStatus2 status;
    tMap& m = build(&status);
    bar_.poke32(0x600, 0x00030201);
    bar_.poke32(0x748, 0xDDDDDDDD);
    m.CapabilitiesReg.refresh(&status);
    m.ReadAgentDataRegType[0].refresh(&status);
    m.SetupReg.setField(5, 0x1F, &status);
    // Registers start out dirty, so this flush is needed for the dirty mark after reset to prove
    // anything.
    m.SetupReg.flush(&status, false);
    EXPECT_EQ(m.CapabilitiesReg.getField(3, &status), 3u);
    EXPECT_EQ(m.dirty[tMap::kSetupReg], 0);
    m.reset(&status);
    EXPECT_EQ(m.CapabilitiesReg.getField(0, &status), 0u);
    EXPECT_EQ(m.ReadAgentDataRegType[0].getField(0, &status), 0u);
    // The value survives and is marked dirty, so the next flush sends 0x1F to the bridge again.
    EXPECT_EQ(m.SetupReg.getField(5, &status), 0x1Fu);
    EXPECT_EQ(m.dirty[tMap::kSetupReg], 1);
    EXPECT_EQ(status.getCode(), 0);
}

}  // namespace
}  // namespace qxtest
