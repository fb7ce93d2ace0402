// The trigger map over a register file standing for the KDX3's trigger window: reset state and first
// flush, what a second reset stores and what it only marks, the offset table against the register
// objects, lookups by key, the array groups (numbered out of identifier order) and their locks, the
// strobe of the analog trigger control, the two offsets shared by a written and a read register, and
// the PFI line 10 direction accessor.
#include "regmap/tBlockMapFixture.h"

#include "qxkdx3/tTriggers.gen.h"

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tTriggers;
using tArrayGroup = nQXKDX3100::nRegisterMap::tArrayGroup;
using tPinDir = nQXKDX3100::nTriggers::tTrig_PFI_i_Pin_Dir_t;

// What reset does to a register: store its reset value and mark it (kStore), only mark it (kMark), or
// clear a read-only shadow without a mark (kClear).
enum tReset { kStore, kMark, kClear };

// The register table: a scalar is a row with one element; arrays have stride 1.
struct tRow {
    std::uint32_t firstId;
    std::uint32_t count;
    std::uint32_t offset;
    std::uint8_t width;  // bytes
    tReset reset;
    std::uint32_t value;  // after construction and reset
    std::uint32_t group;  // 0: no array
};
constexpr tRow kRows[] = {
    {0, 24, 0x88, 1, kStore, 0, 2}, {24, 1, 0xA0, 2, kStore, 0, 0},  {25, 1, 0xA2, 2, kMark, 0, 0},
    {26, 1, 0xA4, 2, kStore, 0, 0}, {27, 1, 0xA6, 2, kMark, 0, 0},   {28, 8, 0xA8, 1, kStore, 0, 6},
    {36, 1, 0xB0, 2, kMark, 0, 0},  {37, 1, 0xB2, 2, kMark, 0, 0},   {38, 1, 0xB4, 2, kMark, 0, 0},
    {39, 1, 0xB6, 2, kMark, 0, 0},  {40, 1, 0xB8, 2, kMark, 0, 0},   {41, 16, 0xBA, 1, kStore, 0, 1},
    {57, 1, 0xCA, 2, kMark, 0, 0},  {58, 1, 0xCC, 2, kMark, 0, 0},   {59, 1, 0xCE, 1, kMark, 0, 0},
    {60, 8, 0xCF, 1, kStore, 0, 3}, {68, 1, 0xD7, 1, kStore, 0, 0},  {69, 1, 0xD8, 2, kStore, 0x0D10, 0},
    {70, 1, 0xDA, 2, kMark, 0, 0},  {71, 1, 0xDC, 4, kMark, 0, 0},   {72, 1, 0xDC, 2, kClear, 0, 0},
    {73, 1, 0xE0, 2, kClear, 0, 0}, {74, 1, 0xE0, 2, kStore, 0, 0},  {75, 1, 0xE2, 2, kMark, 0, 0},
    {76, 1, 0xE4, 4, kMark, 0, 0},  {77, 8, 0xE8, 1, kStore, 0, 4},  {85, 8, 0xF0, 1, kStore, 0, 5},
    {93, 1, 0xF8, 2, kMark, 0, 0},  {94, 1, 0xFA, 2, kMark, 0, 0},   {95, 1, 0xFC, 2, kMark, 0, 0},
    {96, 1, 0xFE, 2, kMark, 0, 0},  {97, 1, 0x100, 2, kMark, 0, 0},  {98, 1, 0x102, 2, kMark, 0, 0},
    {99, 1, 0x104, 2, kMark, 0, 0}, {100, 1, 0x106, 1, kMark, 0, 0},
};

// Calls f(id, row, element index) for every identifier in order.
template <class tF> void forEachId(tF f) {
    for (const tRow& row : kRows)
        for (std::uint32_t i = 0; i < row.count; ++i) f(row.firstId + i, row, i);
}

class tTriggersMap : public tBlockWindowTest {
protected:
    static constexpr std::uint32_t kWindow = tTriggers::kWindowSize;
    tTriggersMap() : tBlockWindowTest(kWindow, tTriggers::kFlushOffset) {}

