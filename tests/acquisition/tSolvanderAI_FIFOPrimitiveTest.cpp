// The Solvander analog-input FIFO and its overflow resolver over the board FPGA's window (the
// acquisition registers at 0x1000) and a stream circuit's window in the same BAR: the register words
// of arm and disarm, emptiness and samples from the stream circuit, the slots that do nothing, and the
// resolver's table over the first pushed byte, with random pushed words as well.
#include "vexory/tBoardFpgaFixture.h"

#include "support/fakeInputTimingController.h"
#include "support/tForwardingAccessor.h"
#include "support/tReport.h"

#include "qxkavrlp/vexory/tSolvanderFpgaRegMap.gen.h"
#include "qxkdx3/tStreamCircuitRegMap.gen.h"
#include "source/qxkavp/kdx3/ai/tSolvanderAI_FIFOOverflowIntResolver.h"
#include "source/qxkavp/kdx3/ai/tSolvanderAI_FIFOPrimitive.h"
#include "source/qxkavp/kdx3/input/tInputHardwareEventNotifier.h"

#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/tDrevokSolvanderBus.h"

#include <qx/hw/solvanderFpga.h>
#include <qx/hw/tVirtualFpgaBoards.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <random>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tSolvanderAI_FIFOOverflowIntResolver;
using nQXVEXOP100::tSolvanderAI_FIFOPrimitive;
using qxhw::tSolvanderFpga;

constexpr std::uint32_t kInterruptRegister = 0x1014;  // FPGA window offsets
constexpr std::uint32_t kAcquisitionEnable = 0x1018;
constexpr std::uint32_t kStreamWindow = 0x1000;  // stream circuit window size, at BAR offset 0
constexpr std::uint32_t kStreamControlStatus = 0x800;

const char* const kFile = "source/qxkavp/kdx3/ai/tSolvanderAI_FIFOPrimitive";

// The FPGA's window with its composite map, and a stream circuit's window at the BAR's start with
// its map, as the Solvander bus hands them to the FIFO.
class tSolvanderFIFO : public tBoardFpgaTest {
protected:
    tSolvanderFIFO()
        : tBoardFpgaTest(tSolvanderFpga::kWindowOffset + tSolvanderFpga::kWindowSize, tSolvanderFpga::kWindowOffset,
                         tSolvanderFpga::kWindowSize, 0),
          fpga_(bar_), streamAccessor_(bar_.base(), kStreamWindow, kStreamControlStatus, nullptr) {}
    void SetUp() override {
        tBoardFpgaTest::SetUp();
        tStatus2 status;
        map_.emplace(&accessor_, &status);
        streamCircuit_.emplace(&streamAccessor_, &status);
        fifo_.emplace(&*map_, &streamAccessor_, &*streamCircuit_, status);
        ASSERT_EQ(reportOf(status), kClean);
        startLog();
    }
    void TearDown() override {
        qxbench::stopAccessLog();
        fifo_.reset();
        streamCircuit_.reset();
        map_.reset();
        tBoardFpgaTest::TearDown();
    }
    // The accesses of the stream circuit's window.
    tAccessLog streamLog(const std::vector<qxbench::tAccess>& all) {
        return accessesIn(all, bar_.base(), kStreamWindow);
    }

    tSolvanderFpga fpga_;
    nQXKDX3100::tDrevokKDX3BusAccessor streamAccessor_;
    std::optional<nQXVEXORLP100::tSolvanderFpgaRegMap> map_;
    std::optional<nQXKDX3100::tStreamCircuitRegMap> streamCircuit_;
    std::optional<tSolvanderAI_FIFOPrimitive> fifo_;
};

// Arm: the overflow interrupt armed, then the acquisition enabled; disarm: acknowledge, then disarm
// (the strobes do not stay in the shadow, so a second arm writes both words again).
TEST_F(tSolvanderFIFO, ArmAndDisarmWriteTheFPGAsInterruptAndAcquisitionWords) {
    tStatus2 status;
    fifo_->arm(status);
    EXPECT_EQ(log(), (tAccessLog{W(kInterruptRegister, 0x200), W(kAcquisitionEnable, 1)}));
    startLog();
    fifo_->disarm(status);
    EXPECT_EQ(log(), (tAccessLog{W(kInterruptRegister, 0x100), W(kInterruptRegister, 0x400)}));
    startLog();
    fifo_->arm(status);
    EXPECT_EQ(log(), (tAccessLog{W(kInterruptRegister, 0x200), W(kAcquisitionEnable, 1)}));
    EXPECT_EQ(reportOf(status), kClean);
}

