// The front ends of the boards whose channel selection lives in the KDX3 (Zenk, many-channel Zenk,
// Tarvel) on a whole virtual board bound by its bus: the register sequence of a commit, what the
// analog-input block's configuration FIFO got, the entry layouts, the reprogramming decision of disarm
// and arm, and the settling wait on the hand clock.
#include "bus/tBusTest.h"

#include "source/qxkavp/kdx3/ai/tManyChannelZenkAIScanningFrontEndPrimitive.h"
#include "source/qxkavp/kdx3/ai/tTarvelAIScanningFrontEndPrimitive.h"
#include "source/qxkavp/kdx3/ai/tZenkAIScanningFrontEndPrimitive.h"

#include "support/brokerObject.h"
#include "support/catalogRecords.h"
#include "support/frontEndChannels.h"
#include "support/makeFailed.h"
#include "support/voltRanges.h"

#include "qxkdx3/tKDX3AIHelper.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <ostream>
#include <memory>
#include <utility>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tManyChannelZenkAIScanningFrontEndPrimitive;
using nQXVEXOP100::tTarvelAIScanningFrontEndPrimitive;
using nQXVEXOP100::tZenkAIScanningFrontEndPrimitive;
using tFifo = qxhw::tAIConfigFifo;
using tList = nQXVEXOR100::tAIScanningFrontEndConfigList;
namespace catalog = qxtest::catalog;

constexpr char kZenkFile[] = "source/qxkavp/kdx3/ai/tZenkAIScanningFrontEndPrimitive";
constexpr char kKDX3File[] = "source/qxkavp/kdx3/ai/tBaseKDX3AIScanningFrontEndPrimitive";

// The analog-input block in the BAR, and its registers as offsets in the block.
constexpr std::uint64_t kAIBlock = qxhw::tVirtualKDX3Board::kKDX3Offset + qxhw::tVirtualKDX3Board::kAIBlock;
constexpr std::uint64_t kAIWindow = 0x90;
constexpr std::uint64_t kBypassStatus = 0x00;
constexpr std::uint64_t kFlush = 0x04;
constexpr std::uint64_t kEntry = 0x1E;
constexpr std::uint64_t kStaticControl0 = 0x20;
constexpr std::uint64_t kInTimerCommand = 0x40;
constexpr std::uint64_t kInTimerReset = 0x40 + 0x38;

// The four-channel list of the golden commit: a channel against 257 (+/-500 mV: gain 5), a
// differential pair, a channel to ground with the first flag word, an internal source.
const tList kFourChannels = listOf({{20, 257, qxtest::kPlusMinus500mV},
                                    {0, 8, qxtest::kPlusMinus10V},
                                    {5, 274, qxtest::kPlusMinus5V, 0, 1},
                                    {261, 257, qxtest::kPlusMinus1V}},
                                   2000000);
constexpr std::uint32_t kFourEntries[] = {0x0AD4, 0x0240, 0x4405, 0x0805};

class tKDX3FrontEnd : public tBusTest {
protected:
    void SetUp() override {
        tBusTest::SetUp();
        tStatus2 status;
        bus_ = build(status);
        ASSERT_EQ(reportOf(status), kClean);
    }
    void TearDown() override {
        bus_.reset();
        tBusTest::TearDown();
    }

    // The front end set up as the analog-input subsystem does after creating it by name.
    template <class tFrontEnd>
    tObjectPointer<tFrontEnd> makeFrontEnd(const tList& list,
                                           const nQXVEXORLP100::tAIFrontEndCaps* caps = &catalog::zenkFrontEnd()) {
        auto frontEnd = newObject<tFrontEnd>();
        tStatus2 status;
        frontEnd->initialize(caps, bus_.get(), status);
        frontEnd->setConfiguration(list, status);
        EXPECT_EQ(reportOf(status), kClean);
        return frontEnd;
    }

    tFifo& fifo() { return board_.aiConfigFifo(); }
    void startLog() { qxbench::startAccessLog(); }
    // The accesses of the analog-input block since startLog, as offsets in the block.
    tAccessLog blockLog() {
        return accessesIn(qxbench::stopAccessLog(), static_cast<char*>(board_.bar().base()) + kAIBlock, kAIWindow);
    }
    std::uint64_t clockAround(const std::function<void()>& work) {
        const std::uint64_t before = qxbench::clockNanoseconds();
        work();
        return qxbench::clockNanoseconds() - before;
    }

    tBusPointer bus_;
};

}  // namespace
}  // namespace qxtest

namespace qxhw {
void PrintTo(const tAIConfigFifo::tWrite& write, std::ostream* out) {
    *out << (write.kind == tAIConfigFifo::tWrite::kEntryWord ? "entry 0x" : "bypass 0x") << std::hex << write.value
         << std::dec;
}
}  // namespace qxhw

