// The analog-output map: its reset state, its three register arrays and their element offsets, its
// direct registers, typed setters and lock sets, against the access log of its 0xAC-byte window.
#include "regmap/tOutputBlockMapFixture.h"

#include <qx/dub/sync.h>

#include <string>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tAO;
using nQXKDX3100::nAO::tAO_DMA_Select_t;
using nQXKDX3100::nRegisterMap::tArrayGroup;

// The string handed to the base is the file name that the map's own error reports carry, as the
// lock tests below check. build() returns a reference to a map that the fixture keeps.
class tAOMap : public tBlockMapTest<tAO> {
protected:
    tAOMap() : tBlockMapTest("qxkdx3/tAO") {}
};

TEST_F(tAOMap, ConstructionMarksTheWritableShadowsAndTheirFirstFlushWritesTheResetValues) {
    // Both ends of a range count: 26 to 36, 39 to 42 and 44 to 46 give 11 + 4 + 3 = 18
    // identifiers, one for each of the 18 writes listed below. Missing are 37 and 47, which have
    // no shadow, and 38 and 43, which have one that reset does not mark.
    std::vector<std::uint32_t> dirty = range(26, 36);
    for (const auto& ids : {range(39, 42), range(44, 46)}) dirty.insert(dirty.end(), ids.begin(), ids.end());
    tAccessLog writes = {wr(0x48, 4, 0)};
    for (std::uint32_t i = 0; i < 8; ++i) writes.push_back(wr(0x4C + i, 1, 0));
    for (const tRegisterAccess a : {wr(0x54, 2, 0), wr(0x56, 2, 0), wr(0x5C, 4, 0), wr(0x60, 4, 0), wr(0x64, 4, 0),
                                    wr(0x68, 1, 0), wr(0x69, 1, 0), wr(0x6A, 2, 0x0100), wr(0x6C, 2, 0x1000)})
        writes.push_back(a);
    tAO& m = expectConstruction(dirty, writes);
    EXPECT_EQ(m.AO_DacShadow_t[0].getField(0, nullptr), 0u);
    EXPECT_EQ(tAO::kRegisterCount, 48u);
}

// Reset clears the read-only shadows, stores the serial registers and the two configuration words and
// only marks trigger select, the bank, DMA select and calibration.
TEST_F(tAOMap, ResetLoadsSomeRegistersAndMarksTheOthers) {
    // A register without a shadow hands this word back when its field is read; the board-services
    // tests see it together with code -50009.
    constexpr std::uint32_t kDirect = 0xDEADBEEF;
    std::vector<std::uint32_t> expected(8, 0);     // 0-7 read-back
    expected.insert(expected.end(), 18, kDirect);  // 8-25 direct data, order, control
    // A register that reset only marks still shows all ones in its own width, 32 bits here and 8
    // bits for the bank. A zero in such a place would mean that reset had overwritten the value.
    expected.push_back(0xFFFFFFFF);                // 26 trigger select
    expected.insert(expected.end(), 8, 0xFF);      // 27-34 bank
    // Position gives the identifier, starting at 35: the two 0xFF are 42 and 44, the configuration
    // words 45 and 46, and kDirect falls on 37 and 47. With 8 + 18 + 1 + 8 + 13 entries the list
    // covers all 48 registers.
    for (const std::uint32_t v : {0u, 0u, kDirect, 0u, 0u, 0u, 0u, 0xFFu, 0u, 0xFFu, 0x100u, 0x1000u, kDirect})
        expected.push_back(v);  // 35-47
    EXPECT_EQ(shadowsAfterASecondReset(), expected);
}