// Emptiness is bit 18 of the stream circuit's control/status word (1 under an error, reading
// nothing); samples are single reads at the circuit's offset 0.
TEST_F(tSolvanderFIFO, EmptinessAndSamplesComeFromTheStreamCircuit) {
    struct {
        std::uint32_t word;
        std::uint32_t empty;
    } const cases[] = {{0x00040000, 1}, {0x00000000, 0}, {0xFFFBFFFF, 0}, {0xFFFFFFFF, 1}};
    for (const auto& c : cases) {
        bar_.poke32(kStreamControlStatus, c.word);
        tStatus2 status;
        EXPECT_EQ(fifo_->isEmpty(status), c.empty) << std::hex << c.word;
        EXPECT_EQ(reportOf(status), kClean);
    }
    bar_.poke32(0, 0x12345678);
    tStatus2 status;
    startLog();
    EXPECT_EQ(fifo_->readData32(status), 0x12345678u);
    EXPECT_EQ(fifo_->readData16(status), 0x5678u);
    EXPECT_EQ(streamLog(qxbench::stopAccessLog()), (tAccessLog{R(0, 0x12345678), rd(0, 2, 0x5678)}));

    tStatus2 failed;
    failed.code = -5;
    startLog();
    EXPECT_EQ(fifo_->isEmpty(failed), 1u);
    EXPECT_EQ(fifo_->readData16(failed), 0u);
    EXPECT_TRUE(streamLog(qxbench::stopAccessLog()).empty());
}

// The stream circuit's accessor, reporting -50400 at every 32-bit read while still making it.
class tReportingReadAccessor : public tForwardingAccessor {
public:
    explicit tReportingReadAccessor(nQXKDX3100::iKDX3BusAccessor& inner) : tForwardingAccessor(inner) {}
    std::uint32_t read32(std::uint32_t o, tStatus2* s) override {
        const std::uint32_t value = inner_.read32(o, s);
        refuse(s);
        return value;
    }
};

// A read of the control/status word that reports answers empty, whatever word it brought, and
// the accessor's report is kept.
TEST_F(tSolvanderFIFO, AFailedControlStatusReadAnswersEmpty) {
    tReportingReadAccessor reporting(streamAccessor_);
    tStatus2 built;
    nQXKDX3100::tStreamCircuitRegMap circuit(&reporting, &built);
    tSolvanderAI_FIFOPrimitive fifo(&*map_, &reporting, &circuit, built);
    ASSERT_EQ(reportOf(built), kClean);
    for (const std::uint32_t word : {0x00000000u, 0xFFFBFFFFu}) {
        bar_.poke32(kStreamControlStatus, word);
        tStatus2 status;
        EXPECT_EQ(fifo.isEmpty(status), 1u) << std::hex << word;
        expectReport(status, -50400, "test/accessor", 1);
    }
}

// A 32-bit sample read handed an error reads nothing from the stream and gives 0.
TEST_F(tSolvanderFIFO, AWordReadHandedAnErrorReadsNothing) {
    bar_.poke32(0, 0x12345678);
    tStatus2 failed;
    failed.code = -5;
    startLog();
    EXPECT_EQ(fifo_->readData32(failed), 0u);
    EXPECT_TRUE(streamLog(qxbench::stopAccessLog()).empty());
    EXPECT_EQ(failed.code, -5);
}

