// The output-side helpers: their register sequences as logs of the block window, over an output
// timer that arms and shows its FIFO state as the virtual board's does.
#include "tHelperTest.h"

#include "qxkdx3/iInputHWTSPErrorResolver.h"
#include "qxkdx3/tKDX3AOHelper.h"
#include "qxkdx3/tKDX3DOHelper.h"
#include "qxkdx3/tSubsystemWithHelper.h"

#include <qx/hw/outputTimer.h>

#include <functional>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tAO;
using nQXKDX3100::tKDX3AOHelper;
using qxhw::tOutputTimer;

// The analog-output window (0xAC bytes, flush register 0x58) with its timer at 0x70.
class tAOHelper : public tHelperTest<tAO, tKDX3AOHelper, tOutputTimer> {
protected:
    tAOHelper() : tHelperTest(0xAC, 0x58, 0x70) {}
    // timer() is the driver-side helper under test, a member of the block helper; the inherited
    // timer_ is the virtual board's model behind the same registers. Tests set the model up
    // through timer_ and program it through timer().
    nQXKDX3100::tKDX3OutTimerHelper& timer() { return helper_.outTimer; }
};

// One offset serves both directions: a write is a command strobe and a read returns Status_1, so
// the logs below show wr and rd at 0x70 for different purposes.
constexpr std::uint32_t kCommand1 = 0x70;
constexpr std::uint32_t kMode1 = 0x8C;
constexpr std::uint32_t kFlush = 0x58;

TEST_F(tAOHelper, TheRecordAndTheHelperHoldTheBlocksPieces) {
    // The record is three bare pointers (accessor, map, helper), and the static_assert catches an
    // added member or padding. The timer helper must point at the map's own OutTimer; otherwise
    // its writes would change registers that the map's dirty checks do not look at.
    nQXKDX3100::tSubsystemWithHelper<tAO, tKDX3AOHelper> block{&accessor_, map_.get(), &helper_};
    static_assert(sizeof block == 3 * sizeof(void*));
    EXPECT_EQ(block.helper->outTimer.timer, &map_->OutTimer);
    EXPECT_EQ(helper_.outTimer.armBC + helper_.outTimer.armUC + helper_.outTimer.armUI, 0u);
}

// Arming writes the strobe of the flagged counters, also when none is, and waits for Status_1 bit 0.
TEST_F(tAOHelper, ArmStrobesTheFlaggedCountersAndWaits) {
    struct tCase {
        std::uint32_t bc, uc, ui;
        std::uint32_t delay;
        std::uint32_t strobe;
        std::int32_t code;
    };
    // Each flagged counter adds one bit to a single strobe: BC 0x400000, UC 0x1000000, UI
    // 0x4000000, together 0x5400000. A flag of 5 still gives the one UC bit, so the flag's value
    // does not spill into neighbouring bits.
    const tCase cases[] = {
        {0, 0, 0, 0, 0, 0},
        {1, 0, 0, 2, 0x400000, 0},
        {1, 1, 1, 0, 0x5400000, 0},
        {0, 5, 0, tOutputTimer::kNever, 0x1000000, -50152},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.strobe);
        timer().armBC = c.bc;
        timer().armUC = c.uc;
        timer().armUI = c.ui;
        timer_.setArmedAfterReads(c.delay);
        tStatus2 status;
        startLog();
        timer().arm(status);
        const tAccessLog accesses = log();
        ASSERT_FALSE(accesses.empty());
        EXPECT_EQ(accesses.front(), wr(kCommand1, 4, c.strobe));
        if (c.code == 0) {
            EXPECT_EQ(status.getCode(), 0);
            // One strobe, then c.delay reads that find the timer unarmed, then the read that sees
            // bit 0. A delay of 2 makes four accesses, a delay of 0 makes two.
            EXPECT_EQ(accesses.size(), c.delay + 2u);
            EXPECT_EQ(accesses.back(), rd(kCommand1, 4, 1));
        } else {
            // When the timer never arms, the time-out is reported by the polling timer at its own
            // line, not by arm().
            expectReport(status, c.code, "qxkdx3/tHardwarePollingTimer", 62);
        }
    }
}