    static void settle(tTriggers& m) { flushEveryWritable(m); }
};

// A new map has touched nothing; every shadow is 0 but tCYA_Register's 0x0D10; the 99 writable
// registers are dirty, so the first flush round writes each once and a second round nothing.
TEST_F(tTriggersMap, ResetStateAndTheFirstFlush) {
    for (std::uint32_t offset = 0x88; offset < kWindow; ++offset) file_.poke(offset, 1, 0x5A);
    tStatus2 status;
    startLog();
    tTriggers map(&accessor_, &status);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(status.getCode(), 0);

    tAccessLog firstRound;
    std::uint32_t count = 0;
    std::uint32_t dirty = 0;
    forEachId([&](std::uint32_t id, const tRow& row, std::uint32_t i) {
        SCOPED_TRACE(id);
        ++count;
        ASSERT_NE(map.reg[id], nullptr);
        EXPECT_EQ(map.reg[id]->getField(0, nullptr), row.value);
        EXPECT_EQ(map.dirty[id], row.reset == kClear ? 0 : 1);
        EXPECT_EQ(map.reg[id]->isWritable(), row.reset != kClear);
        EXPECT_EQ(map.reg[id]->isReadable(), row.reset == kClear);
        dirty += map.dirty[id];
        if (row.reset != kClear) firstRound.push_back(wr(row.offset + i, row.width, row.value));
    });
    EXPECT_EQ(count, tTriggers::kRegisterCount);
    EXPECT_EQ(count, 101u);
    EXPECT_EQ(dirty, 99u);
    startLog();
    settle(map);
    EXPECT_EQ(log(), firstRound);
    startLog();
    settle(map);
    EXPECT_EQ(log(), tAccessLog{});
}

// Reset run again on changed shadows shows its two kinds: stored registers return to their reset value,
// marked ones keep what they hold; both end dirty. Read-only shadows are cleared without a mark.
TEST_F(tTriggersMap, ASecondResetStoresOrOnlyMarks) {
    tTriggers map(&accessor_, nullptr);
    settle(map);
    forEachId([&](std::uint32_t id, const tRow&, std::uint32_t) { map.reg[id]->setField(0, 0x42, nullptr); });
    settle(map);
    tStatus2 status;
    startLog();
    map.reset(&status);
    EXPECT_EQ(log(), tAccessLog{});
    forEachId([&](std::uint32_t id, const tRow& row, std::uint32_t) {
        SCOPED_TRACE(id);
        EXPECT_EQ(map.reg[id]->getField(0, nullptr), row.reset == kMark ? 0x42 : row.value);
        EXPECT_EQ(map.dirty[id], row.reset == kClear ? 0 : 1);
    });
    EXPECT_EQ(status.getCode(), 0);
}

// The offset table has one entry per identifier, and each is where that register object writes or reads,
// at the register's width.
TEST_F(tTriggersMap, OffsetTableMatchesEveryRegisterObject) {
    tTriggers map(&accessor_, nullptr);
    forEachId([&](std::uint32_t id, const tRow& row, std::uint32_t i) {
        SCOPED_TRACE(id);
        tStatus2 status;
        const std::uint32_t offset = map.getRegisterOffset(id, &status);
        EXPECT_EQ(offset, row.offset + i);
        EXPECT_EQ(map.getRegister(id, &status), map.reg[id]);
        startLog();
        auto* r = map.reg[id];
        if (r->isWritable()) {
            r->flush(&status, true);
        } else {
            r->refresh(&status);
        }
        const tAccessLog accesses = log();
        ASSERT_EQ(accesses.size(), 1u);
        EXPECT_EQ(accesses[0].kind, r->isWritable() ? qxbench::tAccess::kWrite : qxbench::tAccess::kRead);
        EXPECT_EQ(accesses[0].offset, offset);
        EXPECT_EQ(accesses[0].width, row.width);
        EXPECT_EQ(status.getCode(), 0);
    });
}