// Clear, commit, uncommit, the data format and the handler slots touch nothing; the status slots and
// slot 9 report -50256.
TEST_F(tSolvanderFIFO, TheSlotsWithoutWorkTouchNothing) {
    tStatus2 status;
    nQXVEXOR100::tInputTimingControllerNestedConfig format;
    fifo_->setDataFormat(&format, status);
    fifo_->commit(status);
    fifo_->clear(status);
    fifo_->setOverflowHandler(nullptr, status);
    fifo_->clearOverflowHandler(status);
    fifo_->setGenericErrorHandler(nullptr, status);
    fifo_->clearGenericErrorHandler(status);
    fifo_->uncommit(status);
    EXPECT_TRUE(qxbench::stopAccessLog().empty());
    EXPECT_EQ(reportOf(status), kClean);

    struct {
        std::function<void(tStatus2&)> call;
        std::uint32_t line;
    } const unsupported[] = {
        {[&](tStatus2& s) { fifo_->readStatusBit14(s); }, 62},
        {[&](tStatus2& s) { fifo_->readStatusBit13(s); }, 67},
        {[&](tStatus2& s) { fifo_->readStatusBit1(s); }, 72},
        {[&](tStatus2& s) { fifo_->unsupported9(s); }, 96},
    };
    for (const auto& u : unsupported) {
        tStatus2 s;
        u.call(s);
        expectReport(s, -50256, kFile, u.line);
    }
}

// Without the FPGA's map, arm and disarm are -50004 at line 41; without the stream circuit, emptiness
// (answering empty) and the sample reads (answering 0) at line 47. Nothing is touched.
TEST_F(tSolvanderFIFO, WhatTheFIFOLacksIsReportedAtItsLine) {
    tStatus2 unused;
    tSolvanderAI_FIFOPrimitive bare(nullptr, nullptr, nullptr, unused);
    struct {
        const char* name;
        std::function<std::uint32_t(tStatus2&)> call;
        std::uint32_t answer;
        std::uint32_t line;
    } const cases[] = {
        {"arm", [&](tStatus2& s) { return bare.arm(s), 0u; }, 0, 41},
        {"disarm", [&](tStatus2& s) { return bare.disarm(s), 0u; }, 0, 41},
        {"isEmpty", [&](tStatus2& s) { return bare.isEmpty(s); }, 1, 47},
        {"readData16", [&](tStatus2& s) { return std::uint32_t{bare.readData16(s)}; }, 0, 47},
        {"readData32", [&](tStatus2& s) { return bare.readData32(s); }, 0, 47},
    };
    startLog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        EXPECT_EQ(c.call(status), c.answer);
        expectReport(status, -50004, kFile, c.line);
    }
    EXPECT_TRUE(qxbench::stopAccessLog().empty());
}

// A notifier over the fake controller on a stopping bus, so that the resolver's calls show as a stop
// and the report-wait-timeout flag.
struct tNotified {
    nQXVEXORLP100::tBusCaps bus{nQXVEXORLP100::tBusCaps::kPlugIn, {}, {}, nullptr};
    nQXVEXORLP100::tDeviceCaps caps{};
    tFakeInputTimingController controller;
    tStatus2 unused;
    std::optional<nQXVEXOP100::tInputHardwareEventNotifier> notifier;
    tNotified() {
        caps.bus = &bus;
        notifier.emplace(&controller, &caps, unused);
    }
};

// Bit 3 of the first pushed byte decides: 1, the notifier's overflow and the acknowledge (bit 8);
// otherwise 0 and nothing written. Without a notifier the acknowledge still goes out.
TEST_F(tSolvanderFIFO, OverflowResolverActsOnBit3OfTheFirstPushedByte) {
    struct {
        std::uint8_t first;
        std::uint8_t second;
        bool notifier;
        bool failed;
        std::int32_t result;
    } const cases[] = {
        {0x08, 0x00, true, false, 1}, {0xFF, 0xFF, true, false, 1},  {0x00, 0x08, true, false, 0},
        {0xF7, 0xFF, true, false, 0}, {0x08, 0x00, false, false, 1}, {0x08, 0x00, true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.first) << " " << c.notifier << " " << c.failed);
        tNotified n;
        tStatus2 status;
        tSolvanderAI_FIFOOverflowIntResolver resolver(c.notifier ? &*n.notifier : nullptr, &*map_, status);
        const std::uint8_t pushed[2] = {c.first, c.second};
        std::uint16_t words[1];
        std::memcpy(words, pushed, sizeof pushed);
        if (c.failed) status.code = -3;
        startLog();
        EXPECT_EQ(resolver.resolve(words, status), c.result);
        EXPECT_EQ(log(), c.result == 1 ? tAccessLog{W(kInterruptRegister, 0x100)} : tAccessLog{});
        const std::uint32_t notified = c.result == 1 && c.notifier ? 1 : 0;
        EXPECT_EQ(n.controller.stops.load(), notified);
        EXPECT_EQ(n.controller.reportWaitTimeout.load(), notified);
    }
    tStatus2 status;
    tSolvanderAI_FIFOOverflowIntResolver resolver(nullptr, &*map_, status);
    EXPECT_EQ(resolver.resolve(nullptr, status), 0);
}