TEST_F(tAOMap, ArrayElementsTakeTheirOffsetsIdsAndGroups) {
    struct tElement {
        const char* name;
        nQXKDX3100::nRegisterMap::tRegister<true>* r;
        std::uint32_t id;
        std::uint32_t offset;
        std::uint32_t group;
        nQXKDX3100::nRegisterMap::tRegisterCore* first;
    };
    tAO& m = build();
    const tElement elements[] = {
        {"DacShadow 0", &m.AO_DacShadow_t[0], 0, 0x00, 1, &m.AO_DacShadow_t[0]},
        {"DacShadow 7", &m.AO_DacShadow_t[7], 7, 0x1C, 1, &m.AO_DacShadow_t[0]},
        {"Direct_Data 0", &m.AO_Direct_Data_t[0], 8, 0x00, 2, &m.AO_Direct_Data_t[0]},
        {"Direct_Data 8", &m.AO_Direct_Data_t[8], 16, 0x20, 2, &m.AO_Direct_Data_t[0]},
        {"Direct_Data 15", &m.AO_Direct_Data_t[15], 23, 0x3C, 2, &m.AO_Direct_Data_t[0]},
        {"Config_Bank 0", &m.AO_Config_Bank_t[0], 27, 0x4C, 3, &m.AO_Config_Bank_t[0]},
        {"Config_Bank 7", &m.AO_Config_Bank_t[7], 34, 0x53, 3, &m.AO_Config_Bank_t[0]},
    };
    for (const auto& e : elements) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(m.reg[e.id], e.r);
        ASSERT_NE(e.r->getArrayGroup(), nullptr);
        EXPECT_EQ(e.r->getArrayGroup()->id, e.group);
        EXPECT_EQ(e.r->getArrayGroup()->first, e.first);
    }
    EXPECT_EQ(m.AO_Config_Bank_t[5].getId(), 32u);
    EXPECT_EQ(m.AO_Config_Bank_t[5].getOffset(), 0x51u);
    EXPECT_EQ(m.AO_Trigger_Select_Register.getArrayGroup(), nullptr);

    file_.poke32(0x1C, 0xCAFE);
    // A row holds a name, an action, the status code expected afterwards, the bus accesses in
    // order and the action's return value, left out where the action returns 0. Some actions shift
    // several results into one number so that a single comparison covers them.
    run({
        {"a read-back element reads 32 bits at 4 x i",
         [](tAO& a, tStatus2* s) { return a.AO_DacShadow_t[7].readField(1, s); },
         0,
         {rd(0x1C, 4, 0xCAFE)},
         0xCAFE},
        {"a direct-data element writes at 4 x i",
         [](tAO& a, tStatus2* s) {
             a.AO_Direct_Data_t[15].writeField(1, 0xFFFF8000, s, false);
             a.AO_Direct_Data_t[2].writeRegister(5, s);
             return 0;
         },
         0,
         {wr(0x3C, 4, 0xFFFF8000), wr(0x08, 4, 5)}},
        {"a bank element flushes 8 bits at 0x4C + i and clears its own mark",
         [](tAO& a, tStatus2* s) {
             a.AO_Config_Bank_t[6].setRegister(0x80, s);
             // Element 6 has identifier 27 + 6 = 33. The mark is read before and after the flush,
             // so 0x100 means set, then clear; a flush that left the mark would give 0x101.
             const std::uint64_t marked = a.dirty[33];
             a.AO_Config_Bank_t[6].flush(s, false);
             return marked << 8 | a.dirty[33];
         },
         0,
         {wr(0x52, 1, 0x80)},
         0x100},
        {"a direct-data element has no shadow to flush",
         [](tAO& a, tStatus2* s) {
             a.AO_Direct_Data_t[0].flush(s, true);
             return a.AO_Direct_Data_t[0].isWritable();
         },
         -50012,
         {},
         1},
    });
}