TEST_F(tAOHelper, CounterLoads) {
    struct tCase {
        const char* name;
        std::function<void(tStatus2&)> program;
        tAccessLog accesses;
    };
    // The order of the cases matters: they share one timer, and each expected log builds on the
    // register values the earlier ones left. Counts are written less one, so 10 becomes 9, and a
    // second count of 0 repeats the first. A load register that already holds its value is
    // skipped: after loadUC(10, 0), loadUC(10, 4) writes just the 3 at 0x80. Load strobes are sent
    // even when nothing changed. For loadUI, mode bit 7 is off during the strobe and set
    // afterwards, which costs an extra write when it was already on.
    const tCase cases[] = {
        {"loadUC with no second count",
         [&](tStatus2& s) { timer().loadUC(10, 0, s); },
         {wr(0x7C, 4, 9), wr(0x80, 4, 9), wr(kMode1, 4, 0x18000000), rd(kFlush, 4, 0)}},
        {"loadUC again with a second count",
         [&](tStatus2& s) { timer().loadUC(10, 4, s); },
         {wr(0x80, 4, 3), rd(kFlush, 4, 0)}},
        {"loadBC",
         [&](tStatus2& s) { timer().loadBC(5, s); },
         {wr(0x84, 4, 4), wr(kCommand1, 4, 0x200000), rd(kFlush, 4, 0)}},
        {"loadBC unchanged",
         [&](tStatus2& s) { timer().loadBC(5, s); },
         {wr(kCommand1, 4, 0x200000), rd(kFlush, 4, 0)}},
        {"loadUI",
         [&](tStatus2& s) { timer().loadUI(2, 3, s); },
         {wr(0x74, 4, 1), wr(kCommand1, 4, 0x2000000), wr(0x78, 4, 2), wr(kMode1, 4, 0x18000080), rd(kFlush, 4, 0)}},
        {"loadUI unchanged",
         [&](tStatus2& s) { timer().loadUI(2, 3, s); },
         {wr(kMode1, 4, 0x18000000), wr(kCommand1, 4, 0x2000000), wr(kMode1, 4, 0x18000080), rd(kFlush, 4, 0)}},
        {"reloadUC",
         [&](tStatus2& s) { timer().reloadUC(s); },
         {wr(kCommand1, 4, 0x800000), wr(kMode1, 4, 0x18000880), rd(kFlush, 4, 0)}},
        {"UI source",
         [&](tStatus2& s) { timer().programUISource(0x23, 1, 2, s); },
         {wr(kMode1, 4, 0x18C808E0), rd(kFlush, 4, 0)}},
        {"mode 2 select",
         [&](tStatus2& s) { timer().programMode2Select(7, 1, s); },
         {wr(0x90, 4, 0x8000180), rd(kFlush, 4, 0)}},
        {"mode bits",
         [&](tStatus2& s) { timer().programModeBits(1, 1, 1, 0, 1, s); },
         {wr(kMode1, 4, 0x18CB08E0), wr(0x90, 4, 0x8280180), rd(kFlush, 4, 0)}},
        {"FIFO mode",
         [&](tStatus2& s) { timer().programFIFOMode(4, 2, 1, s); },
         {wr(kMode1, 4, 0x18CBA8E0), wr(0x90, 4, 0x28280180), rd(kFlush, 4, 0)}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        // The log restarts per case while the map and timer carry over, so a case run alone or
        // moved would log different writes.
        startLog();
        c.program(status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(log(), c.accesses);
    }
}

TEST_F(tAOHelper, ResetTimerAndTheConfigurationBracket) {
    // This change is made before the log starts. The log then has to show the bracket and the
    // reset strobes without a write of any load register.
    timer().timer->UI_Load_A_Register.setRegister(3, nullptr);
    tStatus2 status;
    startLog();
    timer().beginConfiguration(status);
    timer().resetTimer(status);
    timer().endConfiguration();
    EXPECT_EQ(log(), (tAccessLog{wr(0xA4, 2, 2), wr(0xA4, 2, 1), wr(0x9C, 4, 0xFFFFFFFF), wr(0xA4, 2, 8),
                                 rd(kFlush, 4, 0), wr(0xA4, 2, 4)}));
    // Registers 2 and 14 are left changed in the map but unwritten; a later flush has to send
    // them.
    EXPECT_EQ(dirtyIds(map_->OutTimer), (std::vector<std::uint32_t>{2, 14}));
}

// Bit 28 comes first, then bit 30, then bit 29, each test with a read of its own.
TEST_F(tAOHelper, FIFOStateReadsStatus1UpToThreeTimes) {
    struct tCase {
        std::uint32_t bits;
        std::uint32_t state;
        std::uint32_t reads;
    };
    // The two mixed values prove the priority: 0x70000000 has all three bits and stops at the
    // first read with state 1, while 0x60000000 needs a second read and gives 3, not 2.
    const tCase cases[] = {{0x10000000, 1, 1}, {0x70000000, 1, 1}, {0x40000000, 3, 2},
                           {0x60000000, 3, 2}, {0x20000000, 2, 3}, {0, 0, 3}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.bits);
        timer_.setFIFOState(c.bits);
        tStatus2 status;
        startLog();
        EXPECT_EQ(timer().getFIFOState(status), c.state);
        EXPECT_EQ(log(), tAccessLog(c.reads, rd(kCommand1, 4, c.bits)));
    }
    // With a status that already failed, the answer is 1 without touching the hardware. That
    // equals the answer for bit 28, so a caller has to check the status before using the state.
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    EXPECT_EQ(timer().getFIFOState(failed), 1u);
    EXPECT_EQ(log(), tAccessLog{});
}

TEST_F(tAOHelper, ChannelOrderKeepsFourBitsOfEachChannel) {
    nQXVEXOR100::nQXADUB000::tVector<std::uint32_t> channels;
    // The insert makes room for two elements, which are then filled in place.
    channels._insert(0, 2);
    channels.data()[0] = 0x13;
    channels.data()[1] = 2;
    tStatus2 status;
    startLog();
    // 0x13 is cut to 3 and 2 passes unchanged. The write of 1 to 0x44 comes before the entries,
    // and an empty list still makes it, followed by the flush read.
    helper_.writeChannelOrder(channels, status);
    EXPECT_EQ(log(), (tAccessLog{wr(0x44, 4, 1), wr(0x40, 4, 3), wr(0x40, 4, 2), rd(kFlush, 4, 0)}));
    const nQXVEXOR100::nQXADUB000::tVector<std::uint32_t> none;
    startLog();
    helper_.writeChannelOrder(none, status);
    EXPECT_EQ(log(), (tAccessLog{wr(0x44, 4, 1), rd(kFlush, 4, 0)}));
}

// Group 0: source 10-15, polarity 9, edge 8 when edge is non-zero; group 1: 18-23, 17, edge bit 0 of
// the value at 16; group 2: 26-31 and 25.
TEST_F(tAOHelper, TriggerSelectGroups) {
    tStatus2 status;
    startLog();
    // The three groups share the register at 0x48, so each call must keep the others' bits. Here
    // 0x2A << 10 is 0xA800, polarity adds 0x200 and the non-zero edge 0x100, giving 0xAB00. In the
    // next call an edge of 2 has bit 0 clear, so bit 16 stays 0 and just 1 << 18 is added:
    // 0x4AB00.
    helper_.programTriggerSelect0(0x2A, 1, 6, status);
    helper_.programTriggerSelect1(1, 0, 2, status);
    helper_.programTriggerSelect2(0x3F, 1, status);
    // Group 1 again with the polarity set and the edge clear: each flag reaches its own bit.
    helper_.programTriggerSelect1(1, 1, 0, status);
    EXPECT_EQ(log(),
              (tAccessLog{wr(0x48, 4, 0xAB00), rd(kFlush, 4, 0), wr(0x48, 4, 0x4AB00), rd(kFlush, 4, 0),
                          wr(0x48, 4, 0xFE04AB00), rd(kFlush, 4, 0), wr(0x48, 4, 0xFE06AB00), rd(kFlush, 4, 0)}));
}

// Banks to 0x80, every other register to 0, the two with non-zero reset values too; each stays dirty
// and nothing reaches the hardware.
TEST_F(tAOHelper, ResetLeavesEveryClearedRegisterDirty) {
    for (auto* r : map_->reg)
        if (r->isWritable()) r->setField(0, 1, nullptr);
    // Flushing again after the change leaves no register dirty, so whatever is dirty below was
    // marked by reset() itself.
    flushEveryWritable(*map_);
    tStatus2 status;
    startLog();
    helper_.reset(status);
    EXPECT_EQ(log(), tAccessLog{});
    std::vector<std::uint32_t> dirty;
    // The gaps in the list count too: ids 37, 38 and 43 must not be dirty after the reset.
    for (std::uint32_t id = 26; id <= 36; ++id) dirty.push_back(id);
    for (std::uint32_t id : {39u, 40u, 41u, 42u, 44u, 45u, 46u}) dirty.push_back(id);
    EXPECT_EQ(dirtyIds(*map_), dirty);
    EXPECT_EQ(map_->AO_Config_Bank_t[7].shadow, 0x80u);
    EXPECT_EQ(map_->AO_DAC_Config_Register.shadow, 0u);
}

// The digital-output window (0x84 bytes, flush register 0x00) with its timer at 0x34.
class tDOHelper : public tHelperTest<nQXKDX3100::tDO, nQXKDX3100::tKDX3DOHelper, tOutputTimer> {
protected:
    tDOHelper() : tHelperTest(0x84, 0x00, 0x34) {}
};

TEST_F(tDOHelper, ModeAndTriggerGroupsAndAnEmptyReset) {
    tStatus2 status;
    startLog();
    helper_.reset(status);
    helper_.programDOMode(7, status);
    helper_.programTriggerSelect2(1, 0, status);
    // The log opens with the mode write, which shows that reset() touched no register. Select 1
    // lands at bit 26 (0x4000000), the same position as in the analog-output group 2, but in the
    // register at 0x18.
    EXPECT_EQ(log(), (tAccessLog{wr(0x14, 4, 0xC000), rd(0x00, 4, 0), wr(0x18, 4, 0x4000000), rd(0x00, 4, 0)}));
    EXPECT_EQ(helper_.outTimer.timer, &map_->OutTimer);
}

// The resolver interface is implemented by the owning primitives.
class tRecordingResolver : public nQXKDX3100::iInputHWTSPErrorResolver {
public:
    void resolveError(std::uint32_t word, std::uint32_t counter, std::uint32_t records, tStatus2&) override {
        // The three words are folded into one value: 0x01000000 ^ 5 ^ 4 is 0x01000001.
        seen = word ^ counter ^ records;
    }
    std::uint32_t seen = 0;
};

TEST(iInputHWTSPErrorResolver, IsCalledThroughTheInterface) {
    tRecordingResolver resolver;
    // Calling through the base reference makes the override be reached by virtual dispatch, as an
    // owner holding just the interface would reach it.
    nQXKDX3100::iInputHWTSPErrorResolver& base = resolver;
    tStatus2 status;
    base.resolveError(0x01000000, 5, 4, status);
    EXPECT_EQ(resolver.seen, 0x01000001u);
}

}  // namespace
}  // namespace qxtest