namespace qxtest {
namespace {

std::vector<tFifo::tWrite> entries(std::initializer_list<std::uint32_t> words) {
    std::vector<tFifo::tWrite> out;
    for (const std::uint32_t w : words) out.push_back(tFifo::entry(w));
    return out;
}

// Made by name the front end is unusable until initialize gives it caps and the block's programming
// helper; initialize sets bit 0 of static-control element 0.
TEST_F(tKDX3FrontEnd, InitializeTakesTheAnalogInputBlock) {
    tZenkAIScanningFrontEndPrimitive frontEnd;
    EXPECT_FALSE(frontEnd.isUsable());
    EXPECT_EQ(frontEnd.getState(), 5u);
    tStatus2 status;
    startLog();
    frontEnd.initialize(&catalog::zenkFrontEnd(), bus_.get(), status);
    EXPECT_EQ(blockLog(), (tAccessLog{wr(kStaticControl0, 1, 1), rd(kFlush, 4, 0)}));
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(frontEnd.getAIProgrammer(), bus_->getAIHelper(0, status));
    EXPECT_EQ(frontEnd.getState(), 1u);
    EXPECT_TRUE(frontEnd.isUsable());
    EXPECT_FALSE(frontEnd.isProgrammed());
}

TEST_F(tKDX3FrontEnd, InitializeWithoutAnAnalogInputBlockLeavesItUnusable) {
    nQXKDX3100::tKDX3LayoutDescriptor noAI = nQXKDX3100::kKDX3Layout;
    noAI.blocks[nQXKDX3100::tKDX3LayoutDescriptor::kAI].count = 0;
    layouts_.data()[0] = &noAI;
    tStatus2 status;
    tBusPointer bus = build(status);
    ASSERT_EQ(reportOf(status), kClean);
    for (const bool manyChannel : {false, true}) {
        tObjectPointer<tZenkAIScanningFrontEndPrimitive> frontEnd;
        if (manyChannel) frontEnd.reset(newObject<tManyChannelZenkAIScanningFrontEndPrimitive>().release());
        else frontEnd = newObject<tZenkAIScanningFrontEndPrimitive>();
        status.clear();
        frontEnd->initialize(&catalog::zenkFrontEnd(), bus.get(), status);
        EXPECT_EQ(reportOf(status), (tReport{-50150, "qxkdx3/tDrevokKDX3Bus", 256}));
        EXPECT_EQ(frontEnd->getAIProgrammer(), nullptr);
        EXPECT_FALSE(frontEnd->isUsable());
        // What needs the block refuses without it.
        status.clear();
        frontEnd->disarm(status);
        EXPECT_EQ(reportOf(status), (tReport{-50004, kZenkFile, 268}));
    }
    layouts_.data()[0] = &nQXKDX3100::kKDX3Layout;
}

// The commit's register sequence on the analog-input block: Reset 8 (16-bit, in-timer + 0x38) and a
// flush; the bypass off (written only when dirty: the map's reset at bus construction left it so,
// later commits find it off); each entry forced, with a flush; Command 4 (32-bit, in-timer + 0) and a
// flush; the FIFO's status read back. The FIFO took the four entries.
TEST_F(tKDX3FrontEnd, CommitIsTheGoldenSequence) {
    auto frontEnd = makeFrontEnd<tZenkAIScanningFrontEndPrimitive>(kFourChannels);
    for (const std::uint32_t commit : {1u, 2u}) {
        SCOPED_TRACE(commit);
        tStatus2 status;
        startLog();
        frontEnd->commit(status, 1);
        tAccessLog expected{wr(kInTimerReset, 2, 8), rd(kFlush, 4, 0)};
        if (commit == 1) expected.push_back(wr(kBypassStatus, 4, 0));
        for (const std::uint32_t word : kFourEntries) {
            expected.push_back(wr(kEntry, 2, word));
            expected.push_back(rd(kFlush, 4, 0));
        }
        expected.insert(expected.end(), {wr(kInTimerCommand, 4, 4), rd(kFlush, 4, 0), rd(kBypassStatus, 4, commit)});
        EXPECT_EQ(blockLog(), expected);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(fifo().programsTaken(), commit);
        EXPECT_EQ(frontEnd->getState(), 2u);
        EXPECT_TRUE(frontEnd->isProgrammed());
    }
    EXPECT_EQ(fifo().program(), entries({0x0AD4, 0x0240, 0x4405, 0x0805}));

    // An empty list takes an empty program.
    tStatus2 status;
    frontEnd->setConfiguration(listOf({}), status);
    frontEnd->commit(status, 1);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(fifo().program().empty());
    EXPECT_EQ(fifo().programsTaken(), 3u);
}

// A single-channel special input is programmed as the bypass word alone (bit 31 on); the next
// ordinary commit turns the bypass off with one write, the one after it writes no bypass at all.
TEST_F(tKDX3FrontEnd, BypassWordAndItsTurningOff) {
    // Ground on channel 8, +/-200 mV (gain 6): a1..a6 = 0, 1, 3, 6, 7, 7.
    constexpr std::uint32_t kBypass8 =
        0x80000000u | (6u << 18) | (7u << 15) | (3u << 13) | (7u << 10) | (6u << 7) | (1u << 3) | 0u;
    auto frontEnd = makeFrontEnd<tZenkAIScanningFrontEndPrimitive>(listOf({{8, 274, qxtest::kPlusMinus200mV}}));
    tStatus2 status;
    frontEnd->commit(status, 1);
    EXPECT_EQ(reportOf(status), kClean);
    // The bypass the map's reset left dirty goes out first, then the bypass word.
    EXPECT_EQ(fifo().program(), (std::vector<tFifo::tWrite>{tFifo::bypass(0), tFifo::bypass(kBypass8)}));

    struct tStep {
        const char* what;
        std::vector<tFifo::tWrite> program;
    } steps[] = {
        {"after the bypass", {tFifo::bypass(kBypass8 & 0x7FFFFFFFu), tFifo::entry(0x0AD4)}},
        {"bypass already off", {tFifo::entry(0x0AD4)}},
    };
    frontEnd->setConfiguration(listOf({{20, 257, qxtest::kPlusMinus500mV}}), status);
    for (const tStep& step : steps) {
        SCOPED_TRACE(step.what);
        frontEnd->commit(status, 1);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(fifo().program(), step.program);
    }

    // The same input beside another channel: refused, and nothing reaches the FIFO.
    const auto before = fifo().writes().size();
    frontEnd->setConfiguration(listOf({{8, 274}, {1, 274}}), status);
    frontEnd->commit(status, 1);
    EXPECT_EQ(reportOf(status), (tReport{-200329, kKDX3File, 214}));
    EXPECT_EQ(fifo().writes().size(), before + 0);
    EXPECT_EQ(frontEnd->getState(), 1u);
}

// The entry word of each layout, and the terminal pairs each refuses.
TEST_F(tKDX3FrontEnd, EntryWordsOfTheThreeLayouts) {
    enum tKind { kZenk, kManyChannel, kTarvel };
    // The four-range caps, whose +/-10 V is gain code 0.
    const nQXVEXORLP100::tAIFrontEndCaps& fourRangeCaps = catalog::frontEnd(catalog::row("ZK-3101"));
    struct tCase {
        tKind kind;
        tChannel channel;
        std::int32_t word;  // or, negative, the report's code
        const nQXVEXORLP100::tAIFrontEndCaps* caps = &catalog::zenkFrontEnd();
    } cases[] = {
        {kZenk, {20, 257, qxtest::kPlusMinus500mV}, 0x0AD4},
        {kZenk, {7, 263, qxtest::kPlusMinus10V, 0, 1, 1}, 0x6287},
        {kZenk, {267, 268, qxtest::kPlusMinus5V}, 0x0548},
        {kZenk, {302, 256, qxtest::kPlusMinus10V}, 0x0212},
        {kManyChannel, {8, 274, qxtest::kPlusMinus10V}, 0x8308},
        {kManyChannel, {8, 274, qxtest::kPlusMinus10V}, 0x8108, &fourRangeCaps},
        {kManyChannel, {8, 274, qxtest::kPlusMinus100mV}, 0x8F08},
        {kManyChannel, {0, 274, qxtest::kPlusMinus10V, 0, 1, 1}, 0xC300},
        {kManyChannel, {20, 257, qxtest::kPlusMinus10V}, 0x8214},
        {kManyChannel, {20, 28, qxtest::kPlusMinus10V}, 0x2214},
        {kManyChannel, {5, 262, qxtest::kPlusMinus10V}, 0xA205},
        {kManyChannel, {5, 274, qxtest::kPlusMinus10V}, 0x0205},
        {kManyChannel, {257, 264, qxtest::kPlusMinus10V}, 0x02CB},
        // The other negatives of the 257 row, each with a channel code of its own.
        {kManyChannel, {257, 257, qxtest::kPlusMinus10V}, 0x02DB},
        {kManyChannel, {257, 262, qxtest::kPlusMinus10V}, 0x02C3},
        {kManyChannel, {257, 263, qxtest::kPlusMinus10V}, 0x02C7},
        {kManyChannel, {257, 265, qxtest::kPlusMinus10V}, 0x02CF},
        {kManyChannel, {257, 274, qxtest::kPlusMinus10V}, 0x02DF},
        {kManyChannel, {257, 261, qxtest::kPlusMinus10V}, -50003},
        {kManyChannel, {266, 257, qxtest::kPlusMinus10V}, 0x02D3},
        {kManyChannel, {301, 256, qxtest::kPlusMinus2V}, 0x06F9},
        {kManyChannel, {267, 268, qxtest::kPlusMinus10V}, -50003},
        {kManyChannel, {302, 256, qxtest::kPlusMinus10V}, -50003},
        {kTarvel, {5, 257, qxtest::kPlusMinus10V}, 0x0685},
        {kTarvel, {5, 257, qxtest::kPlusMinus100mV, 0, 1, 1}, 0x4685},
        {kTarvel, {5, 274, qxtest::kPlusMinus10V}, 0x0705},
        // An even channel, so that no bit of the selection hides under the channel's own.
        {kTarvel, {4, 257, qxtest::kPlusMinus10V}, 0x0684},
        {kTarvel, {4, 274, qxtest::kPlusMinus10V}, 0x0704},
        {kTarvel, {257, 274, qxtest::kPlusMinus10V}, 0x0500},
        {kTarvel, {261, 257, qxtest::kPlusMinus10V}, 0x0080},
        {kTarvel, {266, 257, qxtest::kPlusMinus10V}, 0x0400},
        {kTarvel, {274, 257, qxtest::kPlusMinus10V}, 0x0280},
        {kTarvel, {5, 262, qxtest::kPlusMinus10V}, -50003},
        {kTarvel, {20, 28, qxtest::kPlusMinus10V}, -50003},
        {kTarvel, {266, 274, qxtest::kPlusMinus10V}, -50003},
        {kTarvel, {300, 256, qxtest::kPlusMinus10V}, -50003},
        {kTarvel, {5, 257, qxtest::volts(3)}, -50150},
    };
    // One commit first, so that the bypass the map's reset left dirty is off.
    tStatus2 settle;
    makeFrontEnd<tZenkAIScanningFrontEndPrimitive>(listOf({}))->commit(settle, 1);
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.kind << " P " << c.channel.positive << " N "
                                        << c.channel.negative);
        const tList list = listOf({c.channel, {2, 274}});
        tObjectPointer<tZenkAIScanningFrontEndPrimitive> frontEnd;
        if (c.kind == kZenk) frontEnd = makeFrontEnd<tZenkAIScanningFrontEndPrimitive>(list, c.caps);
        if (c.kind == kManyChannel)
            frontEnd.reset(makeFrontEnd<tManyChannelZenkAIScanningFrontEndPrimitive>(list, c.caps).release());
        if (c.kind == kTarvel)
            frontEnd.reset(makeFrontEnd<tTarvelAIScanningFrontEndPrimitive>(list, c.caps).release());
        tStatus2 status;
        frontEnd->commit(status, 1);
        if (c.word >= 0) {
            EXPECT_EQ(reportOf(status), kClean);
            ASSERT_EQ(fifo().program().size(), 2u);
            EXPECT_EQ(fifo().program()[0], tFifo::entry(static_cast<std::uint32_t>(c.word)));
        } else {
            EXPECT_EQ(status.getCode(), c.word);
            EXPECT_TRUE(fifo().staged().empty()) << "nothing written for the refused entry";
        }
    }
}

