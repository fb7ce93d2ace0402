// The generic-timer map: its two write-only registers below 0x10 and the input timer at 0x10 of the
// window (0x4A bytes in all).
#include "regmap/tBlockMapFixture.h"

#include "qxkdx3/tGenericTimer.gen.h"

#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tGenericTimer;

// Every test gets a fresh map over the fixture's accessor, so both registers start dirty with zero
// shadows. A test that needs a particular construction status builds its own map beside this one.
class tGenericTimerMap : public tBlockWindowTest {
protected:
    // The base class is built first, so accessor_ exists before map_ stores its address.
    tGenericTimerMap()
        : tBlockWindowTest(tGenericTimer::kExtent, 0x00), map_(std::make_unique<tGenericTimer>(&accessor_, nullptr)) {
    }

    std::unique_ptr<tGenericTimer> map_;
};

TEST_F(tGenericTimerMap, ConstructionMarksBothRegistersAndTouchesNothing) {
    tStatus2 status;
    startLog();
    tGenericTimer map(&accessor_, &status);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(dirtyIds(map), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(map.Trigger_Select_Register.getField(0, &status), 0u);
    EXPECT_EQ(map.ConfigurationRegister.getField(0, &status), 0u);
    EXPECT_EQ(map.reg[tGenericTimer::kTrigger_Select_Register], &map.Trigger_Select_Register);
    EXPECT_EQ(map.reg[tGenericTimer::kConfigurationRegister], &map.ConfigurationRegister);
    EXPECT_EQ(map.InTimer.accessor, &accessor_);
    EXPECT_EQ(map.InTimer.baseOffset, 0x10u);
    // The embedded timer keeps its own dirty table and numbering: id 2 here is a timer register,
    // unrelated to the outer map's ids 0 and 1.
    EXPECT_EQ(dirtyIds(map.InTimer), (std::vector<std::uint32_t>{2, 4, 7, 9, 11, 12, 14, 15, 16, 17, 20}));

    // A constructor entered with a failed status skips the reset in both maps, so no register is
    // marked and an unforced flush would have nothing to write.
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    tGenericTimer unreset(&accessor_, &failed);
    EXPECT_EQ(dirtyIds(unreset), std::vector<std::uint32_t>{});
    EXPECT_EQ(dirtyIds(unreset.InTimer), std::vector<std::uint32_t>{});
    EXPECT_EQ(log(), tAccessLog{});
}

TEST_F(tGenericTimerMap, FirstFlushesWriteZeroOnce) {
    tStatus2 status;
    startLog();
    map_->Trigger_Select_Register.flush(&status, false);
    map_->ConfigurationRegister.flush(&status, false);
    // Mode_1 lies at 0x04 of the timer and the timer at 0x10 of the window, hence the write at
    // 0x14. The second round adds nothing, because each flush clears the mark that an unforced
    // flush depends on.
    map_->InTimer.Mode_1_Register.flush(&status, false);
    map_->Trigger_Select_Register.flush(&status, false);
    map_->ConfigurationRegister.flush(&status, false);
    map_->InTimer.Mode_1_Register.flush(&status, false);
    EXPECT_EQ(log(), (tAccessLog{wr(0x00, 4, 0), wr(0x08, 4, 0), wr(0x14, 4, 0)}));
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(dirtyIds(*map_), std::vector<std::uint32_t>{});
}

// Reset only marks: a caller's value survives it and is written by the next flush.
TEST_F(tGenericTimerMap, ResetKeepsTheShadows) {
    tStatus2 status;
    // writeField flushes at once and so clears the construction marks; the marks found after reset
    // can then only come from reset itself.
    map_->Trigger_Select_Register.writeField(0, 0x80C0FFEE, &status, false);
    map_->ConfigurationRegister.writeField(1, 7, &status, false);
    map_->reset(&status);
    EXPECT_EQ(dirtyIds(*map_), (std::vector<std::uint32_t>{0, 1}));
    startLog();
    map_->Trigger_Select_Register.flush(&status, false);
    map_->ConfigurationRegister.flush(&status, false);
    EXPECT_EQ(log(), (tAccessLog{wr(0x00, 4, 0x80C0FFEE), wr(0x08, 4, 0x7)}));
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tGenericTimerMap, FieldsOfTheWriteOnlyRegisters) {
    auto& trigger = map_->Trigger_Select_Register;
    auto& configuration = map_->ConfigurationRegister;
    // Flushing first clears the construction marks, so the dirty checks below show the effect of
    // setField alone.
    trigger.flush(nullptr, false);
    configuration.flush(nullptr, false);
    startLog();

    tStatus2 tooWide;
    // Field 1 is three bits wide: 7 fits, 8 does not. The value is checked before anything is
    // stored, so shadow and mark stay as they were.
    configuration.setField(1, 8, &tooWide);
    expectReportFrom(tooWide, -50005, "qxkdx3/tGenericTimer");
    EXPECT_EQ(configuration.getField(0, nullptr), 0u);
    EXPECT_EQ(map_->dirty[tGenericTimer::kConfigurationRegister], 0);
    tStatus2 status;
    configuration.setField(1, 5, &status);
    EXPECT_EQ(configuration.getField(0, &status), 0x5u);
    EXPECT_EQ(map_->dirty[tGenericTimer::kConfigurationRegister], 1);
    tStatus2 beyond;
    configuration.setField(2, 1, &beyond);
    expectReportFrom(beyond, -50003, "qxkdx3/tGenericTimer");

    // Fields 8 and 11 are gaps in the numbering and 13 follows field 12, the highest used here.
    // The value 0 would fit any width, so the refusal is about the field number.
    for (const std::uint32_t hole : {8u, 11u, 13u}) {
        SCOPED_TRACE(hole);
        tStatus2 s;
        trigger.setField(hole, 0, &s);
        expectReportFrom(s, -50003, "qxkdx3/tGenericTimer");
    }
    // 0x3F000000 fills bits 24 to 29, which is field 10, so it reads 63. On a write-only register
    // readField answers from the shadow, which is why the log stays empty.
    trigger.setRegister(0x3F000000, &status);
    EXPECT_EQ(trigger.getField(10, &status), 63u);
    EXPECT_EQ(trigger.readField(10, &status), 63u);
    EXPECT_EQ(trigger.readField(9, &status), 0u);
    EXPECT_EQ(configuration.readField(1, &status), 5u);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(log(), tAccessLog{});

    // Each group of the trigger selection, as the flush puts it on the bus.
    struct tCase {
        std::uint32_t field;
        std::uint32_t value;
        std::uint32_t word;
    };
    // The rows build on each other and must stay in order: each word is the shadow left by the row
    // before with one field replaced. Field 4 set to 0x2A adds 0x2A00 and turns 0x3F0000FF into
    // 0x3F002AFF; the last row clears field 10, taking 0xBF95EAFF to 0x8095EAFF.
    const tCase cases[] = {{1, 0x3F, 0x3F00003F}, {2, 1, 0x3F00007F}, {3, 1, 0x3F0000FF},    {4, 0x2A, 0x3F002AFF},
                           {5, 1, 0x3F006AFF},    {6, 1, 0x3F00EAFF}, {7, 0x15, 0x3F15EAFF}, {9, 1, 0x3F95EAFF},
                           {12, 1, 0xBF95EAFF},   {10, 0, 0x8095EAFF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        startLog();
        trigger.writeField(c.field, c.value, &status, false);
        EXPECT_EQ(log(), tAccessLog{wr(0x00, 4, c.word)});
    }
    EXPECT_EQ(status.getCode(), 0);

    // Unlike readField, an explicit refresh has no shadow to fall back on and is refused with
    // -50009.
    for (auto* reg : {map_->reg[0], map_->reg[1]}) {
        EXPECT_TRUE(reg->isWritable());
        EXPECT_FALSE(reg->isReadable());
        tStatus2 s;
        reg->refresh(&s);
        expectReportFrom(s, -50009, "qxkdx3/tGenericTimer");
    }
}

TEST_F(tGenericTimerMap, MarkDirtyStopsAtTheRegisterCount) {
    expectMarkDirtyBounds(*map_, 2, "qxkdx3/tGenericTimer");
    // The embedded timer checks against its own count of 22 and reports under its own name, not
    // the outer map's.
    expectMarkDirtyBounds(map_->InTimer, 22, "qxkdx3/tInTimer");
}

}  // namespace
}  // namespace qxtest
