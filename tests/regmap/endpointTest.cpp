// The endpoint map over a register file standing for the KDX3's endpoint window: its reset state and
// first flush, the self-clearing bits, the arrays and their groups, the access-table entries, the MSI
// sequence of the status-push interrupt resolver, and refresh under a failed status.
#include "regmap/tBlockMapFixture.h"

#include "qxkdx3/tKdxEndpointRegMap.gen.h"

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tKdxEndpointRegMap;
using tArrayGroup = nQXKDX3100::nRegisterMap::tArrayGroup;

// The register table: a scalar is a row with one element.
struct tRow {
    std::uint32_t firstId;
    std::uint32_t count;
    std::uint32_t offset;
    std::uint32_t stride;
    bool writable;
    bool readable;
    std::uint32_t group;  // 0: no array
};
constexpr tRow kRows[] = {
    {0, 1, 0x2200, 0, false, true, 0},    {1, 1, 0x2204, 0, true, true, 0},  {2, 1, 0x2208, 0, true, true, 0},
    {3, 1, 0x2000, 0, false, true, 0},    {4, 1, 0x2004, 0, true, true, 0},  {5, 1, 0x2008, 0, true, true, 0},
    {6, 1, 0x200C, 0, true, true, 0},     {7, 16, 0x2080, 4, true, true, 1}, {23, 16, 0x2100, 4, false, true, 2},
    {39, 128, 0x2400, 4, true, false, 3},
};

class tEndpointMap : public tBlockWindowTest {
protected:
    static constexpr std::uint32_t kWindow = tKdxEndpointRegMap::kWindowSize;
    tEndpointMap() : tBlockWindowTest(kWindow, tKdxEndpointRegMap::kFlushOffset) {}

    static void settle(tKdxEndpointRegMap& m) { flushEveryWritable(m); }
};

// A new map has written and read nothing and holds 0 everywhere; every writable register is dirty, so
// the first flush round writes 0 to each of them in identifier order and a second round writes nothing.
TEST_F(tEndpointMap, ResetMarksEveryWritableRegisterAndTheFirstFlushWritesIt) {
    for (std::uint32_t offset = 0x2000; offset < 0x2600; offset += 4) file_.poke32(offset, 0xA5A5A5A5);
    tStatus2 status;
    startLog();
    tKdxEndpointRegMap map(&accessor_, &status);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(status.getCode(), 0);

    tAccessLog firstRound;
    std::uint32_t id = 0;
    for (const tRow& row : kRows) {
        for (std::uint32_t i = 0; i < row.count; ++i, ++id) {
            SCOPED_TRACE(id);
            ASSERT_NE(map.reg[id], nullptr);
            EXPECT_EQ(map.reg[id]->getField(0, nullptr), 0u);
            EXPECT_EQ(map.dirty[id], row.writable ? 1 : 0);
            if (row.writable) firstRound.push_back(wr(row.offset + row.stride * i, 4, 0));
        }
    }
    ASSERT_EQ(id, tKdxEndpointRegMap::kRegisterCount);
    EXPECT_EQ(id, 167u);
    startLog();
    settle(map);
    EXPECT_EQ(log(), firstRound);
    startLog();
    settle(map);
    EXPECT_EQ(log(), tAccessLog{});
}

