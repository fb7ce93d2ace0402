// The output-timer map inside both of its embedding maps: at 0x70 of the analog-output window and at
// 0x34 of the digital-output window. Every case states its accesses relative to the timer's base.
#include "regmap/tOutputBlockMapFixture.h"

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tOutTimer;

// A typed suite is parameterised by types alone, so each embedding wraps its block map and the
// timer's base in a struct. Another embedding needs such a struct, an entry in tEmbeddings and a
// map whose timer member is called OutTimer, since the fixture reaches it by that name.
struct tInAO {
    using tMap = nQXKDX3100::tAO;
    static constexpr std::uint32_t kBase = 0x70;
};
struct tInDO {
    using tMap = nQXKDX3100::tDO;
    static constexpr std::uint32_t kBase = 0x34;
};

template <class tEmbedding> class tOutTimerMap : public tBlockMapTest<typename tEmbedding::tMap> {
protected:
    using tMapT = typename tEmbedding::tMap;
    static constexpr std::uint32_t kBase = tEmbedding::kBase;
    static tOutTimer& timer(tMapT& m) { return m.OutTimer; }
    // Hands the cases to the block map's runner together with the way to reach the timer and its
    // base. The cases can therefore state offsets from the timer: +0x14 stands for 0x84 in the
    // analog-output window and 0x48 in the digital-output window.
    void runTimer(const std::vector<tMapCase<tOutTimer>>& cases) {
        // The base class depends on the template parameter, so the call needs "this->template" for
        // the compiler to read run as a member template.
        this->template run<tOutTimer>(cases, &tOutTimerMap::timer, kBase);
    }
};
using tEmbeddings = ::testing::Types<tInAO, tInDO>;
// The ids missing from 0 to 18 fall into two groups: 0, 15, 16 and 18 are direct registers, which
// keep no shadow to flush, and 1, 3, 6 and 9 are read-only. A register added to the map shifts
// these numbers.
const std::vector<std::uint32_t> kMarkedAtReset = {2, 4, 5, 7, 8, 10, 11, 12, 13, 14, 17};
TYPED_TEST_SUITE(tOutTimerMap, tEmbeddings);

TYPED_TEST(tOutTimerMap, IsAttachedAtItsBaseWithTheBlocksAccessor) {
    auto& m = this->build();
    EXPECT_EQ(m.OutTimer.baseOffset, TestFixture::kBase);
    EXPECT_EQ(m.OutTimer.accessor, &this->accessor_);
    EXPECT_EQ(tOutTimer::kRegisterCount, 19u);
    for (std::uint32_t id = 0; id < tOutTimer::kRegisterCount; ++id) {
        // Each register must name the timer as its map, not the block map around it, because its
        // id indexes the timer's own dirty flags.
        EXPECT_EQ(m.OutTimer.reg[id]->getMap(), &m.OutTimer);
    }
}