TEST_F(tAOMap, FieldChecksAndDirectWrites) {
    answerReads(0x68, 0xA5, 1);
    run({
        {"a trigger source of 7 bits changes nothing",
         [](tAO& a, tStatus2* s) {
             // 64 needs seven bits and the field has six. The result joins the whole shadow and
             // the mark, so 0 shows that a refused value neither alters the register nor schedules
             // a write.
             a.AO_Trigger_Select_Register.setField(4, 64, s);
             return std::uint64_t{a.AO_Trigger_Select_Register.getField(0, nullptr)} << 8 |
                    a.dirty[tAO::kAO_Trigger_Select_Register];
         },
         -50005,
         {},
         0},
        {"trigger-select field 1 is a hole",
         [](tAO& a, tStatus2* s) { return a.AO_Trigger_Select_Register.getField(1, s); },
         -50003,
         {},
         0xFFFFFFFF},
        {"trigger-select field 8 is a hole",
         [](tAO& a, tStatus2* s) {
             a.AO_Trigger_Select_Register.setField(8, 0, s);
             return 0;
         },
         -50003,
         {}},
        {"the three trigger groups",
         [](tAO& a, tStatus2* s) {
             // The first two calls change only the shadow, and writeField then sends the merged
             // word once: 0x3F << 10 = 0xFC00, 1 << 17 = 0x20000 and 0x21 << 26 = 0x84000000 add
             // up to 0x8402FC00.
             a.AO_Trigger_Select_Register.setField(4, 0x3F, s);
             a.AO_Trigger_Select_Register.setField(6, 1, s);
             a.AO_Trigger_Select_Register.writeField(10, 0x21, s, false);
             return 0;
         },
         0,
         {wr(0x48, 4, 0x8402FC00)}},
        {"Config_Control takes one bit",
         [](tAO& a, tStatus2* s) {
             a.AO_Config_Control_Register.writeField(1, 1, s, false);
             return 0;
         },
         0,
         {wr(0x44, 4, 1)}},
        {"Config_Control refuses 2",
         [](tAO& a, tStatus2* s) {
             a.AO_Config_Control_Register.writeField(1, 2, s, false);
             return 0;
         },
         -50005,
         {}},
        {"Order_Config_Data takes four bits",
         [](tAO& a, tStatus2* s) {
             // 15 goes out and 16 is refused before it reaches the bus, so the log has one write
             // while the status ends with the error.
             a.AO_Order_Config_Data_Register.writeField(1, 15, s, false);
             a.AO_Order_Config_Data_Register.writeField(1, 16, s, false);
             return 0;
         },
         -50005,
         {wr(0x40, 4, 15)}},
        {"the FIFO flag's field takes twelve bits",
         [](tAO& a, tStatus2* s) {
             a.AO_ProgFIFO_Flag_Register.writeField(1, 0xFFF, s, false);
             return 0;
         },
         0,
         {wr(0x6E, 2, 0xFFF)}},
        {"and refuses 0x1000",
         [](tAO& a, tStatus2* s) {
             a.AO_ProgFIFO_Flag_Register.writeField(1, 0x1000, s, false);
             return 0;
         },
         -50005,
         {}},
        {"its field 0 takes sixteen bits",
         [](tAO& a, tStatus2* s) {
             a.AO_ProgFIFO_Flag_Register.writeField(0, 0xFFFF, s, false);
             a.AO_ProgFIFO_Flag_Register.writeField(0, 0x10000, s, false);
             return 0;
         },
         -50005,
         {wr(0x6E, 2, 0xFFFF)}},
        {"direct registers have field 0 and field 1 only",
         [](tAO& a, tStatus2* s) {
             a.AO_FIFO_Data_Register.writeField(2, 1, s, false);
             return 0;
         },
         -50003,
         {}},
        {"FIFO data and status share 0x58",
         [](tAO& a, tStatus2* s) {
             a.AO_FIFO_Data_Register.writeField(1, 0x7FFF, s, false);
             return a.AO_FIFO_Status_Register.readField(1, s);
         },
         0,
         {wr(0x58, 4, 0x7FFF), rd(0x58, 4, 0x7FFF)},
         0x7FFF},
        {"field 0 of a clean register, unchanged and unforced, writes nothing",
         [](tAO& a, tStatus2* s) {
             // 0x0100 and 0 are what the two registers hold after reset. An unforced writeField
             // that neither changes the shadow nor finds a mark skips the bus, so this row also
             // depends on the map having been flushed beforehand.
             a.AO_DAC_Config_Register.writeField(0, 0x0100, s, false);
             a.AO_Serial_Control_Register.writeField(0, 0, s, false);
             return 0;
         },
         0,
         {}},
        {"Serial_Status reads 8 bits at 0x68",
         [](tAO& a, tStatus2* s) { return a.AO_Serial_Status_Register.readField(6, s); },
         0,
         {rd(0x68, 1, 0xA5)},
         1},
        {"Serial_Status refreshed under an error holds 0xFF and reads nothing",
         [](tAO& a, tStatus2* s) {
             // The error sits in a status of its own, which leaves the row's status at 0. Under an
             // error, refresh fills the 8-bit shadow with ones instead of fetching the 0xA5 set up
             // above.
             tStatus2 failed;
             makeFailed(failed);
             a.AO_Serial_Status_Register.refresh(&failed);
             return a.AO_Serial_Status_Register.getField(0, s);
         },
         0,
         {},
         0xFF},
        {"a read-back element's setField changes its shadow only",
         [](tAO& a, tStatus2* s) {
             a.AO_DacShadow_t[3].setField(1, 0x1234, s);
             return std::uint64_t{a.AO_DacShadow_t[3].getField(0, s)} << 8 | a.dirty[3];
         },
         0,
         {},
         0x123400},
        {"markDirty of the last id",
         [](tAO& a, tStatus2* s) {
             a.markDirty(47, s);
             return a.dirty[47];
         },
         0,
         {},
         1},
        {"markDirty of id 48 marks nothing",
         [](tAO& a, tStatus2* s) {
             a.markDirty(48, s);
             return dirtyIds(a).size();
         },
         -50003,
         {},
         0},
        {"markDirty reduces the id to its low 25 bits",
         [](tAO& a, tStatus2* s) {
             // Bit 25 is cut off before the range check: 0x200001E & 0x1FFFFFF = 30. Comparing the
             // whole list shows that nothing else was marked.
             a.markDirty(0x2000000 | 30, s);
             return dirtyIds(a) == std::vector<std::uint32_t>{30};
         },
         0,
         {},
         1},
    });
}