// Each identifier reaches its own offset, as a 32-bit write or read; arrays carry their group records.
TEST_F(tEndpointMap, EveryIdentifierReachesItsOffsetAndArraysTheirGroups) {
    tKdxEndpointRegMap map(&accessor_, nullptr);
    std::uint32_t id = 0;
    tArrayGroup* previous = nullptr;
    for (const tRow& row : kRows) {
        tArrayGroup* group = map.reg[row.firstId]->getArrayGroup();
        if (row.group != 0) {
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->id, row.group);
            EXPECT_EQ(group->first, map.reg[row.firstId]);
            EXPECT_NE(group->lock, nullptr);
            if (previous != nullptr) {
                EXPECT_EQ(group - previous, 1);  // the records lie in group order
            }
            previous = group;
        }
        for (std::uint32_t i = 0; i < row.count; ++i, ++id) {
            SCOPED_TRACE(id);
            auto* r = map.reg[id];
            const std::uint32_t offset = row.offset + row.stride * i;
            EXPECT_EQ(r->isWritable(), row.writable);
            EXPECT_EQ(r->isReadable(), row.readable);
            EXPECT_EQ(r->getArrayGroup(), group);
            tStatus2 status;
            startLog();
            tAccessLog expected;
            if (row.writable) {
                r->setField(0, 0x80000000u | id, &status);
                r->flush(&status, false);
                expected.push_back(wr(offset, 4, 0x80000000u | id));
            }
            if (row.readable) {
                file_.poke32(offset, 0x1000 + id);
                r->refresh(&status);
                expected.push_back(rd(offset, 4, 0x1000 + id));
                EXPECT_EQ(r->getField(0, &status), 0x1000 + id);
            }
            EXPECT_EQ(log(), expected);
            EXPECT_EQ(status.getCode(), 0);
        }
    }
    EXPECT_EQ(map.StatusPushGroupControlStatus[15].getId(), 22u);
    EXPECT_EQ(map.StatusPushGroupControlStatus[15].getOffset(), 0x20BCu);
    EXPECT_EQ(map.StatusPushAccessTable[127].getId(), 166u);
    EXPECT_EQ(map.StatusPushAccessTable[127].getOffset(), 0x25FCu);
}