// Its registers lie at base + offset: the two reads of one offset, the direct writes, the strobe.
TYPED_TEST(tOutTimerMap, RegistersLieAtTheBase) {
    this->answerReads(TestFixture::kBase + 0x00, 0x70000001);
    this->answerReads(TestFixture::kBase + 0x14, 0x1234);
    this->runTimer({
        {"Status_1 reads 32 bits at +0x00",
         [](tOutTimer& t, tStatus2* s) {
             // Two fields are taken but one read is expected: readField goes to the bus, while
             // getField answers from the shadow. Both bits are 1, so the result is 1 << 1 | 1 = 3.
             return t.Status_1_Register.readField(29, s) << 1 | t.Status_1_Register.getField(1, s);
         },
         0,
         {rd(0x00, 4, 0x70000001)},
         3},
        {"the save registers share the A loads' offsets",
         [](tOutTimer& t, tStatus2* s) {
             t.UI_Save_Register.refresh(s);
             t.UC_Save_Register.refresh(s);
             return t.BC_Save_Register.readField(1, s);
         },
         0,
         {rd(0x04, 4, 0), rd(0x0C, 4, 0), rd(0x14, 4, 0x1234)},
         0x1234},
        {"Command_1 shares +0x00 with Status_1",
         [](tOutTimer& t, tStatus2* s) {
             t.Command_1_Register.writeRegister(0x05400000, s);
             return 0;
         },
         0,
         {wr(0x00, 4, 0x05400000)}},
        {"Interrupt1 and Interrupt2 at +0x28 and +0x2C",
         [](tOutTimer& t, tStatus2* s) {
             t.Interrupt1_Register.writeRegister(0x04000000, s);
             t.Interrupt2_Register.writeRegister(0xFFFFFFFF, s);
             return 0;
         },
         0,
         {wr(0x28, 4, 0x04000000), wr(0x2C, 4, 0xFFFFFFFF)}},
        {"Reset takes 16 bits at +0x34",
         [](tOutTimer& t, tStatus2* s) {
             t.Reset_Register.writeField(0, 8, s, false);
             return 0;
         },
         0,
         {wr(0x34, 2, 8)}},
        {"Reset refuses a value of 17 bits",
         [](tOutTimer& t, tStatus2* s) {
             // 0x10000 is one more than the 16-bit mask 0xFFFF allows. The value is refused with
             // -50005 before the bus is touched, not cut down to 0.
             t.Reset_Register.writeField(0, 0x10000, s, true);
             return 0;
         },
         -50005,
         {}},
        {"the loads and the modes at their offsets",
         [](tOutTimer& t, tStatus2* s) {
             t.UI_Load_A_Register.writeField(1, 1, s, false);
             t.UI_Load_B_Register.writeField(1, 2, s, false);
             t.UC_Load_A_Register.writeField(1, 3, s, false);
             t.UC_Load_B_Register.writeField(1, 4, s, false);
             t.BC_Load_A_Register.writeField(1, 5, s, false);
             t.BC_Load_B_Register.writeField(1, 6, s, false);
             // Field 19 starts at bit 27: 3 << 27 = 0x18000000.
             t.Mode_1_Register.writeField(19, 3, s, false);
             return 0;
         },
         0,
         {wr(0x04, 4, 1), wr(0x08, 4, 2), wr(0x0C, 4, 3), wr(0x10, 4, 4), wr(0x14, 4, 5), wr(0x18, 4, 6),
          wr(0x1C, 4, 0x18000000)}},
        {"the 16-bit words at +0x24 and +0x26",
         [](tOutTimer& t, tStatus2* s) {
             t.Personal_Register.writeField(6, 3, s, false);
             t.Output_Control_Register.writeField(3, 0xFF, s, false);
             // The second write still carries 0xFF in the upper byte, because the word is built
             // from the shadow that the first write left: 0xFF00 | 1 = 0xFF01.
             t.Output_Control_Register.writeField(1, 1, s, false);
             return 0;
         },
         0,
         {wr(0x24, 2, 0x3000), wr(0x26, 2, 0xFF00), wr(0x26, 2, 0xFF01)}},
        {"status pushing: fields 3 and 5 set to 2",
         [](tOutTimer& t, tStatus2* s) {
             // setField changes the shadow alone, so both fields leave in the single write made by
             // flush. The two values land at bits 4 and 10: 2 << 4 | 2 << 10 = 0x20 | 0x800 =
             // 0x820.
             t.StatusPushingEnable_Register.setField(3, 2, s);
             t.StatusPushingEnable_Register.setField(5, 2, s);
             t.StatusPushingEnable_Register.flush(s, false);
             return 0;
         },
         0,
         {wr(0x30, 4, 0x820)}},
        {"Mode_2: bit 18 reaches the hardware once",
         [](tOutTimer& t, tStatus2* s) {
             t.Mode_2_Register.setRegister(0x00040001, s);
             t.Mode_2_Register.flush(s, false);
             t.Mode_2_Register.flush(s, false);
             // Field 0 is the whole word. It reads back as 1, so bit 18 has left the shadow while
             // bit 0 stayed, and the flag in the low byte is 0 after the flush: 1 << 8 | 0 =
             // 0x100. A strobe kept in the shadow would be sent again with the next change to the
             // register.
             return std::uint64_t{t.Mode_2_Register.getField(0, s)} << 8 | t.dirty[12];
         },
         0,
         {wr(0x20, 4, 0x00040001)},
         0x100},
        {"a strobe set through its field",
         [](tOutTimer& t, tStatus2* s) {
             // Field 8 is bit 18, which reads back as 0 once written. The expected word also lacks
             // the bit 0 set in the case before, so a case must not inherit the shadows of its
             // predecessor.
             t.Mode_2_Register.writeField(8, 1, s, false);
             return t.Mode_2_Register.getField(8, s);
         },
         0,
         {wr(0x20, 4, 0x00040000)},
         0},
    });
}