// The hooks the many-channel and Tarvel layouts do not use refuse, as does their slot 26.
TEST_F(tKDX3FrontEnd, UnusedHooksOfTheWholeWordLayoutsRefuse) {
    tManyChannelZenkAIScanningFrontEndPrimitive manyChannel;
    tTarvelAIScanningFrontEndPrimitive tarvel;
    const char* files[] = {"source/qxkavp/kdx3/ai/tManyChannelZenkAIScanningFrontEndPrimitive",
                           "source/qxkavp/kdx3/ai/tTarvelAIScanningFrontEndPrimitive"};
    nQXVEXOP100::tBaseKDX3AIScanningFrontEndPrimitive* frontEnds[] = {&manyChannel, &tarvel};
    for (int i = 0; i < 2; ++i) {
        tStatus2 status;
        frontEnds[i]->programBypassEntry(0, 0, 0, 0, 0, 0, 0, 0, 0, status);
        EXPECT_EQ(status.getCode(), -50256);
        EXPECT_STREQ(status.description->getFileName(), files[i]);
        status.clear();
        frontEnds[i]->pushChannelEntry(0, 0, 0, 0, 0, 0, 0, status);
        EXPECT_EQ(status.getCode(), -50256);
        status.clear();
        std::uint32_t type = 0;
        std::int32_t bank = 0;
        std::uint16_t channel = 0;
        frontEnds[i]->mapChannelToConfigEntry(entryOf({5, 257}), &type, &bank, &channel, status);
        EXPECT_EQ(status.getCode(), -50256);
    }
}