// The control registers' enable and disable bits (and the group holder's bit) are strobes: written
// once, then read 0 in the shadow; the other bits stay.
TEST_F(tEndpointMap, StrobeBitsClearAfterEveryFlush) {
    struct tCase {
        const char* name;
        std::uint32_t id;
        std::uint32_t field;
        std::uint32_t value;
        std::uint32_t offset;
        std::uint32_t written;
        std::uint32_t after;
    };
    const tCase cases[] = {
        {"MSI enable", 1, 1, 1, 0x2204, 0x1, 0},
        {"MSI disable", 1, 2, 1, 0x2204, 0x2, 0},
        {"MSI, other bits stay", 1, 0, 0xFFFFFFFF, 0x2204, 0xFFFFFFFF, 0xFFFFFFFC},
        {"push enable", 4, 1, 1, 0x2004, 0x1, 0},
        {"push disable", 4, 2, 1, 0x2004, 0x2, 0},
        {"push, other bits stay", 4, 0, 0xFFFFFFFF, 0x2004, 0xFFFFFFFF, 0xFFFFFFFC},
        {"group 0 enable", 7, 1, 1, 0x2080, 0x1, 0},
        {"group 5 disable", 12, 2, 1, 0x2094, 0x2, 0},
        {"group 15 holder bit", 22, 3, 1, 0x20BC, 0x4, 0},
        {"group, other bits stay", 9, 0, 0xFFFFFFFF, 0x2088, 0xFFFFFFFF, 0xFFFFFFF8},
        {"no strobe in the base address", 2, 0, 0xFFFFFFFF, 0x2208, 0xFFFFFFFF, 0xFFFFFFFF},
        {"nor in the table address", 5, 1, 0xFFFFFFFF, 0x2008, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tKdxEndpointRegMap map(&accessor_, nullptr);
        settle(map);
        auto* r = map.reg[c.id];
        tStatus2 status;
        startLog();
        r->setField(c.field, c.value, &status);
        r->flush(&status, true);
        EXPECT_EQ(r->getField(0, &status), c.after);
        EXPECT_EQ(map.dirty[c.id], 0);
        // Setting the strobe again changes the shadow again, so it is dirty again.
        r->setField(c.field, c.value, &status);
        EXPECT_EQ(map.dirty[c.id], c.after == c.written ? 0 : 1);
        r->flush(&status, false);
        tAccessLog expected{wr(c.offset, 4, c.written)};
        if (c.after != c.written) expected.push_back(wr(c.offset, 4, c.written));
        EXPECT_EQ(log(), expected);
        EXPECT_EQ(status.getCode(), 0);
    }
}

// A new map, pushing enabled: field 1 set and forced out writes 0x1, and the shadow reads 0 again.
TEST_F(tEndpointMap, EnablingStatusPushWritesOneAndTheShadowReadsZeroAgain) {
    tKdxEndpointRegMap map(&accessor_, nullptr);
    tStatus2 status;
    startLog();
    map.StatusPushControlStatusReg.setField(1, 1, &status);
    map.StatusPushControlStatusReg.flush(&status, true);
    EXPECT_EQ(map.StatusPushControlStatusReg.getField(1, &status), 0u);
    map.StatusPushControlStatusReg.setField(1, 1, &status);
    EXPECT_EQ(map.dirty[tKdxEndpointRegMap::kStatusPushControlStatusReg], 1);
    EXPECT_EQ(log(), tAccessLog{wr(0x2004, 4, 0x1)});
    EXPECT_EQ(status.getCode(), 0);
}

// The resolver's sequences: base address 0, then MSI enabled, then the accessor's flush; at the end
// MSI disabled. Each MSI write carries only its strobe.
TEST_F(tEndpointMap, MsiSequencesOfTheInterruptResolver) {
    tKdxEndpointRegMap map(&accessor_, nullptr);
    tStatus2 status;
    startLog();
    map.MSI_BaseAddressReg.setMSI_BaseAddress(0, &status);
    map.MSI_BaseAddressReg.flush(&status, false);
    map.MSI_ControlStatusReg.setField(1, 1, &status);
    map.MSI_ControlStatusReg.flush(&status, true);
    accessor_.flush();
    map.MSI_ControlStatusReg.setField(2, 1, &status);
    map.MSI_ControlStatusReg.flush(&status, true);
    accessor_.flush();
    EXPECT_EQ(log(), (tAccessLog{wr(0x2208, 4, 0), wr(0x2204, 4, 0x1), rd(0x2200, 4, 0), wr(0x2204, 4, 0x2),
                                 rd(0x2200, 4, 0)}));
    EXPECT_EQ(status.getCode(), 0);

    // The typed setter stores bits 0 to 7 only and marks the register only when they change.
    map.MSI_BaseAddressReg.setMSI_BaseAddress(0x1AB, &status);
    EXPECT_EQ(map.MSI_BaseAddressReg.getField(0, &status), 0xABu);
    EXPECT_EQ(map.dirty[tKdxEndpointRegMap::kMSI_BaseAddressReg], 1);
    map.MSI_BaseAddressReg.flush(&status, false);
    map.MSI_BaseAddressReg.setMSI_BaseAddress(0xAB, &status);
    EXPECT_EQ(map.dirty[tKdxEndpointRegMap::kMSI_BaseAddressReg], 0);
    EXPECT_EQ(status.getCode(), 0);
}

// Access-table entries: a register address in bits 0 to 17, a kind in bits 30 and 31, no field 2;
// write-only, so reads answer from the shadow.
TEST_F(tEndpointMap, AccessTableEntries) {
    tKdxEndpointRegMap map(&accessor_, nullptr);
    settle(map);
    auto& entry = map.StatusPushAccessTable[9];
    struct tCase {
        const char* name;
        std::uint32_t field;
        std::uint32_t value;
        std::int32_t code;
    };
    const tCase refused[] = {
        {"field 2 does not exist", 2, 0, -50003},
        {"field 4 lies above the highest", 4, 0, -50003},
        {"an address of 18 bits", 1, 0x40000, -50005},
        {"a kind above 3", 3, 4, -50005},
    };
    startLog();
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        entry.setField(c.field, c.value, &status);
        EXPECT_EQ(status.getCode(), c.code);
        EXPECT_EQ(entry.getField(0, nullptr), 0u);
        EXPECT_EQ(map.dirty[48], 0);
    }
    tStatus2 status;
    EXPECT_EQ(entry.getField(2, &status), 0xFFFFFFFFu);
    EXPECT_EQ(status.getCode(), -50003);

    tStatus2 fresh;
    entry.setField(1, 0x3FFFF, &fresh);
    entry.setField(3, 3, &fresh);
    EXPECT_EQ(entry.readField(1, &fresh), 0x3FFFFu);
    EXPECT_EQ(entry.readField(3, &fresh), 3u);
    EXPECT_EQ(entry.readField(0, &fresh), 0xC003FFFFu);
    entry.flush(&fresh, false);
    EXPECT_EQ(fresh.getCode(), 0);
    entry.refresh(&fresh);
    EXPECT_EQ(fresh.getCode(), -50009);
    EXPECT_EQ(log(), tAccessLog{wr(0x2424, 4, 0xC003FFFF)});

    // Bits 18 to 29 are reached through the whole register only.
    EXPECT_EQ(tKdxEndpointRegMap::tStatusPushAccessTable::maskFor(2, nullptr), 0u);
    EXPECT_EQ(tKdxEndpointRegMap::tStatusPushAccessTable::offsetFor(3, nullptr), 30u);
    EXPECT_EQ(tKdxEndpointRegMap::tStatusPushAccessTable::maskFor(3, nullptr), 0xC0000000u);
}