// The typed setters drop the bits beyond their fields without a report.
TEST_F(tAOMap, TypedSetters) {
    run({
        {"DMA select 0x1F keeps bits 0-3 and stores 0xF",
         [](tAO& a, tStatus2* s) {
             // Storing and flushing 0x0A first fills bits 0 to 3 and clears the mark. The final
             // 0xFA01 then tells three things: 0x1F was cut to 0xF and placed in bits 4 to 7, the
             // low half survived, and the setter itself made the mark.
             a.AO_DMA_Select_Register.setRegister(0x0A, s);
             a.AO_DMA_Select_Register.flush(s, false);
             a.AO_DMA_Select_Register.setAO_DMA_Select(tAO_DMA_Select_t{0x1F}, s);
             return std::uint64_t{a.AO_DMA_Select_Register.getField(0, s)} << 8 | a.dirty[42];
         },
         0,
         {wr(0x68, 1, 0x0A)},
         0xFA01},
        {"DMA select with the code already stored leaves the register clean",
         [](tAO& a, tStatus2* s) {
             // 0x10 loses its only set bit in the cut to four bits, and the remaining 0 equals the
             // reset value, so no mark is made. The row needs a fresh state, as the one above
             // leaves 0xF in the field.
             a.AO_DMA_Select_Register.setAO_DMA_Select(tAO_DMA_Select_t{0x10}, s);
             return a.dirty[42];
         },
         0,
         {},
         0},
        {"RefGround with 2 clears bit 0 and keeps bits 1-7",
         [](tAO& a, tStatus2* s) {
             // Bit 1 is set as a witness: 2 & 1 = 0 clears bit 0 of 0x03, and the flush sends
             // 0x02.
             a.AO_Calibration_Register.writeField(0, 0x03, s, false);
             a.AO_Calibration_Register.setAO_RefGround(2, s);
             a.AO_Calibration_Register.flush(s, false);
             return 0;
         },
         0,
         {wr(0x69, 1, 0x03), wr(0x69, 1, 0x02)}},
        {"RefGround with 1",
         [](tAO& a, tStatus2* s) {
             a.AO_Calibration_Register.setAO_RefGround(1, s);
             return std::uint64_t{a.AO_Calibration_Register.getField(1, s)} << 8 | a.dirty[44];
         },
         0,
         {},
         0x101},
        {"setField of the DMA select checks the width",
         [](tAO& a, tStatus2* s) {
             // Unlike the typed setter, setField refuses a value that is too wide: 16 needs five
             // bits and the field has four. A caller who wants the error must come this way.
             a.AO_DMA_Select_Register.setField(2, 16, s);
             return a.dirty[42];
         },
         -50005,
         {},
         0},
    });
}