// Each refused hook of the whole-word layouts names its own line of its layout's file.
TEST_F(tKDX3FrontEnd, RefusedHooksOfTheWholeWordLayoutsReportTheirOwnLines) {
    tManyChannelZenkAIScanningFrontEndPrimitive manyChannel;
    tTarvelAIScanningFrontEndPrimitive tarvel;
    struct tLayout {
        nQXVEXOP100::tBaseKDX3AIScanningFrontEndPrimitive* frontEnd;
        const char* file;
        std::uint32_t bypassLine, pushLine, mapLine;
    };
    const tLayout layouts[] = {
        {&manyChannel, "source/qxkavp/kdx3/ai/tManyChannelZenkAIScanningFrontEndPrimitive", 121, 127, 133},
        {&tarvel, "source/qxkavp/kdx3/ai/tTarvelAIScanningFrontEndPrimitive", 111, 117, 123},
    };
    for (const tLayout& l : layouts) {
        SCOPED_TRACE(l.file);
        tStatus2 status;
        l.frontEnd->programBypassEntry(0, 0, 0, 0, 0, 0, 0, 0, 0, status);
        expectReport(status, -50256, l.file, l.bypassLine);
        status.clear();
        l.frontEnd->pushChannelEntry(0, 0, 0, 0, 0, 0, 0, status);
        expectReport(status, -50256, l.file, l.pushLine);
        status.clear();
        std::uint32_t type = 0;
        std::int32_t bank = 0;
        std::uint16_t channel = 0;
        l.frontEnd->mapChannelToConfigEntry(entryOf({5, 257}), &type, &bank, &channel, status);
        expectReport(status, -50256, l.file, l.mapLine);
    }
}

// The four auxiliary operations are no chip-selected front end's: -50256 at the Zenk file's lines, on
// the whole-word layouts too; an incoming error is left alone.
TEST_F(tKDX3FrontEnd, AuxiliaryOperationsAreRefusedAtTheZenkLines) {
    using tOperation = std::function<void(tZenkAIScanningFrontEndPrimitive&, tStatus2&)>;
    const std::pair<tOperation, std::uint32_t> cases[] = {
        {[](auto& f, auto& s) { f.auxOperation5(s); }, 97},
        {[](auto& f, auto& s) { f.auxOperation7(s); }, 103},
        {[](auto& f, auto& s) { f.auxOperation12(s); }, 109},
        {[](auto& f, auto& s) { f.auxOperation14(s); }, 115},
    };
    tZenkAIScanningFrontEndPrimitive zenk;
    tManyChannelZenkAIScanningFrontEndPrimitive manyChannel;
    tTarvelAIScanningFrontEndPrimitive tarvel;
    for (tZenkAIScanningFrontEndPrimitive* frontEnd :
         std::initializer_list<tZenkAIScanningFrontEndPrimitive*>{&zenk, &manyChannel, &tarvel}) {
        for (const auto& [operation, line] : cases) {
            SCOPED_TRACE(line);
            tStatus2 status;
            startLog();
            operation(*frontEnd, status);
            EXPECT_TRUE(blockLog().empty());
            expectReport(status, -50256, kZenkFile, line);
            tStatus2 failed;
            makeFailed(failed);
            operation(*frontEnd, failed);
            EXPECT_EQ(failed.getCode(), kIncomingError);
        }
    }
}

// Initialize without a bus takes the caps and reports -50004: no programming helper, still unusable.
TEST_F(tKDX3FrontEnd, InitializeWithoutABusIsAMissingObject) {
    tZenkAIScanningFrontEndPrimitive frontEnd;
    tStatus2 status;
    frontEnd.initialize(&catalog::zenkFrontEnd(), nullptr, status);
    expectReport(status, -50004, kZenkFile, 131);
    EXPECT_EQ(frontEnd.getFrontEndCaps(), &catalog::zenkFrontEnd());
    EXPECT_EQ(frontEnd.getAIProgrammer(), nullptr);
    EXPECT_FALSE(frontEnd.isUsable());
}