// Read-only registers: setField changes the shadow only, flush and writeField are refused; a refresh
// entered with a failed status leaves all ones, so the capabilities then read 255 groups of 255.
TEST_F(tEndpointMap, ReadOnlyRegistersAndRefreshUnderAFailedStatus) {
    tKdxEndpointRegMap map(&accessor_, nullptr);
    file_.poke32(0x2000, 0x0B08);
    tStatus2 status;
    startLog();
    EXPECT_EQ(map.StatusPushCapabilitiesReg.readField(2, &status), 11u);
    EXPECT_EQ(map.StatusPushCapabilitiesReg.getField(1, &status), 8u);
    map.StatusPushGroupCount[4].setField(1, 0x33, &status);
    EXPECT_EQ(map.StatusPushGroupCount[4].getField(0, &status), 0x33u);
    EXPECT_EQ(map.dirty[27], 0);
    EXPECT_EQ(status.getCode(), 0);
    map.StatusPushGroupCount[4].flush(&status, true);
    EXPECT_EQ(status.getCode(), -50012);
    tStatus2 other;
    map.MSI_CapabilitiesReg.writeField(1, 1, &other, true);
    EXPECT_EQ(other.getCode(), -50012);
    EXPECT_EQ(log(), tAccessLog{rd(0x2000, 4, 0x0B08)});

    tStatus2 failed;
    makeFailed(failed);
    startLog();
    for (auto* r : map.reg) {
        if (r->isReadable()) r->refresh(&failed);
    }
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(map.StatusPushCapabilitiesReg.getField(1, nullptr), 255u);
    EXPECT_EQ(map.StatusPushCapabilitiesReg.getField(2, nullptr), 255u);
    for (std::uint32_t id : {0u, 3u, 23u, 38u}) EXPECT_EQ(map.reg[id]->getField(0, nullptr), 0xFFFFFFFFu) << id;
    // A writable register keeps its shadow, so that a later flush does not write all ones.
    EXPECT_EQ(map.MSI_ControlStatusReg.getField(0, nullptr), 0u);
}

