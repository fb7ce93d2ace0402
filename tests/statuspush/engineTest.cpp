// The status-push engine over the endpoint map: each operation's register accesses, in order, over a
// plain register window (no board behind it).
#include "statuspush/tStatusPushTest.h"

#include "qxkdx3/tKDX3StatusPushEngine.h"
#include "support/flushEveryWritable.h"

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tKDX3StatusPushEngine;

class tEngine : public tEndpointWindowTest {
protected:
    void SetUp() override {
        tEndpointWindowTest::SetUp();
        freshMap();
    }
    // A new map with every register written once, so that each later write shows alone.
    void freshMap() {
        map_ = std::make_unique<nQXKDX3100::tKdxEndpointRegMap>(&accessor_, nullptr);
        flushEveryWritable(*map_);
    }
    void poke(std::uint64_t offset, std::uint32_t value) { bar_.poke32(kKdx3Base + offset, value); }
};

TEST_F(tEngine, EachOperationMakesItsRegisterAccesses) {
    struct tCase {
        const char* name;
        std::function<std::uint32_t(tKDX3StatusPushEngine&, tStatus2*)> run;
        tAccessLog expected;
        std::uint32_t result;
    };
    const tCase cases[] = {
        {"disable",
         [](auto& e, auto* s) {
             e.disable(s);
             return 0u;
         },
         {W(0x2004, 0x2)},
         0},
        {"disable twice writes twice",
         [](auto& e, auto* s) {
             e.disable(s);
             e.disable(s);
             return 0u;
         },
         {W(0x2004, 0x2), W(0x2004, 0x2)},
         0},
        {"enable",
         [](auto& e, auto* s) {
             e.enable(s);
             return 0u;
         },
         {W(0x2004, 0x1)},
         0},
        {"groups", [](auto& e, auto* s) { return e.getNumberOfGroups(s); }, {R(0x2000, 0x0B08)}, 11},
        {"entries per group", [](auto& e, auto* s) { return e.getEntriesPerGroup(s); }, {R(0x2000, 0x0B08)}, 8},
        {"disable group 5",
         [](auto& e, auto* s) {
             e.disableGroup(5, s);
             return 0u;
         },
         {W(0x2094, 0x2)},
         0},
        {"enable group 15",
         [](auto& e, auto* s) {
             e.enableGroup(15, s);
             return 0u;
         },
         {W(0x20BC, 0x1)},
         0},
        {"group 3 active",
         [](auto& e, auto* s) { return std::uint32_t{e.isGroupActive(3, s)}; },
         {R(0x208C, 0x5)},
         1},
        {"group 4 inactive",
         [](auto& e, auto* s) { return std::uint32_t{e.isGroupActive(4, s)}; },
         {R(0x2090, 0x6)},
         0},
        {"entry 19 is group 2, index 3 of 8",
         [](auto& e, auto* s) {
             e.programEntry(2, 8, 3, 1, 0x123, s);
             return 0u;
         },
         {W(0x244C, 0x40000123)},
         0},
        {"the kind keeps its low two bits, the address its low 18",
         [](auto& e, auto* s) {
             e.programEntry(0, 8, 0, 5, 0x4ABCD, s);
             return 0u;
         },
         {W(0x2400, 0x4000ABCD)},
         0},
        {"kind 3 at the last entry",
         [](auto& e, auto* s) {
             e.programEntry(15, 8, 7, 3, 0x3FFFF, s);
             return 0u;
         },
         {W(0x25FC, 0xC003FFFF)},
         0},
        {"table address: upper half first",
         [](auto& e, auto* s) {
             e.setTableAddress(0x1, 0x10002000, s);
             return 0u;
         },
         {W(0x200C, 0x1), W(0x2008, 0x10002000)},
         0},
        {"an unchanged half is not written",
         [](auto& e, auto* s) {
             e.setTableAddress(0x1, 0x10002000, s);
             e.setTableAddress(0x1, 0x3000, s);
             return 0u;
         },
         {W(0x200C, 0x1), W(0x2008, 0x10002000), W(0x2008, 0x3000)},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshMap();
        poke(0x2000, 0x0B08);
        poke(0x208C, 0x5);
        poke(0x2090, 0x6);
        tKDX3StatusPushEngine engine(map_.get());
        tStatus2 status;
        startLog();
        EXPECT_EQ(c.run(engine, &status), c.result);
        EXPECT_EQ(log(), c.expected);
        EXPECT_EQ(status.getCode(), 0);
    }
}

// Strobe bits read 0 in the shadows afterwards, so the next write carries only its own bit; a group's
// active bit, read into the shadow of its control register, never goes back as an enable.
TEST_F(tEngine, ControlWritesAreWholeWordsWhateverTheShadowHolds) {
    tKDX3StatusPushEngine engine(map_.get());
    tStatus2 status;
    poke(0x2084, 0x1);
    startLog();
    EXPECT_TRUE(engine.isGroupActive(1, &status));
    engine.disableGroup(1, &status);
    engine.enable(&status);
    engine.disable(&status);
    poke(0x2084, 0x7);
    EXPECT_TRUE(engine.isGroupActive(1, &status));
    engine.enableGroup(1, &status);
    EXPECT_EQ(log(), (tAccessLog{R(0x2084, 0x1), W(0x2084, 0x2), W(0x2004, 0x1), W(0x2004, 0x2), R(0x2084, 0x7),
                                 W(0x2084, 0x1)}));
    EXPECT_EQ(map_->StatusPushControlStatusReg.getField(0, nullptr), 0u);
    EXPECT_EQ(map_->StatusPushGroupControlStatus[1].getField(0, nullptr), 0u);
    EXPECT_EQ(status.getCode(), 0);
}

// A new map still has every writable register dirty from its reset: the first table address is
// written whole even when it is 0, a repeat writes nothing.
TEST_F(tEngine, TheFirstTableAddressOfANewMapIsWrittenEvenWhenZero) {
    map_ = std::make_unique<nQXKDX3100::tKdxEndpointRegMap>(&accessor_, nullptr);
    tKDX3StatusPushEngine engine(map_.get());
    tStatus2 status;
    startLog();
    engine.setTableAddress(0, 0, &status);
    EXPECT_EQ(log(), (tAccessLog{W(0x200C, 0), W(0x2008, 0)}));
    startLog();
    engine.setTableAddress(0, 0, &status);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(status.getCode(), 0);
}

// Under a failed status nothing is read or written, the shadows stay, and the reads answer 255
// groups of 255 entries and an active group.
TEST_F(tEngine, NothingHappensUnderAFailedStatus) {
    poke(0x2000, 0x0B08);
    tKDX3StatusPushEngine engine(map_.get());
    tStatus2 status;
    makeFailed(status);
    startLog();
    engine.disable(&status);
    engine.enable(&status);
    engine.disableGroup(2, &status);
    engine.enableGroup(2, &status);
    engine.programEntry(2, 8, 3, 1, 0x100, &status);
    engine.setTableAddress(1, 2, &status);
    EXPECT_EQ(engine.getNumberOfGroups(&status), 255u);
    EXPECT_EQ(engine.getEntriesPerGroup(&status), 255u);
    EXPECT_TRUE(engine.isGroupActive(2, &status));
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(status.getCode(), kIncomingError);
    EXPECT_EQ(dirtyIds(*map_), std::vector<std::uint32_t>{});
    EXPECT_EQ(map_->StatusPushAccessTable[19].getField(0, nullptr), 0u);
}

}  // namespace
}  // namespace qxtest