// Never initialized, the front end has no block to program: its commit refuses at the programming's
// first step.
TEST_F(tKDX3FrontEnd, ACommitWithoutTheBlockIsAMissingObject) {
    tZenkAIScanningFrontEndPrimitive frontEnd;
    tStatus2 status;
    frontEnd.setConfiguration(listOf({{20, 274}}), status);
    ASSERT_EQ(reportOf(status), kClean);
    frontEnd.commit(status, 1);
    expectReport(status, -50004, kZenkFile, 160);
    EXPECT_FALSE(frontEnd.isProgrammed());
}

// A whole-word layout's list whose copy lacked storage: -50352 at the layout's own line, and nothing
// reaches the block.
TEST_F(tKDX3FrontEnd, WholeWordListsWithoutStorageProgramNothing) {
    tList list = listOf({{5, 257}, {6, 274}});
    qxbench::failNthAllocation(1);
    const tList failed(list);
    qxbench::clearAllocationFaults();
    struct tCase {
        tObjectPointer<tZenkAIScanningFrontEndPrimitive> frontEnd;
        const char* file;
        std::uint32_t line;
    } cases[] = {
        {tObjectPointer<tZenkAIScanningFrontEndPrimitive>(
             makeFrontEnd<tManyChannelZenkAIScanningFrontEndPrimitive>(listOf({})).release()),
         "source/qxkavp/kdx3/ai/tManyChannelZenkAIScanningFrontEndPrimitive", 74},
        {tObjectPointer<tZenkAIScanningFrontEndPrimitive>(
             makeFrontEnd<tTarvelAIScanningFrontEndPrimitive>(listOf({})).release()),
         "source/qxkavp/kdx3/ai/tTarvelAIScanningFrontEndPrimitive", 71},
    };
    for (tCase& c : cases) {
        SCOPED_TRACE(c.file);
        tStatus2 status;
        c.frontEnd->setConfiguration(failed, status);
        status.clear();
        const std::size_t before = fifo().writes().size();
        startLog();
        c.frontEnd->programChannelList(status);
        expectReport(status, -50352, c.file, c.line);
        EXPECT_TRUE(blockLog().empty());
        EXPECT_EQ(fifo().writes().size(), before);
    }
}

// Disarm keeps the program when the FIFO's status word is as the commit left it, and arm then writes
// nothing; when another user changed it, arm programs the list again and settles anew.
TEST_F(tKDX3FrontEnd, ArmReprogramsOnlyWhenAnotherUserChangedTheFifo) {
    constexpr std::uint64_t kSettling = 2000000;  // ns, the list's settling time
    constexpr std::uint64_t kSlack = 20000;
    auto frontEnd = makeFrontEnd<tZenkAIScanningFrontEndPrimitive>(kFourChannels);
    tStatus2 status;
    frontEnd->commit(status, 1);
    qxbench::advanceClock(10 * kSettling);

    startLog();
    frontEnd->disarm(status);
    frontEnd->arm(status);
    EXPECT_EQ(blockLog(), (tAccessLog{rd(kBypassStatus, 4, 1)}));
    EXPECT_TRUE(frontEnd->isProgrammed());

    fifo().setStatus(77);  // another user programmed the FIFO
    frontEnd->disarm(status);
    EXPECT_FALSE(frontEnd->isProgrammed());
    const std::uint64_t waited = clockAround([&] { frontEnd->arm(status); });
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(fifo().programsTaken(), 2u);
    EXPECT_EQ(fifo().program(), entries({0x0AD4, 0x0240, 0x4405, 0x0805}));
    EXPECT_GE(waited, kSettling) << "the settling time runs from the new program";
    EXPECT_LT(waited, kSettling + kSlack);
    EXPECT_EQ(frontEnd->getState(), 2u) << "arm leaves the state";
}

// Arm waits only what is left of the settling time that commit started, and a second arm nothing.
TEST_F(tKDX3FrontEnd, ArmWaitsTheRestOfTheSettlingTime) {
    constexpr std::uint64_t kSettling = 2000000;
    constexpr std::uint64_t kSlack = 20000;
    auto frontEnd = makeFrontEnd<tZenkAIScanningFrontEndPrimitive>(kFourChannels);
    tStatus2 status;
    frontEnd->commit(status, 1);
    qxbench::advanceClock(1500000);
    const std::uint64_t rest = clockAround([&] { frontEnd->arm(status); });
    EXPECT_GE(rest, kSettling - 1500000);
    EXPECT_LT(rest, kSettling - 1500000 + kSlack);
    EXPECT_LT(clockAround([&] { frontEnd->arm(status); }), kSlack);
    EXPECT_EQ(reportOf(status), kClean);
}