// Keys carry a field number in bits 25 to 31; the lookups and markDirty use bits 0 to 24 only.
TEST_F(tTriggersMap, LookupsByKey) {
    tTriggers map(&accessor_, nullptr);
    settle(map);
    struct tCase {
        std::uint32_t key;
        std::uint32_t offset;
        std::uint32_t id;  // kRegisterCount: no register
    };
    const tCase cases[] = {
        {0x0800004C, 0xE4, 76},         // field 1 of the watchdog mode: PFI line 0
        {0x8000004C, 0xE4, 76},         // field 16: PFI line 15
        {0x08000029, 0xBA, 41},         // source of PFI line 0
        {0x00000029, 0xBA, 41},         // the whole PFI line 0 output select
        {0x00000000, 0x88, 0},          // the first
        {0x00000064, 0x106, 100},       // the last
        {0x00000065, 0xFFFFFFFF, 101},  // one beyond
        {0x08000065, 0xFFFFFFFF, 101},  // one beyond, with a field
        {0x01FFFFFF, 0xFFFFFFFF, 101},  // the highest identifier a key can hold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::int32_t code = c.id == tTriggers::kRegisterCount ? -50003 : 0;
        tStatus2 status;
        EXPECT_EQ(map.getRegisterOffset(c.key, &status), c.offset);
        EXPECT_EQ(status.getCode(), code);
        if (code != 0) {
            ASSERT_NE(status.description, nullptr);
            EXPECT_STREQ(status.description->getFileName(), "qxkdx3/tTriggers");
        }
        tStatus2 lookup;
        EXPECT_EQ(map.getRegister(c.key, &lookup), code == 0 ? map.reg[c.id] : nullptr);
        EXPECT_EQ(lookup.getCode(), code);
        tStatus2 mark;
        map.markDirty(c.key, &mark);
        EXPECT_EQ(mark.getCode(), code);
        if (code == 0) {
            EXPECT_EQ(map.dirty[c.id], 1);
            map.dirty[c.id] = 0;
        }
    }
    for (std::uint32_t id = 0; id < tTriggers::kRegisterCount; ++id) EXPECT_EQ(map.dirty[id], 0) << id;

    // A route writes one field through the key's register, without force.
    tStatus2 status;
    startLog();
    map.getRegister(0x08000029, &status)->writeField(1, 11, &status, false);
    map.getRegister(0x0800004C, &status)->writeField(1, 3, &status, false);
    EXPECT_EQ(log(), (tAccessLog{wr(0xBA, 1, 11), wr(0xE4, 4, 3)}));

    // Entered with an error, the lookups answer nothing and report nothing.
    tStatus2 failed;
    makeFailed(failed);
    EXPECT_EQ(map.getRegister(41, &failed), nullptr);
    EXPECT_EQ(map.getRegisterOffset(41, &failed), 0xFFFFFFFFu);
    EXPECT_EQ(failed.getCode(), -1);
    EXPECT_EQ(map.getRegisterOffset(101, nullptr), 0xFFFFFFFFu);
}

// Every element answers getArrayGroup with its array's record; the records lie in group order and the
// PFI output selects, in the middle of the identifiers, are group 1.
TEST_F(tTriggersMap, ArrayGroupsFollowTheGroupTableNotTheIdentifiers) {
    tTriggers map(&accessor_, nullptr);
    tArrayGroup* groups[7] = {};
    forEachId([&](std::uint32_t id, const tRow& row, std::uint32_t i) {
        SCOPED_TRACE(id);
        tArrayGroup* group = map.reg[id]->getArrayGroup();
        if (row.group == 0) {
            EXPECT_EQ(group, nullptr);
            return;
        }
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->id, row.group);
        EXPECT_EQ(group->first, map.reg[row.firstId]);
        EXPECT_NE(group->lock, nullptr);
        if (i == 0) groups[row.group] = group;
        EXPECT_EQ(group, groups[row.group]);
    });
    for (std::uint32_t g = 2; g <= 6; ++g) EXPECT_EQ(groups[g] - groups[g - 1], 1) << g;
    EXPECT_EQ(groups[1]->first, &map.PFI_OutputSelectRegister_t[0]);
    EXPECT_EQ(map.PFI_OutputSelectRegister_t[10].getId(), 51u);
    EXPECT_EQ(map.PFI_OutputSelectRegister_t[10].getOffset(), 0xC4u);
    EXPECT_EQ(map.DUNQ_OutputSelectRegister_t[7].getOffset(), 0xD6u);
}