// A lock that records the order in which the map takes and releases it: +group for a take, -group for
// a release. One of them may refuse to be taken.
class tRecordingLock final : public iSync {
public:
    tRecordingLock(std::vector<int>& journal, int group, bool refuses)
        : journal_(journal), group_(group), refuses_(refuses) {}
    ~tRecordingLock() override = default;
    std::int32_t wait(std::uint32_t, std::int32_t*) override { return 0; }
    void reset(std::int32_t*) override {}
    void signal(std::int32_t*) override {}
    // The take is journalled before the answer, so a refused lock appears as +group without a
    // matching -group. 0 means not taken, 1 taken.
    std::int32_t lock(std::uint32_t timeout, std::int32_t*) override {
        EXPECT_EQ(timeout, kSyncWaitForever);
        journal_.push_back(group_);
        return refuses_ ? 0 : 1;
    }
    void unlock(std::int32_t*) override { journal_.push_back(-group_); }

private:
    std::vector<int>& journal_;
    int group_;
    bool refuses_;
};

class tAOLocks : public tAOMap {
protected:
    // Puts recording locks in place of the groups' own (group 0 of refusing: none refuses; a group in
    // missing keeps no lock) for one case, then gives the groups their locks back.
    std::vector<int> record(tAO& m, std::uint32_t refusing, std::uint32_t missing,
                            const std::function<void(tAO&)>& act) {
        std::vector<int> journal;
        tArrayGroup* groups[] = {m.AO_DacShadow_t[0].getArrayGroup(), m.AO_Direct_Data_t[0].getArrayGroup(),
                                 m.AO_Config_Bank_t[0].getArrayGroup()};
        std::vector<std::unique_ptr<tRecordingLock>> fakes;
        iSync* own[3];
        for (std::uint32_t g = 1; g <= 3; ++g) {
            own[g - 1] = groups[g - 1]->lock;
            fakes.push_back(std::make_unique<tRecordingLock>(journal, g, g == refusing));
            groups[g - 1]->lock = g == missing ? nullptr : fakes.back().get();
        }
        act(m);
        // The fakes die when this function returns, so the groups must have their own locks back
        // by then or the map would keep dangling pointers. For the same reason act has to release
        // within the call whatever it takes.
        for (std::uint32_t g = 0; g < 3; ++g) groups[g]->lock = own[g];
        return journal;
    }
};