// A commit that fails leaves state 1 and the first error, and does not count the FIFO as programmed:
// the next arm programs it, with the list as it is by then.
TEST_F(tKDX3FrontEnd, ArmAfterAFailedCommitProgramsTheFifo) {
    auto frontEnd = makeFrontEnd<tZenkAIScanningFrontEndPrimitive>(
        listOf({{20, 257, qxtest::kPlusMinus500mV}, {3, 274, qxtest::volts(3)}}));
    tStatus2 status;
    frontEnd->commit(status, 1);
    EXPECT_EQ(reportOf(status), (tReport{-50150, "qxkavrlp/tAIFrontEndCaps", 55}));
    EXPECT_EQ(frontEnd->getState(), 1u);
    EXPECT_FALSE(frontEnd->isProgrammed());
    EXPECT_EQ(fifo().programsTaken(), 0u) << "the program was never taken";

    status.clear();
    frontEnd->setChannelInterval(1, &qxtest::kPlusMinus1V, status);
    frontEnd->arm(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(fifo().programsTaken(), 1u);
    EXPECT_EQ(fifo().program(), entries({0x0AD4, 0x0803}));
    EXPECT_TRUE(frontEnd->isProgrammed());
}

// With an error in the status nothing is done: no register access, the state and the program as they were.
TEST_F(tKDX3FrontEnd, AnIncomingErrorChangesNothing) {
    auto frontEnd = makeFrontEnd<tZenkAIScanningFrontEndPrimitive>(kFourChannels);
    tStatus2 good;
    frontEnd->commit(good, 1);
    const std::function<void(tZenkAIScanningFrontEndPrimitive&, tStatus2&)> operations[] = {
        [](auto& f, auto& s) { f.commit(s, 1); },
        [](auto& f, auto& s) { f.arm(s); },
        [](auto& f, auto& s) { f.disarm(s); },
        [](auto& f, auto& s) { f.uncommit(s); },
        [](auto& f, auto& s) { f.setConfiguration(listOf({}), s); },
        [](auto& f, auto& s) { f.setFrontEndCaps(nullptr, s); },
        [](auto& f, auto& s) { f.setChannelTerminal(0, 1, 274, s); },
        [&](auto& f, auto& s) { f.initialize(nullptr, bus_.get(), s); },
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        SCOPED_TRACE(i);
        fifo().setStatus(900);  // a disarm that ran would notice
        tStatus2 status;
        makeFailed(status);
        startLog();
        operations[i](*frontEnd, status);
        EXPECT_TRUE(blockLog().empty());
        EXPECT_EQ(status.getCode(), kIncomingError);
        EXPECT_EQ(frontEnd->getState(), 2u);
        EXPECT_TRUE(frontEnd->isUsable());
        EXPECT_TRUE(frontEnd->isProgrammed());
        EXPECT_EQ(frontEnd->getChannelList().entries[0].positiveTerminal, 20);
    }
}

// The virtual block's FIFO: Reset 8 discards what is staged, Command 4 takes it; other reset and
// command words leave the program alone.
TEST_F(tKDX3FrontEnd, TheVirtualFifoTakesWhatTheInTimerHandsOver) {
    auto& bar = board_.bar();
    bar.write(kAIBlock + kEntry, 2, 0x11);
    bar.write(kAIBlock + kInTimerReset, 2, 8);
    bar.write(kAIBlock + kEntry, 2, 0x22);
    bar.write(kAIBlock + kInTimerReset, 2, 0x10);
    bar.write(kAIBlock + kInTimerCommand, 4, 0x100);
    EXPECT_EQ(fifo().programsTaken(), 0u);
    bar.write(kAIBlock + kInTimerCommand, 4, 4);
    EXPECT_EQ(fifo().program(), entries({0x22}));
    EXPECT_EQ(bar.read(kAIBlock + kBypassStatus, 4), 1u);
    EXPECT_EQ(fifo().writes(), entries({0x11, 0x22}));
}

// The many-channel layout's terminal rows: each listed pair gives its channel code (type 0: no layout
// bits, gain code 1 for +/-10 V), any other negative terminal of a listed positive one is refused, and
// so is every pair of a positive terminal the layout does not take.
TEST_F(tKDX3FrontEnd, TheManyChannelTerminalRows) {
    struct tCase {
        std::int32_t positive;
        std::int32_t negative;
        std::int32_t word;  // or, negative, the report's code
    } const cases[] = {
        {257, 257, 0x02DB},
        {257, 274, 0x02DF},
        {257, 256, -50003},
        {261, 257, 0x025B},
        {261, 274, 0x025F},
        {261, 256, -50003},
        {272, 257, 0x027B},
        {272, 274, -50003},
        {273, 257, 0x029B},
        {273, 274, -50003},
        {274, 257, 0x02BB},
        {274, 274, 0x02BF},
        {274, 256, -50003},
        {300, 256, 0x02F8},
        {300, 257, -50003},
        {301, 256, 0x02F9},
        {301, 257, -50003},
        {266, 274, -50003},
        {269, 256, -50003},
        {271, 257, -50003},
        {303, 256, -50003},
        // Negative terminal 0 is listed by no row: a row that took more pairs than it lists would take it.
        {261, 0, -50003},
        {266, 0, -50003},
        {272, 0, -50003},
        {273, 0, -50003},
        {274, 0, -50003},
        {300, 0, -50003},
        {301, 0, -50003},
    };
    tStatus2 settle;
    makeFrontEnd<tZenkAIScanningFrontEndPrimitive>(listOf({}))->commit(settle, 1);
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "P " << c.positive << " N " << c.negative);
        auto frontEnd = makeFrontEnd<tManyChannelZenkAIScanningFrontEndPrimitive>(
            listOf({{c.positive, c.negative, qxtest::kPlusMinus10V}, {2, 274}}));
        tStatus2 status;
        frontEnd->commit(status, 1);
        if (c.word >= 0) {
            EXPECT_EQ(reportOf(status), kClean);
            ASSERT_EQ(fifo().program().size(), 2u);
            EXPECT_EQ(fifo().program()[0], tFifo::entry(static_cast<std::uint32_t>(c.word)));
        } else {
            EXPECT_EQ(reportOf(status),
                      (tReport{c.word, "source/qxkavp/kdx3/ai/tManyChannelZenkAIScanningFrontEndPrimitive", 171}));
            EXPECT_TRUE(fifo().staged().empty()) << "nothing written for the refused entry";
        }
    }
}