// A direct register's field write carries that field alone: the interrupt sources' enable, disable and
// acknowledge bits as the interrupt dispatcher writes them, and the command strobes.
TYPED_TEST(tOutTimerMap, DirectFieldWritesCarryOneFieldAlone) {
    struct tCase {
        const char* name;
        // The id is the index into the timer's register array: 0 is Command_1, 15 is Interrupt1,
        // 16 is Interrupt2 and 18 is Reset.
        std::uint32_t id;
        std::uint32_t field;
        std::uint32_t offset;
        std::uint32_t word;
    };
    const tCase cases[] = {
        {"enable 9", 15, 9, 0x28, 1u << 9},   {"acknowledge 9", 15, 11, 0x28, 1u << 16},
        {"enable 10", 15, 1, 0x28, 1u << 0},  {"acknowledge 10", 15, 17, 0x28, 1u << 24},
        {"enable 11", 15, 2, 0x28, 1u << 1},  {"acknowledge 11", 15, 18, 0x28, 1u << 25},
        {"enable 12", 15, 3, 0x28, 1u << 2},  {"acknowledge 12", 15, 19, 0x28, 1u << 26},
        {"enable 13", 15, 5, 0x28, 1u << 5},  {"acknowledge 13", 15, 21, 0x28, 1u << 29},
        {"enable 14", 15, 6, 0x28, 1u << 6},  {"acknowledge 14", 15, 16, 0x28, 1u << 23},
        {"enable 15", 15, 8, 0x28, 1u << 8},  {"disable 9", 16, 9, 0x2C, 1u << 9},
        {"disable 10", 16, 1, 0x2C, 1u << 0}, {"disable 15", 16, 8, 0x2C, 1u << 8},
        {"start", 0, 1, 0x00, 1u << 0},       {"software update", 0, 14, 0x00, 1u << 16},
        {"BC load", 0, 16, 0x00, 1u << 21},   {"UC reload", 0, 18, 0x00, 1u << 23},
        {"UI load", 0, 20, 0x00, 1u << 25},   {"stop", 0, 23, 0x00, 1u << 29},
        {"reset word 8", 18, 4, 0x34, 8},
    };
    // One map serves the whole table on purpose of the check: "acknowledge 9" must write bit 16
    // alone although "enable 9" has just written bit 9 to the same register. A remembered word
    // would repeat earlier commands.
    auto& m = this->build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        this->startLog();
        m.OutTimer.reg[c.id]->writeField(c.field, 1, &status, false);
        EXPECT_EQ(status.getCode(), 0);
        // Reset is the one 16-bit register in this table; the others are written with 32 bits.
        const std::uint8_t width = c.id == tOutTimer::kReset_Register ? 2 : 4;
        EXPECT_EQ(this->log(), tAccessLog{wr(TestFixture::kBase + c.offset, width, c.word)});
    }
    struct tRefused {
        std::uint32_t id;
        std::uint32_t field;
        std::uint32_t value;
        std::int32_t code;
    };
    // The code -50005 means the value is too wide for the field, as with 2 for the one-bit field 5
    // of Interrupt1. The code -50003 means that the field number is a hole or lies beyond the last
    // field, as with 2 and 24 of Command_1.
    const tRefused refused[] = {{15, 5, 2, -50005}, {15, 4, 1, -50003}, {16, 22, 1, -50003},     {0, 2, 1, -50003},
                                {0, 24, 1, -50003}, {18, 5, 1, -50003}, {18, 0, 0x10000, -50005}};
    // The log is started once for all refusals, so the single comparison after the loop shows that
    // none of them reached the bus.
    this->startLog();
    for (const auto& r : refused) {
        // The trace folds both numbers into one: register 15, field 4 shows as 1504.
        SCOPED_TRACE(r.id * 100 + r.field);
        tStatus2 status;
        m.OutTimer.reg[r.id]->writeField(r.field, r.value, &status, true);
        EXPECT_EQ(status.getCode(), r.code);
        // The report names the timer's file in both embeddings, not that of the block map.
        EXPECT_STREQ(status.description->getFileName(), "qxkdx3/tOutTimer");
    }
    EXPECT_EQ(this->log(), tAccessLog{});
}