TEST_F(tAOLocks, LockAscendsAndUnlockDescends) {
    struct tCase {
        const char* name;
        std::initializer_list<std::uint32_t> groups;
        std::uint32_t refusing;
        std::uint32_t missing;
        std::int32_t code;
        std::vector<int> journal;
    };
    // A journal lists takes, then releases. In {1, 2, 3, -2, -1} the attempt on 3 is recorded, but
    // only 1 and 2 were held, so only they are given back, in reverse. A group out of range is
    // found before the first take, hence the empty journals.
    const tCase cases[] = {
        {"groups 3 and 1", {3, 1, 0}, 0, 0, 0, {1, 3, -3, -1}},
        {"all three", {2, 3, 1}, 0, 0, 0, {1, 2, 3, -3, -2, -1}},
        {"group 2 alone", {2}, 0, 0, 0, {2, -2}},
        {"the list ends at 0", {1, 0, 2}, 0, 0, 0, {1, -1}},
        {"a group without a lock is reported and what the call took is given back", {1, 2, 3}, 0, 2, -52000, {1, -1}},
        {"a refused lock gives back what the call took, and unlock releases nothing then",
         {1, 2, 3},
         3,
         0,
         -50152,
         {1, 2, 3, -2, -1}},
        {"a refused first lock", {1, 3}, 1, 0, -50152, {1}},
        {"group 4 is refused and nothing is taken", {1, 4}, 0, 0, -50003, {}},
        {"group 0xFFFFFFFF", {0xFFFFFFFF}, 0, 0, -50003, {}},
    };
    tAO& m = build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        const std::vector<int> journal = record(m, c.refusing, c.missing, [&](tAO& a) {
            tAO::tLockSet set;
            a.makeLockSet(&set, c.groups, &status);
            a.lock(set, &status);
            // unlock runs after a failed lock as well. By then lock has given back what it took,
            // and a second release would show as extra negative entries.
            a.unlock(set, &status);
        });
        EXPECT_EQ(journal, c.journal);
        EXPECT_EQ(status.getCode(), c.code);
        if (c.code != 0) {
            EXPECT_STREQ(status.description->getFileName(), "qxkdx3/tAO");
            // The line number tells the causes apart: 115 for a group out of range, 120 for a
            // group without a lock, 110 for a refused take.
            EXPECT_EQ(status.description->getLineNumber(), c.code == -50003 ? 115u : c.code == -52000 ? 120u : 110u);
        }
    }
}

// Each group's lock is opened at construction; one the platform cannot make is reported, the group
// keeps no lock and the map, though whole, is not reset.
TEST_F(tAOLocks, ALockThatCannotBeOpenedIsReported) {
    const std::int64_t live = qxbench::liveAllocations();
    for (std::uint32_t failing = 1; failing <= 3; ++failing) {
        SCOPED_TRACE(failing);
        // The locks are made in group order, so failing the nth counted allocation leaves group n
        // without one. This holds only while build makes no other counted allocation before them.
        qxbench::failNthAllocation(failing);
        tStatus2 status;
        tAO& m = build(&status);
        qxbench::clearAllocationFaults();
        EXPECT_EQ(status.getCode(), -52000);
        EXPECT_STREQ(status.description->getFileName(), "qxkdx3/tAO");
        EXPECT_EQ(status.description->getLineNumber(), 120u);
        const tArrayGroup* groups[] = {m.AO_DacShadow_t[0].getArrayGroup(), m.AO_Direct_Data_t[0].getArrayGroup(),
                                       m.AO_Config_Bank_t[0].getArrayGroup()};
        for (std::uint32_t g = 1; g <= 3; ++g) EXPECT_EQ(groups[g - 1]->lock == nullptr, g == failing) << g;
        // A normal construction marks 18 registers, so an empty list shows that reset was skipped.
        EXPECT_EQ(dirtyIds(m), std::vector<std::uint32_t>{});
        EXPECT_EQ(m.OutTimer.accessor, &accessor_);
        // This destroys the map, so m must not be used afterwards. The status is cleared too, as a
        // report it still held could upset the count; a lock leaked by the failed construction
        // would show here.
        map_.reset();
        status.clear();
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
}

// The real locks: a taken group cannot be taken by another thread until it is released.
TEST_F(tAOLocks, TheGroupLocksExclude) {
    tAO& m = build();
    tStatus2 status;
    tAO::tLockSet set;
    m.makeLockSet(&set, {3}, &status);
    m.lock(set, &status);
    EXPECT_FALSE(lockIsFree(m.AO_Config_Bank_t[0].getArrayGroup()));
    EXPECT_TRUE(lockIsFree(m.AO_DacShadow_t[0].getArrayGroup()));
    m.unlock(set, &status);
    EXPECT_EQ(status.getCode(), 0);
}

}  // namespace
}  // namespace qxtest