// The communication-routing sequence: under the PFI output selects' lock, line 10's source becomes 11
// with bit 7 kept, and the line is driven; undone, the line is released and keeps its source.
TEST_F(tTriggersMap, PfiLine10UnderThePfiGroupLock) {
    tTriggers map(&accessor_, nullptr);
    settle(map);
    map.PFI_OutputSelectRegister_t[10].setField(2, 1, nullptr);
    map.PFI_OutputSelectRegister_t[10].flush(nullptr, false);
    const tArrayGroup* pfi = map.PFI_OutputSelectRegister_t[0].getArrayGroup();
    tTriggers::tLockSet set;
    tStatus2 status;
    map.makeLockSet(&set, {1}, &status);
    startLog();
    map.lock(set, &status);
    EXPECT_FALSE(lockIsFree(pfi));
    EXPECT_TRUE(lockIsFree(map.ExtendedPFI_OutputSelectRegister_t[0].getArrayGroup()));
    EXPECT_TRUE(lockIsFree(map.VORT_OutputSelectRegister_t[0].getArrayGroup()));
    auto& select = map.PFI_OutputSelectRegister_t[10];
    select.setField(1, 11, &status);
    select.flush(&status, false);
    map.PFI_Direction_Register.writePFI10_Pin_Dir(tPinDir::kTrig_PFI_i_Pin_Dir_Output, &status, 0);
    accessor_.flush();
    map.unlock(set, &status);
    EXPECT_TRUE(lockIsFree(pfi));
    map.lock(set, &status);
    map.PFI_Direction_Register.writePFI10_Pin_Dir(tPinDir::kTrig_PFI_i_Pin_Dir_Input, &status, 0);
    accessor_.flush();
    map.unlock(set, &status);
    EXPECT_EQ(log(),
              (tAccessLog{wr(0xC4, 1, 0x8B), wr(0xA4, 2, 0x0400), rd(0xDC, 4, 0), wr(0xA4, 2, 0), rd(0xDC, 4, 0)}));
    EXPECT_EQ(select.getField(0, nullptr), 0x8Bu);
    EXPECT_EQ(status.getCode(), 0);
}

// The group records by group identifier, 1 to 6.
std::vector<const tArrayGroup*> groupsOf(tTriggers& m) {
    return {m.PFI_OutputSelectRegister_t[0].getArrayGroup(),
            m.ExtendedPFI_OutputSelectRegister_t[0].getArrayGroup(),
            m.DUNQ_OutputSelectRegister_t[0].getArrayGroup(),
            m.IntTriggerA_OutputSelectRegister_t[0].getArrayGroup(),
            m.IntTriggerB_OutputSelectRegister_t[0].getArrayGroup(),
            m.VORT_OutputSelectRegister_t[0].getArrayGroup()};
}