// The Zenk layout's terminal rows take only the negative terminals each lists: negative terminal 0,
// which no row lists, is refused at the table's line for every row (a row that took more pairs than
// it lists would take it), while each row's own pair is programmed.
TEST_F(tKDX3FrontEnd, TheZenkTerminalRowsTakeOnlyTheirListedNegatives) {
    struct tRow {
        std::int32_t positive;
        std::int32_t listed;  // one negative terminal the row takes
    } const rows[] = {
        {257, 274}, {261, 274}, {266, 257}, {267, 268}, {269, 270}, {271, 271}, {272, 257},
        {273, 257}, {274, 274}, {300, 256}, {301, 256}, {302, 256}, {303, 256},
    };
    tStatus2 settle;
    makeFrontEnd<tZenkAIScanningFrontEndPrimitive>(listOf({}))->commit(settle, 1);
    for (const tRow& row : rows) {
        for (const std::int32_t negative : {row.listed, 0}) {
            SCOPED_TRACE(testing::Message() << "P " << row.positive << " N " << negative);
            auto frontEnd = makeFrontEnd<tZenkAIScanningFrontEndPrimitive>(
                listOf({{row.positive, negative, qxtest::kPlusMinus10V}, {2, 274}}));
            tStatus2 status;
            frontEnd->commit(status, 1);
            if (negative == row.listed) {
                EXPECT_EQ(reportOf(status), kClean);
                EXPECT_EQ(fifo().program().size(), 2u);
            } else {
                EXPECT_EQ(reportOf(status), (tReport{-50003, kKDX3File, 318}));
                EXPECT_TRUE(fifo().staged().empty()) << "nothing written for the refused entry";
            }
        }
    }
}

// The many-channel front end's entry word called on its own: a pair the terminal table refuses, or
// an incoming error, answers false and leaves the word as it was, so that no caller writes it.
TEST(tManyChannelZenkFrontEndEntry, ARefusedEntryAnswersFalseAndWritesNoWord) {
    constexpr const char* kFile = "source/qxkavp/kdx3/ai/tManyChannelZenkAIScanningFrontEndPrimitive";
    constexpr std::uint32_t kUntouched = 0xDEADBEEF;
    struct tCase {
        const char* name;
        tChannel channel;
        bool incomingError;
        tReport expected;
    };
    const tCase cases[] = {
        {"negative the 257 row refuses", {257, 261}, false, {-50003, kFile, 171}},
        {"positive without a row of its own", {302, 256}, false, {-50003, kFile, 171}},
        {"incoming error on an accepted pair", {20, 257}, true, {kIncomingError, "test", 1}},
    };
    tManyChannelZenkAIScanningFrontEndPrimitive frontEnd;
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        if (c.incomingError) makeFailed(status);
        std::uint32_t word = kUntouched;
        EXPECT_FALSE(frontEnd.entryWord(entryOf(c.channel), 0, 0, &word, status));
        EXPECT_EQ(word, kUntouched);
        EXPECT_EQ(reportOf(status), c.expected);
    }
    // The accepted pair on a clean status, for contrast: true and its word.
    tStatus2 status;
    std::uint32_t word = kUntouched;
    EXPECT_TRUE(frontEnd.entryWord(entryOf({20, 257}), 2, 1, &word, status));
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(word, 0x9414u);
}

// The Tarvel front end's terminal table, every named positive terminal against both references: the
// selection bits each pair puts in the code word (over what the word held), its type, and the pairs
// refused at the table's line with the word left as it was; a channel number takes no other negative
// terminal than the two references.
TEST(tTarvelFrontEndEntry, TheTerminalTableAgainstBothReferences) {
    constexpr const char* kFile = "source/qxkavp/kdx3/ai/tTarvelAIScanningFrontEndPrimitive";
    constexpr std::uint32_t kRefused = 0;
    // A bit no selection uses, so that a selection that replaced the word instead of adding to it shows.
    constexpr std::uint32_t kEarlierBits = 0x8000;
    struct tRow {
        std::int32_t positive;
        std::uint32_t type;
        std::uint32_t against257, against274;
    };
    const tRow rows[] = {
        {257, 0, 0x480, 0x500},       {261, 0, 0x080, 0x100},       {266, 5, 0x400, kRefused},
        {274, 0, 0x280, 0x300},       {267, 0, kRefused, kRefused}, {269, 0, kRefused, kRefused},
        {271, 0, kRefused, kRefused}, {272, 0, kRefused, kRefused}, {273, 0, kRefused, kRefused},
        {300, 0, kRefused, kRefused}, {301, 0, kRefused, kRefused}, {302, 0, kRefused, kRefused},
        {303, 0, kRefused, kRefused},
    };
    tTarvelAIScanningFrontEndPrimitive frontEnd;
    for (const tRow& row : rows) {
        for (const std::int32_t negative : {257, 274}) {
            SCOPED_TRACE(testing::Message() << "P " << row.positive << " N " << negative);
            const std::uint32_t selection = negative == 257 ? row.against257 : row.against274;
            std::uint32_t word = kEarlierBits;
            std::uint32_t type = 77;
            tStatus2 status;
            frontEnd.mapTarvelEntry(entryOf({row.positive, negative}), &word, &type, status);
            EXPECT_EQ(type, row.type);
            if (selection == kRefused) {
                EXPECT_EQ(reportOf(status), (tReport{-50003, kFile, 158}));
                EXPECT_EQ(word, kEarlierBits);
            } else {
                EXPECT_EQ(reportOf(status), kClean);
                EXPECT_EQ(word, kEarlierBits | selection);
            }
        }
    }
    // A channel number against any other negative terminal is refused at the channel's own line.
    for (const std::int32_t negative : {262, 28, 256}) {
        SCOPED_TRACE(testing::Message() << "P 5 N " << negative);
        std::uint32_t word = kEarlierBits;
        std::uint32_t type = 77;
        tStatus2 status;
        frontEnd.mapTarvelEntry(entryOf({5, negative}), &word, &type, status);
        EXPECT_EQ(reportOf(status), (tReport{-50003, kFile, 170}));
        EXPECT_EQ(word, kEarlierBits);
    }
}