// After initialisation ids 2, 4, 5, 7, 8, 10-14 and 17 are dirty, and their first flushes write 0;
// the timer's flags are its own, not the embedding map's.
TYPED_TEST(tOutTimerMap, ResetLeavesTheWritableShadowsDirtyAndZero) {
    // All ones are placed under Status_1 before the map is built. The shadow must still read 0
    // below, so building the map does not fetch the register.
    this->file_.poke32(TestFixture::kBase + 0x00, 0xFFFFFFFF);
    this->startLog();
    auto& m = this->build();
    EXPECT_EQ(this->log(), tAccessLog{});
    EXPECT_EQ(dirtyIds(m.OutTimer), kMarkedAtReset);
    EXPECT_EQ(m.OutTimer.Status_1_Register.getField(0, nullptr), 0u);
    const std::uint32_t b = TestFixture::kBase;
    this->startLog();
    flushEveryWritable(m.OutTimer);
    // The direct registers at +0x00, +0x28, +0x2C and +0x34 are absent, since they have nothing
    // stored to flush. The words at +0x24 and +0x26 must go out with 16 bits each, because a
    // 32-bit write to the first would also cover the second.
    EXPECT_EQ(this->log(), (tAccessLog{wr(b + 0x04, 4, 0), wr(b + 0x08, 4, 0), wr(b + 0x0C, 4, 0), wr(b + 0x10, 4, 0),
                                       wr(b + 0x14, 4, 0), wr(b + 0x18, 4, 0), wr(b + 0x1C, 4, 0), wr(b + 0x20, 4, 0),
                                       wr(b + 0x24, 2, 0), wr(b + 0x26, 2, 0), wr(b + 0x30, 4, 0)}));
    EXPECT_EQ(dirtyIds(m.OutTimer), std::vector<std::uint32_t>{});
}

// Reset clears the read-only shadows, stores 0 into Personal and only marks the other writable ones.
TYPED_TEST(tOutTimerMap, ResetLoadsPersonalAndMarksTheOthers) {
    auto& m = this->build();
    this->settle(m);
    // This value fills the slots of the registers without a shadow. The list is indexed by
    // register id, so it marks ids 0, 15, 16 and 18.
    constexpr std::uint32_t kDirect = 0xDEADBEEF;
    // A shadow that reset only marks keeps these ones. Id 14 shows 0xFFFF because that register
    // has 16 bits, and id 13, Personal, shows the stored 0.
    constexpr std::uint32_t kOnes = 0xFFFFFFFF;
    EXPECT_EQ(this->shadowsAfterASecondReset(m.OutTimer),
              (std::vector<std::uint32_t>{kDirect, 0, kOnes, 0, kOnes, kOnes, 0, kOnes, kOnes, 0, kOnes, kOnes, kOnes,
                                          0, 0xFFFF, kDirect, kDirect, kOnes, kDirect}));
    EXPECT_EQ(dirtyIds(m.OutTimer), kMarkedAtReset);
}