// Lock sets name groups 1 to 6; 0 ends the list, and any other group is refused with an empty set.
TEST_F(tTriggersMap, LockSetsOverTheSixGroups) {
    tTriggers map(&accessor_, nullptr);
    const std::vector<const tArrayGroup*> groups = groupsOf(map);
    struct tCase {
        std::initializer_list<std::uint32_t> groups;
        std::int32_t code;
        std::vector<bool> held;  // per group 1 to 6, while the set is locked
    };
    const tCase cases[] = {
        {{6, 1}, 0, {true, false, false, false, false, true}},
        {{2, 3, 4, 5}, 0, {false, true, true, true, true, false}},
        {{1, 2, 3, 4, 5, 6}, 0, {true, true, true, true, true, true}},
        {{5, 0, 6}, 0, {false, false, false, false, true, false}},
        {{1, 7}, -50003, {false, false, false, false, false, false}},
        {{0x80000001}, -50003, {false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        tStatus2 status;
        tTriggers::tLockSet set;
        map.makeLockSet(&set, c.groups, &status);
        EXPECT_EQ(status.getCode(), c.code);
        tStatus2 local;
        map.lock(set, &local);
        for (std::uint32_t g = 0; g < 6; ++g) EXPECT_EQ(!lockIsFree(groups[g]), c.held[g]) << "group " << g + 1;
        map.unlock(set, &local);
        for (std::uint32_t g = 0; g < 6; ++g) EXPECT_TRUE(lockIsFree(groups[g])) << "group " << g + 1;
        EXPECT_EQ(local.getCode(), 0);
        if (c.code != 0) expectReportFrom(status, c.code, "qxkdx3/tTriggers");
    }
}

// A group lock the platform cannot make is reported at construction; a set naming every group is then
// refused with the same code and holds none of the other five.
TEST_F(tTriggersMap, ALockThatCannotBeOpenedIsReported) {
    const std::int64_t live = qxbench::liveAllocations();
    for (std::uint32_t failing = 1; failing <= 6; ++failing) {
        SCOPED_TRACE(failing);
        {
            qxbench::failNthAllocation(failing);
            tStatus2 status;
            tTriggers map(&accessor_, &status);
            qxbench::clearAllocationFaults();
            expectReportFrom(status, -52000, "qxkdx3/tTriggers");
            EXPECT_EQ(dirtyIds(map), std::vector<std::uint32_t>{});
            const std::vector<const tArrayGroup*> groups = groupsOf(map);
            tTriggers::tLockSet set;
            tStatus2 local;
            map.makeLockSet(&set, {1, 2, 3, 4, 5, 6}, &local);
            map.lock(set, &local);
            expectReportFrom(local, -52000, "qxkdx3/tTriggers");
            for (std::uint32_t g = 1; g <= 6; ++g) {
                EXPECT_EQ(groups[g - 1]->lock == nullptr, g == failing) << g;
                if (g != failing) {
                    EXPECT_TRUE(lockIsFree(groups[g - 1])) << g;
                }
            }
            local.clear();
        }
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
}

// writePFI10_Pin_Dir takes bit 0 of its value into bit 10, marks only a change, then flushes.
TEST_F(tTriggersMap, WritePfi10PinDir) {
    struct tCase {
        const char* name;
        std::uint16_t before;  // the shadow, flushed (clean) unless dirtyBefore
        bool dirtyBefore;
        std::uint32_t value;
        std::uint32_t force;
        tAccessLog accesses;
        std::uint16_t after;
    };
    const tCase cases[] = {
        {"drive", 0x0001, false, 1, 0, {wr(0xA4, 2, 0x0401)}, 0x0401},
        {"release", 0x8401, false, 0, 0, {wr(0xA4, 2, 0x8001)}, 0x8001},
        {"2 releases, without a report", 0x0400, false, 2, 0, {wr(0xA4, 2, 0x0000)}, 0x0000},
        {"3 drives", 0x0000, false, 3, 0, {wr(0xA4, 2, 0x0400)}, 0x0400},
        {"the same value, clean: nothing", 0x0400, false, 1, 0, {}, 0x0400},
        {"the same value, forced", 0x0400, false, 1, 1, {wr(0xA4, 2, 0x0400)}, 0x0400},
        {"the same value, already dirty", 0x0002, true, 0, 0, {wr(0xA4, 2, 0x0002)}, 0x0002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tTriggers map(&accessor_, nullptr);
        settle(map);
        auto& direction = map.PFI_Direction_Register;
        direction.setRegister(c.before, nullptr);
        if (!c.dirtyBefore) direction.flush(nullptr, false);
        tStatus2 status;
        startLog();
        direction.writePFI10_Pin_Dir(static_cast<tPinDir>(c.value), &status, c.force);
        EXPECT_EQ(log(), c.accesses);
        EXPECT_EQ(direction.getField(0, &status), c.after);
        EXPECT_EQ(map.dirty[tTriggers::kPFI_Direction_Register], 0);
        EXPECT_EQ(status.getCode(), 0);
    }
    tTriggers map(&accessor_, nullptr);
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    map.PFI_Direction_Register.writePFI10_Pin_Dir(tPinDir::kTrig_PFI_i_Pin_Dir_Output, &failed, 1);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(map.PFI_Direction_Register.getField(11, nullptr), 0u);
}

// Bit 5 of the analog trigger control is written once and then reads 0 in the shadow.
TEST_F(tTriggersMap, AnalogTriggerControlStrobe) {
    tTriggers map(&accessor_, nullptr);
    settle(map);
    auto& control = map.AnalogTrigControlRegister;
    tStatus2 status;
    startLog();
    control.setField(1, 6, &status);
    control.setField(5, 3, &status);
    control.setField(3, 1, &status);
    control.flush(&status, false);
    EXPECT_EQ(control.getField(3, &status), 0u);
    EXPECT_EQ(control.getField(0, &status), 0x0306u);
    control.flush(&status, true);
    control.writeField(3, 1, &status, false);
    EXPECT_EQ(log(), (tAccessLog{wr(0xA0, 2, 0x0326), wr(0xA0, 2, 0x0306), wr(0xA0, 2, 0x0326)}));
    EXPECT_EQ(control.getField(0, &status), 0x0306u);
    EXPECT_EQ(status.getCode(), 0);
}

// Field widths and holes that users rely on.
TEST_F(tTriggersMap, FieldLimitsAndHoles) {
    tTriggers map(&accessor_, nullptr);
    settle(map);
    struct tCase {
        const char* name;
        std::uint32_t id;
        std::uint32_t field;
        std::uint32_t value;
        std::int32_t code;
        std::uint32_t shadow;
    };
    const tCase cases[] = {
        {"internal trigger B: a 5-bit source", 85, 1, 0x20, -50005, 0},
        {"internal trigger B: 0x1F", 92, 1, 0x1F, 0, 0x1F},
        {"internal trigger A: a 7-bit source", 77, 1, 0x7F, 0, 0x7F},
        {"internal trigger A: 0x80", 84, 1, 0x80, -50005, 0},
        {"extended PFI: a 4-bit source", 0, 1, 0x10, -50005, 0},
        {"extended PFI: bit 7 is field 3", 23, 3, 1, 0, 0x80},
        {"extended PFI: field 2 is a hole", 5, 2, 1, -50003, 0},
        {"PFI: bit 7 is field 2", 41, 2, 1, 0, 0x80},
        {"DUNQ: no field for bit 7", 60, 2, 1, -50003, 0},
        {"FOUT: field 2 is a hole", 25, 2, 0, -50003, 0},
        {"FOUT: field 6 is bit 15", 25, 6, 1, 0, 0x8000},
        {"VORT direction: field 1 is a hole", 27, 1, 0, -50003, 0},
        {"PLL control: field 1 is a hole", 71, 1, 0, -50003, 0},
        {"PLL control: field 6 is bit 31", 71, 6, 1, 0, 0x80000000},
        {"CYA: field 13 lies above the highest", 69, 13, 0, -50003, 0x0D10},
        {"CYA: field 10 is bits 11 and 12", 69, 10, 3, 0, 0x1D10},
        {"watchdog mode: PFI line 15", 76, 16, 2, 0, 0x80000000},
        {"filter settings 1: field 5 is bits 13 to 15", 97, 5, 7, 0, 0xE000},
        {"filter settings 2: no field 5", 98, 5, 1, -50003, 0},
        {"Sync100: 8 bits", 100, 1, 0x100, -50005, 0},
        {"PFI DO: 16 bits", 74, 1, 0x10000, -50005, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        map.reg[c.id]->setField(c.field, c.value, &status);
        EXPECT_EQ(status.getCode(), c.code);
        EXPECT_EQ(map.reg[c.id]->getField(0, nullptr), c.shadow);
        EXPECT_EQ(map.dirty[c.id], c.code == 0 ? 1 : 0);
    }
    tStatus2 status;
    EXPECT_EQ(map.FOUT_Register.getField(2, &status), 0xFFFFu);
    EXPECT_EQ(status.getCode(), -50003);
    EXPECT_EQ(tTriggers::tFOUT_Register::maskFor(2, nullptr), 0u);
    EXPECT_EQ(tTriggers::tFOUT_Register::offsetFor(6, nullptr), 15u);
}

// Write-only registers answer reads from their shadow; read-only ones are not written; the two offsets
// that carry a written and a read register keep two shadows.
TEST_F(tTriggersMap, SharedOffsetsAndReadOnlyRegisters) {
    tTriggers map(&accessor_, nullptr);
    settle(map);
    file_.poke(0xDC, 2, 0x0003);
    file_.poke(0xE0, 2, 0x8421);
    tStatus2 status;
    startLog();
    EXPECT_EQ(map.PLL_Status_Register.readField(2, &status), 1u);
    map.PLL_Control_Register.setField(0, 0x12345678, &status);
    map.PLL_Control_Register.flush(&status, false);
    EXPECT_EQ(map.PLL_Status_Register.getField(0, &status), 0x0003u);
    map.PFI_DO_Register.setField(1, 0x00FF, &status);
    map.PFI_DI_Register.refresh(&status);
    EXPECT_EQ(map.PFI_DO_Register.getField(0, &status), 0x00FFu);
    EXPECT_EQ(map.PFI_DI_Register.getField(16, &status), 1u);
    EXPECT_EQ(map.PFI_DO_Register.readField(1, &status), 0x00FFu);  // no bus read
    EXPECT_EQ(log(), (tAccessLog{rd(0xDC, 2, 0x0003), wr(0xDC, 4, 0x12345678), rd(0xE0, 2, 0x8421)}));
    EXPECT_EQ(status.getCode(), 0);

    startLog();
    map.PFI_DI_Register.setField(3, 0, &status);
    EXPECT_EQ(map.PFI_DI_Register.getField(0, &status), 0x8421u);
    map.PFI_DI_Register.setField(4, 1, &status);
    EXPECT_EQ(map.PFI_DI_Register.getField(0, &status), 0x8429u);
    EXPECT_EQ(map.dirty[tTriggers::kPFI_DI_Register], 0);
    EXPECT_EQ(status.getCode(), 0);
    tStatus2 writeField;
    map.PFI_DI_Register.writeField(1, 1, &writeField, true);
    EXPECT_EQ(writeField.getCode(), -50012);
    tStatus2 flush;
    map.PLL_Status_Register.flush(&flush, true);
    EXPECT_EQ(flush.getCode(), -50012);
    tStatus2 refresh;
    map.PFI_DO_Register.refresh(&refresh);
    EXPECT_EQ(refresh.getCode(), -50009);
    EXPECT_EQ(log(), tAccessLog{});

    tStatus2 failed;
    makeFailed(failed);
    startLog();
    map.PLL_Status_Register.refresh(&failed);
    EXPECT_EQ(map.PLL_Status_Register.getField(0, nullptr), 0xFFFFu);
    EXPECT_EQ(log(), tAccessLog{});
}

TEST_F(tTriggersMap, MarkDirtyAcceptsIdentifiersUpTo100) {
    tTriggers map(&accessor_, nullptr);
    expectMarkDirtyBounds(map, 101, "qxkdx3/tTriggers");
}

}  // namespace
}  // namespace qxtest