// Never initialized, the front end has no block for the steps of a program either: ending it, pushing
// an entry and programming the bypass each refuse at their own line; an incoming error is kept.
TEST_F(tKDX3FrontEnd, EachProgrammingStepWithoutTheBlockIsAMissingObject) {
    tZenkAIScanningFrontEndPrimitive frontEnd;
    const std::pair<std::function<void(tStatus2&)>, std::uint32_t> steps[] = {
        {[&](tStatus2& s) { frontEnd.endChannelProgram(s); }, 176},
        {[&](tStatus2& s) { frontEnd.pushChannelEntry(1, 1, 1, 2, 3, 0, 5, s); }, 196},
        {[&](tStatus2& s) { frontEnd.programBypassEntry(1, 2, 3, 4, 5, 6, 7, 8, 9, s); }, 212},
    };
    for (const auto& [step, line] : steps) {
        SCOPED_TRACE(line);
        tStatus2 status;
        step(status);
        expectReport(status, -50004, kZenkFile, line);
        tStatus2 failed;
        makeFailed(failed);
        step(failed);
        EXPECT_EQ(failed.getCode(), kIncomingError);
    }
}

// A Tarvel channel's word is the selection bits of its reference with the channel number below them.
// Even channels (0 among them) leave bit 0 to the selection, so a selection that sets it shows.
TEST_F(tKDX3FrontEnd, TarvelChannelWordsOnEvenChannels) {
    tStatus2 status;
    makeFrontEnd<tZenkAIScanningFrontEndPrimitive>(listOf({}))->commit(status, 1);
    auto frontEnd =
        makeFrontEnd<tTarvelAIScanningFrontEndPrimitive>(listOf({{0, 257}, {6, 257}, {0, 274}, {2, 274}}));
    frontEnd->commit(status, 1);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(fifo().program(), entries({0x0680, 0x0686, 0x0700, 0x0702}));
}

// A whole-word layout never initialised has no block to program: its channel list, with storage,
// refuses at the layout's own line and writes no entry.
TEST_F(tKDX3FrontEnd, WholeWordListsWithoutTheBlockProgramNothing) {
    tManyChannelZenkAIScanningFrontEndPrimitive manyChannel;
    tTarvelAIScanningFrontEndPrimitive tarvel;
    const std::pair<tZenkAIScanningFrontEndPrimitive*, std::uint32_t> cases[] = {{&manyChannel, 78}, {&tarvel, 75}};
    for (const auto& [frontEnd, line] : cases) {
        SCOPED_TRACE(line);
        tStatus2 status;
        frontEnd->setConfiguration(listOf({{5, 257}, {6, 274}}), status);
        ASSERT_EQ(reportOf(status), kClean);
        const std::size_t before = fifo().writes().size();
        startLog();
        frontEnd->programChannelList(status);
        expectReport(status, -50004, kZenkFile, line);
        EXPECT_TRUE(blockLog().empty());
        EXPECT_EQ(fifo().writes().size(), before);
    }
}


// The many-channel table's refused positive terminals take no negative terminal at all: not even
// negative terminal 0, which a row that counted an entry it does not list would take. Each is refused
// at the table's line with the channel code left as it was.
TEST(tManyChannelZenkFrontEndEntry, TheRefusedPositivesTakeNoNegativeTerminal) {
    constexpr const char* kFile = "source/qxkavp/kdx3/ai/tManyChannelZenkAIScanningFrontEndPrimitive";
    constexpr std::uint8_t kUntouched = 0xA5;
    tManyChannelZenkAIScanningFrontEndPrimitive frontEnd;
    for (const std::int32_t positive : {267, 269, 271, 302, 303}) {
        for (const std::int32_t negative : {0, 257, 274}) {
            SCOPED_TRACE(testing::Message() << "P " << positive << " N " << negative);
            std::uint32_t type = 77;
            std::uint8_t channel = kUntouched;
            std::uint32_t mode = 77;
            tStatus2 status;
            frontEnd.mapManyChannelEntry(entryOf({positive, negative}), &type, &channel, &mode, status);
            EXPECT_EQ(reportOf(status), (tReport{-50003, kFile, 171}));
            EXPECT_EQ(channel, kUntouched);
        }
    }
}

// The Tarvel front end's entry word called on its own: a pair the terminal table refuses answers false
// and leaves the word as it was, even with the flag that would add a bit of its own and a type the
// word accepts (the refused 266 row is type 5, a channel is type 0).
TEST(tTarvelFrontEndEntry, ARefusedEntryAnswersFalseAndWritesNoWord) {
    constexpr const char* kFile = "source/qxkavp/kdx3/ai/tTarvelAIScanningFrontEndPrimitive";
    constexpr std::uint32_t kUntouched = 0x8000;
    const struct {
        tChannel channel;
        tReport expected;
    } cases[] = {
        {{266, 274, qxtest::kPlusMinus10V, 0, 1}, {-50003, kFile, 158}},
        {{5, 262, qxtest::kPlusMinus10V, 0, 1}, {-50003, kFile, 170}},
    };
    tTarvelAIScanningFrontEndPrimitive frontEnd;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "P " << c.channel.positive << " N " << c.channel.negative);
        tStatus2 status;
        std::uint32_t word = kUntouched;
        EXPECT_FALSE(frontEnd.entryWord(entryOf(c.channel), 0, 0, &word, status));
        EXPECT_EQ(word, kUntouched);
        EXPECT_EQ(reportOf(status), c.expected);
    }
}

}  // namespace
}  // namespace qxtest