// Random pushed words: the answer is bit 3 of the first byte, and nothing else goes wrong.
TEST_F(tSolvanderFIFO, RandomPushedWordsAreResolvedByBit3Only) {
    tNotified n;
    tStatus2 status;
    tSolvanderAI_FIFOOverflowIntResolver resolver(&*n.notifier, &*map_, status);
    std::mt19937 random(21);
    std::uint32_t overflows = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::uint16_t words[1] = {static_cast<std::uint16_t>(random())};
        std::uint8_t first;
        std::memcpy(&first, words, 1);
        const std::int32_t expected = (first & 0x08) != 0 ? 1 : 0;
        ASSERT_EQ(resolver.resolve(words, status), expected) << words[0];
        overflows += static_cast<std::uint32_t>(expected);
    }
    EXPECT_EQ(n.controller.stops.load(), overflows);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(qxbench::takeFailures().empty());
}

// Built over a Solvander bus, the FIFO reaches the FPGA's acquisition registers and stream circuit
// where the bus put them in BAR 0; over a bus without its FPGA part it reports instead of touching
// anything.
TEST(tSolvanderFIFOOnItsBus, UsesTheBusesFPGAMapAndStreamCircuit) {
    for (bool ready : {true, false}) {
        SCOPED_TRACE(ready);
        qxhw::tVirtualSolvanderBoard board;
        if (!ready) board.board().reboot().setState(0);
        nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts;
        layouts._insert(0, 1);
        layouts.data()[0] = &nQXKDX3100::kKDX3LayoutSolvander;
        std::uint32_t absent = 0;
        tStatus2 status;
        auto* bus =
            new (status) nQXVEXOP100::tDrevokSolvanderBus(0, board.board().node(), &layouts, {}, &absent, status);
        ASSERT_EQ(reportOf(status), kClean);
        EXPECT_EQ(absent, ready ? 0u : 1u);
        {
            tSolvanderAI_FIFOPrimitive fifo(bus, status);
            board.board().bar().poke32(nQXVEXOP100::tDrevokSolvanderBus::kStreamCircuitOffset + kStreamControlStatus,
                                       0x00040000);
            qxbench::startAccessLog();
            const std::uint32_t empty = fifo.isEmpty(status);
            fifo.arm(status);
            const tAccessLog accesses =
                accessesIn(qxbench::stopAccessLog(), board.board().bar().base(), board.board().barSize());
            if (ready) {
                EXPECT_EQ(empty, 1u);
                EXPECT_EQ(accesses, (tAccessLog{R(0x44800, 0x00040000), W(0x41014, 0x200), W(0x41018, 1)}));
                EXPECT_EQ(reportOf(status), kClean);
                // Samples come through the bus's stream-circuit accessor, at the circuit's offset 0.
                board.board().bar().poke32(nQXVEXOP100::tDrevokSolvanderBus::kStreamCircuitOffset, 0x12345678);
                EXPECT_EQ(fifo.readData32(status), 0x12345678u);
                EXPECT_EQ(fifo.readData16(status), 0x5678u);
                EXPECT_EQ(reportOf(status), kClean);
            } else {
                EXPECT_TRUE(accesses.empty());
                EXPECT_EQ(status.getCode(), -50004);
            }
        }
        delete bus;
    }
}

}  // namespace
}  // namespace qxtest