TYPED_TEST(tOutTimerMap, ShadowsAndDirtyMarks) {
    this->answerReads(TestFixture::kBase + 0x14, 0xAA);
    this->runTimer({
        {"markDirty of the last id",
         [](tOutTimer& t, tStatus2* s) {
             // Id 18 is Reset, a direct register. The bound is on the id alone, so it gets a mark
             // although it has no shadow.
             t.markDirty(18, s);
             return t.dirty[18];
         },
         0,
         {},
         1},
        {"markDirty of id 19 marks nothing",
         [](tOutTimer& t, tStatus2* s) {
             // 19 equals kRegisterCount and is the first id refused. The count of dirty ids shows
             // that no neighbouring flag was touched.
             t.markDirty(19, s);
             return dirtyIds(t).size();
         },
         -50003,
         {},
         0},
        {"markDirty reduces the id to its low 25 bits",
         [](tOutTimer& t, tStatus2* s) {
             // The argument is 0x2000005. Bit 25 is dropped before the range check, which leaves
             // id 5 and no error.
             t.markDirty(5 | 1u << 25, s);
             return dirtyIds(t) == std::vector<std::uint32_t>{5};
         },
         0,
         {},
         1},
        {"setRegister with the shadow's value leaves the register clean",
         [](tOutTimer& t, tStatus2* s) {
             // An equal value sets no mark, so the flush writes nothing. This is why reset has to
             // mark the registers itself: setting 0 over a shadow of 0 would otherwise never reach
             // the hardware.
             t.Mode_1_Register.setRegister(0, s);
             t.Mode_1_Register.flush(s, false);
             return t.dirty[tOutTimer::kMode_1_Register];
         },
         0,
         {},
         0},
        {"a save register's setField changes its shadow only, until the next refresh",
         [](tOutTimer& t, tStatus2* s) {
             t.BC_Save_Register.setField(1, 0x55, s);
             const std::uint64_t stored = t.BC_Save_Register.getField(1, s);
             const std::uint64_t marked = t.dirty[tOutTimer::kBC_Save_Register];
             t.BC_Save_Register.refresh(s);
             // The three observations sit in separate bytes: 0x55 stored by setField, 0 for the
             // dirty flag, and 0xAA fetched by refresh, giving 0x5500AA.
             return stored << 16 | marked << 8 | t.BC_Save_Register.getField(1, s);
         },
         0,
         {rd(0x14, 4, 0xAA)},
         0x5500AA},
        {"a write-only register answers readField from its shadow",
         [](tOutTimer& t, tStatus2* s) {
             t.Output_Control_Register.setField(3, 0x42, s);
             // No access is logged although readField is called: the register has no readable
             // side, so the stored 0x42 is the answer.
             return t.Output_Control_Register.readField(3, s);
         },
         0,
         {},
         0x42},
        {"an error leaves every register alone",
         [](tOutTimer& t, tStatus2* s) {
             // The failure lives in a status of its own. The case's status stays at 0 and can
             // still be used to look at the registers afterwards.
             tStatus2 failed;
             makeFailed(failed);
             t.Command_1_Register.writeRegister(1, &failed);
             t.Interrupt1_Register.writeField(1, 1, &failed, true);
             t.Mode_1_Register.setRegister(7, &failed);
             t.Status_1_Register.refresh(&failed);
             // After the refresh under the failed status Status_1 reads as all ones, and Mode_1
             // (id 11) stays clean. The cast to 64 bits keeps the upper byte of 0xFFFFFFFF << 8.
             return std::uint64_t{t.Status_1_Register.getField(0, s)} << 8 | t.dirty[11];
         },
         0,
         {},
         0xFFFFFFFF00},
        {"Status_1 has holes at 17 and 19",
         [](tOutTimer& t, tStatus2* s) { return t.Status_1_Register.readField(17, s); },
         -50003,
         {},
         0xFFFFFFFF},
    });
}

TEST(tOutTimerFieldTables, Command_1) {
    struct tCase {
        std::uint32_t field;
        std::int32_t code;
        std::uint32_t shift;
        std::uint32_t mask;
    };
    // Field 2 is a hole: the tables give shift 0 and mask 0 with no error, while writeField
    // refuses the same field with -50003. Callers of the tables must therefore look at the mask.
    // Beyond the last field, 23, both functions answer all ones and set the error.
    const tCase cases[] = {{2, 0, 0, 0},
                           {3, 0, 4, 0x10},
                           {0, 0, 0, 0xFFFFFFFF},
                           {23, 0, 29, 0x20000000},
                           {24, -50003, 0xFFFFFFFF, 0xFFFFFFFF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        tStatus2 status;
        // The layout functions are static, so they can be checked without a map or a bus.
        EXPECT_EQ(tOutTimer::tCommand_1_Register::offsetFor(c.field, &status), c.shift);
        EXPECT_EQ(tOutTimer::tCommand_1_Register::maskFor(c.field, &status), c.mask);
        EXPECT_EQ(status.getCode(), c.code);
    }
    // Field 0 of a 16-bit register masks 16 bits, which is the limit that refuses 0x10000 above.
    // The status may be null.
    EXPECT_EQ(tOutTimer::tReset_Register::maskFor(0, nullptr), 0xFFFFu);
}

}  // namespace
}  // namespace qxtest