// Every class's field table ends at its highest field: that one has its mask, one above reports -50003.
TEST_F(tEndpointMap, FieldTablesEndAtTheHighestField) {
    using M = tKdxEndpointRegMap;
    struct tCase {
        const char* name;
        std::uint32_t (*maskFor)(std::uint32_t, tStatus2*);
        std::uint32_t highest;
        std::uint32_t mask;
    };
    const tCase cases[] = {
        {"MSI capabilities", &M::tMSI_CapabilitiesReg::maskFor, 2, 0xFF00},
        {"MSI control", &M::tMSI_ControlStatusReg::maskFor, 2, 0x2},
        {"MSI base address", &M::tMSI_BaseAddressReg::maskFor, 1, 0xFF},
        {"push capabilities", &M::tStatusPushCapabilitiesReg::maskFor, 2, 0xFF00},
        {"push control", &M::tStatusPushControlStatusReg::maskFor, 2, 0x2},
        {"table address", &M::tStatusPushTableAddressReg::maskFor, 1, 0xFFFFFFFF},
        {"table upper address", &M::tStatusPushTableUpperAddressReg::maskFor, 1, 0xFFFFFFFF},
        {"group control", &M::tStatusPushGroupControlStatus::maskFor, 3, 0x4},
        {"group count", &M::tStatusPushGroupCount::maskFor, 1, 0xFF},
        {"access table", &M::tStatusPushAccessTable::maskFor, 3, 0xC0000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        EXPECT_EQ(c.maskFor(0, &status), 0xFFFFFFFFu);
        EXPECT_EQ(c.maskFor(c.highest, &status), c.mask);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(c.maskFor(c.highest + 1, &status), 0xFFFFFFFFu);
        EXPECT_EQ(status.getCode(), -50003);
    }
}

TEST_F(tEndpointMap, MarkDirtyAcceptsIdentifiersUpTo166) {
    tKdxEndpointRegMap map(&accessor_, nullptr);
    expectMarkDirtyBounds(map, 167, "qxkdx3/tKdxEndpointRegMap");
}

// Lock sets over the three arrays: the flagged locks are taken and released; a group the map does not
// have is refused and leaves the set empty.
TEST_F(tEndpointMap, LockSetsTakeTheThreeArrayLocks) {
    tKdxEndpointRegMap map(&accessor_, nullptr);
    const tArrayGroup* control = map.StatusPushGroupControlStatus[0].getArrayGroup();
    const tArrayGroup* counts = map.StatusPushGroupCount[0].getArrayGroup();
    const tArrayGroup* table = map.StatusPushAccessTable[0].getArrayGroup();
    tKdxEndpointRegMap::tLockSet set;
    tStatus2 status;
    map.makeLockSet(&set, {3, 1}, &status);
    map.lock(set, &status);
    EXPECT_FALSE(lockIsFree(control));
    EXPECT_TRUE(lockIsFree(counts));
    EXPECT_FALSE(lockIsFree(table));
    map.unlock(set, &status);
    EXPECT_TRUE(lockIsFree(control));
    EXPECT_TRUE(lockIsFree(table));
    EXPECT_EQ(status.getCode(), 0);

    tStatus2 refused;
    map.makeLockSet(&set, {2, 4}, &refused);
    expectReportFrom(refused, -50003, "qxkdx3/tKdxEndpointRegMap");
    for (const std::uint32_t flag : set.flags) EXPECT_EQ(flag, 0u);
}

// A group lock the platform cannot make is reported; the map is whole but not reset, and a lock set
// naming that group is refused with the same code, holding none of its locks.
TEST_F(tEndpointMap, ALockThatCannotBeOpenedIsReported) {
    const std::int64_t live = qxbench::liveAllocations();
    {
        qxbench::failNthAllocation(2);
        tStatus2 status;
        tKdxEndpointRegMap map(&accessor_, &status);
        qxbench::clearAllocationFaults();
        expectReportFrom(status, -52000, "qxkdx3/tKdxEndpointRegMap");
        EXPECT_EQ(map.StatusPushGroupCount[0].getArrayGroup()->lock, nullptr);
        EXPECT_EQ(dirtyIds(map), std::vector<std::uint32_t>{});
        tKdxEndpointRegMap::tLockSet set;
        tStatus2 local;
        map.makeLockSet(&set, {1, 2, 3}, &local);
        map.lock(set, &local);
        expectReportFrom(local, -52000, "qxkdx3/tKdxEndpointRegMap");
        EXPECT_TRUE(lockIsFree(map.StatusPushGroupControlStatus[0].getArrayGroup()));
        EXPECT_TRUE(lockIsFree(map.StatusPushAccessTable[0].getArrayGroup()));
        tStatus2 others;
        map.makeLockSet(&set, {1, 3}, &others);
        map.lock(set, &others);
        EXPECT_FALSE(lockIsFree(map.StatusPushGroupControlStatus[0].getArrayGroup()));
        EXPECT_FALSE(lockIsFree(map.StatusPushAccessTable[0].getArrayGroup()));
        map.unlock(set, &others);
        EXPECT_TRUE(lockIsFree(map.StatusPushAccessTable[0].getArrayGroup()));
        EXPECT_EQ(others.getCode(), 0);
    }
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

}  // namespace
}  // namespace qxtest
