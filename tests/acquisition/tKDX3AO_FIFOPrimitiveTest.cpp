// The analog-output FIFO on a bound virtual board's AO block: the FIFO state from Status_1, the clear
// (zero fill in state 1, Reset 8, the settle) and clearIfNeeded, the bytes a write takes, the channel
// order with its bound, the FIFO mode, the unsupported slots, and the FIFO-error source 13: handler and
// callback installation and the callback's event index through the block's dispatcher.
#include "support/makeFailed.h"
#include "support/tForwardingAccessor.h"
#include "support/tKDX3BusTest.h"
#include "support/tLeakCheckedTest.h"
#include "support/tLockRefusingAccessor.h"
#include "support/tOutTimerAccess.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/ao/tKDX3AO_FIFOPrimitive.h"
#include "source/qxkavp/kdx3/ao/tKDX3AOTranslator.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::iOutputFIFOPrimitive;
using nQXVEXOP100::tKDX3AO_FIFOPrimitive;
using nQXVEXOP100::tKDX3AOTranslator;

// Offsets in the analog-output block (its out-timer from 0x70).
constexpr std::uint64_t kAOBlock = 0x400;
constexpr std::uint64_t kAOWindow = 0xAC;
constexpr std::uint64_t kFIFOData = 0x58;
constexpr std::uint64_t kOrderData = 0x40;
constexpr std::uint64_t kOrderControl = 0x44;
constexpr std::uint64_t kOutputControl = 0x70 + 0x26;
constexpr std::uint64_t kInterrupt1 = 0x70 + 0x28;
constexpr std::uint64_t kInterrupt2 = 0x70 + 0x2C;
constexpr std::uint64_t kReset = 0x70 + 0x34;

const char* const kBaseFile = "source/qxkavp/kdx3/output/tKDX3OutputFIFOPrimitive";
const char* const kAOFile = "source/qxkavp/kdx3/ao/tKDX3AO_FIFOPrimitive";

// The AO block's accessor, failing its write16 number `failAt` (1 for the first) at the FIFO data
// register with -50400.
class tFailingAccessor : public tForwardingAccessor {
public:
    explicit tFailingAccessor(nQXKDX3100::iKDX3BusAccessor& inner) : tForwardingAccessor(inner) {}
    void write16(std::uint32_t o, std::uint16_t v, tStatus2* s) override {
        if (o == failOffset && ++writes == failAt) {
            refuse(s);
            return;
        }
        inner_.write16(o, v, s);
    }

    std::uint32_t failOffset = kFIFOData;
    std::uint32_t failAt = 0;
    std::uint32_t writes = 0;
};

class tCountingHandler : public iOutputFIFOPrimitive::iOutputErrorHandler {
public:
    std::uint32_t handlePrimary(std::uint32_t argument) override {
        events.push_back("primary " + std::to_string(argument));
        return 2;
    }
    void handleSecondary() override { events.push_back("secondary"); }
    std::vector<std::string> events;
};

class tCallback : public nQXVEXOP100::tOutputEventCallback {
public:
    void call(std::uint64_t* index, std::int32_t argument) override {
        indexes.push_back(*index);
        arguments.push_back(argument);
    }
    std::vector<std::uint64_t> indexes;
    std::vector<std::int32_t> arguments;
};

// A bound board with its interrupt wiring, the AO translator and the AO FIFO over the bus's AO block,
// reading the settings copy as the timing controller hands it.
class tAOFIFO : public tWiredKDX3BusTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTest::SetUp());
        tStatus2 status;
        helper_ = bus_->getAOHelper(0, status);
        ASSERT_EQ(status.getCode(), 0);
        translator_ = std::make_unique<tKDX3AOTranslator>(helper_);
        fifo_ = std::make_unique<tKDX3AO_FIFOPrimitive>(&helper_->outTimer, translator_.get(), &wired_.ao(), status);
        fifo_->setSettingsPointer(&settings_, status);
        ASSERT_EQ(status.getCode(), 0);
        qxbench::startAccessLog();
    }
    void TearDown() override {
        qxbench::stopAccessLog();
        settings_ = nQXVEXOR100::tOutputTimingControllerConfig();
        fifo_.reset();
        translator_.reset();
        tWiredKDX3BusTest::TearDown();
    }

    tAccessLog aoAccesses() { return accessesIn(qxbench::takeAccessLog(), board_.kdx3(kAOBlock), kAOWindow); }
    // Only the writes, so that a log does not depend on what the board answers to the flush read.
    tAccessLog aoWrites();
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher::tData* record(std::uint32_t source) {
        return wired_.ao().getInterruptData(source);
    }
    // The dispatcher resolving an out-timer group word, as the status-push resolver hands it on.
    void resolve(std::uint16_t word) {
        tStatus2 status;
        wired_.ao().resolve(&word, status);
        EXPECT_EQ(status.getCode(), 0);
    }

    nQXKDX3100::tKDX3AOHelper* helper_ = nullptr;
    std::unique_ptr<tKDX3AOTranslator> translator_;
    std::unique_ptr<tKDX3AO_FIFOPrimitive> fifo_;
    nQXVEXOR100::tOutputTimingControllerConfig settings_;
};

tAccessLog aoWritesOf(const tAccessLog& log) {
    tAccessLog writes;
    for (const tRegisterAccess& a : log)
        if (a.kind == qxbench::tAccess::kWrite) writes.push_back(a);
    return writes;
}

tAccessLog zeroFill() { return tAccessLog(16, wr(kFIFOData, 2, 0)); }

tAccessLog tAOFIFO::aoWrites() { return aoWritesOf(aoAccesses()); }

// Status_1 bit 28 gives state 1, else bit 30 full, else bit 29 state 2; each asked afresh.
TEST_F(tAOFIFO, TheFIFOStateFollowsStatus1Bits28_30_29) {
    struct tCase {
        std::uint32_t bits;
        bool state1, full, state2;
    };
    const tCase cases[] = {
        {0, false, false, false},
        {1u << 28, true, false, false},
        {1u << 30, false, true, false},
        {1u << 29, false, false, true},
        {(1u << 28) | (1u << 30), true, false, false},
        {(1u << 30) | (1u << 29), false, true, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.bits);
        board_.aoTimer().setFIFOState(c.bits);
        tStatus2 status;
        EXPECT_EQ(fifo_->isFIFOState1(status), c.state1);
        EXPECT_EQ(fifo_->isFIFOFull(status), c.full);
        EXPECT_EQ(fifo_->isFIFOState2(status), c.state2);
        EXPECT_EQ(status.getCode(), 0);
    }
    // Under an error every test answers false and reads nothing.
    board_.aoTimer().setFIFOState(1u << 28);
    qxbench::takeAccessLog();
    tStatus2 failed;
    failed.code = -1;
    EXPECT_FALSE(fifo_->isFIFOState1(failed));
    EXPECT_FALSE(fifo_->readStatusBit26(failed));
    EXPECT_TRUE(aoAccesses().empty());
}

// Status bits 17 and 26 are each read afresh from Status_1, over a timer whose status word the test
// chooses (the virtual engine shows neither at will).
TEST_F(tAOFIFO, StatusBits17And26AreEachTheirOwnBitOfStatus1) {
    tStatus2 status;
    tOutTimerAccess access(helper_->map->OutTimer, status);
    tKDX3AO_FIFOPrimitive fifo(&access.helper, translator_.get(), &wired_.ao(), status);
    ASSERT_EQ(status.getCode(), 0);
    const std::pair<std::uint32_t, std::pair<bool, bool>> cases[] = {
        {0, {false, false}},
        {1u << 17, {true, false}},
        {1u << 26, {false, true}},
        {(1u << 16) | (1u << 18) | (1u << 25) | (1u << 27), {false, false}},
    };
    for (const auto& [word, bits] : cases) {
        SCOPED_TRACE(word);
        access.answer(0x00, word);
        EXPECT_EQ(fifo.readStatusBit17(status), bits.first);
        EXPECT_EQ(fifo.readStatusBit26(status), bits.second);
    }
    EXPECT_EQ(status.getCode(), 0);
}

// A clear in state 1 first writes 16 zero samples; in any other state none. Then Reset 8 and the
// block flush, and the settle of 700 ns on the precise time base passes before it returns, at every
// clear (the time an earlier settle took does not count against a later one).
TEST_F(tAOFIFO, ClearFillsZerosInState1ThenResetsAndSettles) {
    struct tCase {
        std::uint32_t bits;
        tAccessLog writes;
    };
    tAccessLog filled = zeroFill();
    filled.push_back(wr(kReset, 2, 8));
    const tCase cases[] = {{1u << 28, filled}, {0, {wr(kReset, 2, 8)}}, {1u << 30, {wr(kReset, 2, 8)}}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.bits);
        board_.aoTimer().setFIFOState(c.bits);
        qxbench::takeAccessLog();
        tStatus2 status;
        // Reading the clock takes 1 ns, so only the settle's spin can pass 700 ns.
        const std::uint64_t step = qxbench::wasteStep();
        qxbench::setWasteStep(1);
        const std::uint64_t before = qxbench::clockNanoseconds();
        fifo_->clear(status);
        qxbench::setWasteStep(step);
        EXPECT_GE(qxbench::clockNanoseconds() - before, 700u);
        EXPECT_EQ(status.getCode(), 0);
        const tAccessLog log = aoAccesses();
        EXPECT_EQ(aoWritesOf(log), c.writes);
        // The block flush follows the reset strobe.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().kind, qxbench::tAccess::kRead);
        EXPECT_EQ(log.back().offset, kFIFOData);
        EXPECT_TRUE(fifo_->isCleared());
    }
}

// The settle is 700 ns on the precise time base, whose ticks are 100 ns; the time-out is kept one tick
// longer so that it never ends early. With the clock moving 1 ns per spin, the clear returns within
// the tick after those 800 ns, not a tick later.
TEST_F(tAOFIFO, TheSettleEndsWithinTheTickAfter700NanosecondsAndOneTick) {
    board_.aoTimer().setFIFOState(0);
    tStatus2 status;
    const std::uint64_t step = qxbench::wasteStep();
    qxbench::setWasteStep(1);
    const std::uint64_t before = qxbench::clockNanoseconds();
    fifo_->clear(status);
    const std::uint64_t waited = qxbench::clockNanoseconds() - before;
    qxbench::setWasteStep(step);
    EXPECT_GE(waited, 800u);
    EXPECT_LT(waited, 900u);
    EXPECT_EQ(status.getCode(), 0);
}

// clearIfNeeded clears once per commit or arm cycle: a second call writes nothing, after
// forgetCleared it clears again. A reset that fails leaves the FIFO to be cleared by the next call.
TEST_F(tAOFIFO, ClearIfNeededClearsOnceUntilForgotten) {
    board_.aoTimer().setFIFOState(0);  // not in state 1: a clear is the reset alone
    tStatus2 status;
    fifo_->clearIfNeeded(status);
    EXPECT_EQ(aoWrites(), tAccessLog{wr(kReset, 2, 8)});
    fifo_->clearIfNeeded(status);
    EXPECT_TRUE(aoWrites().empty());
    fifo_->forgetCleared(status);
    fifo_->clearIfNeeded(status);
    EXPECT_EQ(aoWrites(), tAccessLog{wr(kReset, 2, 8)});
    EXPECT_EQ(status.getCode(), 0);

    // The zero fill of a FIFO in state 1 fails at its first sample: no reset, no mark.
    fifo_->forgetCleared(status);
    board_.aoTimer().setFIFOState(1u << 28);
    nQXKDX3100::tAO& map = *helper_->map;
    nQXKDX3100::iKDX3BusAccessor* const original = map.accessor;
    tFailingAccessor failing(*original);
    failing.failAt = 1;
    map.accessor = &failing;
    tStatus2 failed;
    fifo_->clearIfNeeded(failed);
    map.accessor = original;
    EXPECT_EQ(failed.getCode(), -50400);
    EXPECT_FALSE(fifo_->isCleared());
    EXPECT_TRUE(aoWrites().empty());
    board_.aoTimer().setFIFOState(0);
    fifo_->clearIfNeeded(status);
    EXPECT_EQ(aoWrites(), tAccessLog{wr(kReset, 2, 8)});
}

// A write takes whole 16-bit samples, one 16-bit write at 0x58 each, and answers the bytes written; a
// trailing odd byte is not read; the block flush follows also when nothing was written; a failing
// sample ends the write with the bytes before it.
TEST_F(tAOFIFO, AWriteTakesWholeSamplesAndStopsAtAFault) {
    struct tCase {
        const char* name;
        std::uint32_t bytes;
        std::uint32_t failAt;
        std::uint32_t answer;
        std::int32_t code;
        tAccessLog writes;
    };
    const std::uint16_t samples[] = {0x1111, 0x8002, 0x7FFF, 0x0004};
    const tCase cases[] = {
        {"none", 0, 0, 0, 0, {}},
        {"three samples", 6, 0, 6, 0, {wr(kFIFOData, 2, 0x1111), wr(kFIFOData, 2, 0x8002), wr(kFIFOData, 2, 0x7FFF)}},
        {"odd byte left", 7, 0, 6, 0, {wr(kFIFOData, 2, 0x1111), wr(kFIFOData, 2, 0x8002), wr(kFIFOData, 2, 0x7FFF)}},
        {"fault at sample 2", 8, 2, 2, -50400, {wr(kFIFOData, 2, 0x1111)}},
    };
    nQXKDX3100::tAO& map = *helper_->map;
    nQXKDX3100::iKDX3BusAccessor* const original = map.accessor;
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tFailingAccessor failing(*original);
        failing.failAt = c.failAt;
        map.accessor = &failing;
        tStatus2 status;
        // A buffer one byte longer than asked, so that reading past the count would show.
        std::uint8_t buffer[sizeof samples + 1];
        std::memcpy(buffer, samples, sizeof samples);
        buffer[sizeof samples] = 0xEE;
        const std::uint32_t written = fifo_->write(buffer, c.bytes, status);
        map.accessor = original;
        EXPECT_EQ(written, c.answer);
        EXPECT_EQ(status.getCode(), c.code);
        const tAccessLog log = aoAccesses();
        EXPECT_EQ(aoWritesOf(log), c.writes);
        if (c.code == 0) {
            ASSERT_FALSE(log.empty());
            EXPECT_EQ(log.back().kind, qxbench::tAccess::kRead);
        }
    }
    // No data for a non-empty count is refused; an error status writes nothing and answers 0.
    tStatus2 status;
    EXPECT_EQ(fifo_->write(nullptr, 4, status), 0u);
    EXPECT_EQ(reportOf(status), (tReport{-50150, kAOFile, 77}));
    EXPECT_EQ(fifo_->write(samples, 4, status), 0u);
    EXPECT_TRUE(aoAccesses().empty());
}

// The channel order: Output_Control bits 8-15 = channels - 1 (bits 0-7 kept), then the order control
// word and each channel. Sixteen channels are taken; an entry naming a seventeenth DAC is refused with
// -50150 before anything is written (masking it would alias it onto DAC 1).
TEST_F(tAOFIFO, TheChannelOrderTakesSixteenDACsAndRefusesAnEntryAbove15) {
    helper_->map->OutTimer.Output_Control_Register.shadow = 0x00A5;
    struct tCase {
        std::vector<std::uint32_t> order;
        tReport report;
    };
    std::vector<std::uint32_t> sixteen, seventeen;
    for (std::uint32_t i = 0; i < 16; ++i) sixteen.push_back(15 - i);
    seventeen = sixteen;
    seventeen.push_back(16);
    const tCase cases[] = {
        {{3, 0, 1}, kClean},
        {sixteen, kClean},
        {seventeen, {-50150, kAOFile, 139}},
        {{17}, {-50150, kAOFile, 139}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.order.size());
        settings_.channelOrder.clear();
        for (std::uint32_t channel : c.order) settings_.channelOrder.append(channel);
        qxbench::takeAccessLog();
        tStatus2 status;
        fifo_->programChannelOrder(status);
        EXPECT_EQ(reportOf(status), c.report);
        tAccessLog expected;
        if (c.report == kClean) {
            expected.push_back(wr(kOutputControl, 2, 0xA5 | ((c.order.size() - 1) << 8)));
            expected.push_back(W(kOrderControl, 1));
            for (std::uint32_t channel : c.order) expected.push_back(W(kOrderData, channel));
        }
        EXPECT_EQ(aoWrites(), expected);
    }
}

// An order whose storage failed to allocate is refused with -50352 before anything is written.
TEST_F(tAOFIFO, AChannelOrderWithoutItsStorageIsRefused) {
    qxbench::failNthAllocation(1);
    settings_.channelOrder.append(2);
    qxbench::clearAllocationFaults();
    ASSERT_TRUE(settings_.channelOrder.allocationFailed());
    qxbench::takeAccessLog();
    tStatus2 status;
    fifo_->programChannelOrder(status);
    EXPECT_EQ(reportOf(status), (tReport{-50352, kAOFile, 121}));
    EXPECT_TRUE(aoWrites().empty());
}

// With only the out-timer or only the AO map the channel order is refused at the missing one's line and
// nothing is written, neither the channel count nor the order.
TEST_F(tAOFIFO, TheChannelOrderNeedsBothTheTimerAndTheMap) {
    settings_.channelOrder.append(2);
    tKDX3AOTranslator noMap(nullptr);
    nQXKDX3100::tKDX3OutTimerHelper noTimer(nullptr);
    struct tCase {
        const char* name;
        nQXKDX3100::tKDX3OutTimerHelper* timer;
        tKDX3AOTranslator* translator;
        tReport report;
    };
    const tCase cases[] = {
        {"only a timer", &helper_->outTimer, &noMap, {-50004, kAOFile, 58}},
        {"only a map", &noTimer, translator_.get(), {-50004, kBaseFile, 64}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tKDX3AO_FIFOPrimitive fifo(c.timer, c.translator, &wired_.ao(), status);
        fifo.setSettingsPointer(&settings_, status);
        ASSERT_EQ(status.getCode(), 0);
        qxbench::takeAccessLog();
        fifo.programChannelOrder(status);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_TRUE(aoWrites().empty());
    }
}

// The FIFO mode: the use flag (field 15) into Mode_2 bit 29, the translated mode (field 17) into
// Mode_1 bits 14-15 and its flag (field 18) into bit 13; a mode the translator refuses writes nothing.
TEST_F(tAOFIFO, TheFIFOModeComesFromFields15_17_18) {
    constexpr std::uint64_t kMode1 = 0x70 + 0x1C;
    constexpr std::uint64_t kMode2 = 0x70 + 0x20;
    settings_.fifoStartMode = 1;
    settings_.fifoMode = 2;
    settings_.fifoModeFlag = 5;
    tStatus2 status;
    fifo_->programFIFOMode(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(aoWrites(), (tAccessLog{W(kMode1, (2u << 14) | (1u << 13)), W(kMode2, 1u << 29)}));

    settings_.fifoMode = 4;
    fifo_->programFIFOMode(status);
    EXPECT_EQ(status.getCode(), -50150);
    EXPECT_TRUE(aoWrites().empty());
}

// Without the out-timer the FIFO mode is refused at the base's line 64 and nothing is written.
TEST_F(tAOFIFO, TheFIFOModeNeedsTheTimer) {
    settings_.fifoMode = 2;
    nQXKDX3100::tKDX3OutTimerHelper noTimer(nullptr);
    tStatus2 status;
    tKDX3AO_FIFOPrimitive fifo(&noTimer, translator_.get(), &wired_.ao(), status);
    fifo.setSettingsPointer(&settings_, status);
    ASSERT_EQ(status.getCode(), 0);
    qxbench::takeAccessLog();
    fifo.programFIFOMode(status);
    EXPECT_EQ(reportOf(status), (tReport{-50004, kBaseFile, 64}));
    EXPECT_TRUE(aoWrites().empty());
}

// Slots 10 to 16 report -50256 with their lines; 19 answers 0.
TEST_F(tAOFIFO, TheUnsupportedSlotsReportTheirLines) {
    using tSlot = void (iOutputFIFOPrimitive::*)(tStatus2&);
    const std::pair<tSlot, std::uint32_t> slots[] = {
        {&iOutputFIFOPrimitive::unsupported10, 153}, {&iOutputFIFOPrimitive::unsupported11, 162},
        {&iOutputFIFOPrimitive::unsupported12, 171}, {&iOutputFIFOPrimitive::unsupported13, 180},
        {&iOutputFIFOPrimitive::unsupported14, 189}, {&iOutputFIFOPrimitive::unsupported15, 198},
        {&iOutputFIFOPrimitive::unsupported16, 207},
    };
    iOutputFIFOPrimitive& fifo = *fifo_;
    for (const auto& [slot, line] : slots) {
        tStatus2 status;
        (fifo.*slot)(status);
        EXPECT_EQ(reportOf(status), (tReport{-50256, kBaseFile, line}));
    }
    tStatus2 status;
    EXPECT_EQ(fifo.reserved19(status), 0u);
    EXPECT_EQ(status.getCode(), 0);
}

// Source 13: acknowledge 0x20000000 and enable 0x20000020 at Interrupt1, disable 0x20 at Interrupt2;
// enabling zeroes the record's counts first.
TEST_F(tAOFIFO, TheErrorSourceIsAcknowledgedEnabledAndDisabledAt13) {
    record(13)->primaryCount.store(5);
    record(13)->secondaryCount.store(5);
    tStatus2 status;
    fifo_->acknowledgeErrorInterrupt(status);
    fifo_->enableErrorInterrupt(status);
    fifo_->disableErrorInterrupt(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(aoWrites(), (tAccessLog{W(kInterrupt1, 0x20000000), W(kInterrupt1, 0x20000020), W(kInterrupt2, 0x20)}));
    EXPECT_EQ(record(13)->primaryCount.load(), 0u);
    EXPECT_EQ(record(13)->secondaryCount.load(), 0u);
}

// Under an incoming error source 13 is neither acknowledged, enabled nor disabled, its counts stay,
// and the error is left as it was.
TEST_F(tAOFIFO, AnIncomingErrorLeavesTheErrorSourceAndItsCounts) {
    record(13)->primaryCount.store(5);
    record(13)->secondaryCount.store(5);
    const std::pair<const char*, void (iOutputFIFOPrimitive::*)(tStatus2&)> steps[] = {
        {"acknowledge", &iOutputFIFOPrimitive::acknowledgeErrorInterrupt},
        {"enable", &iOutputFIFOPrimitive::enableErrorInterrupt},
        {"disable", &iOutputFIFOPrimitive::disableErrorInterrupt},
    };
    iOutputFIFOPrimitive& fifo = *fifo_;
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        tStatus2 status;
        makeFailed(status);
        (fifo.*step)(status);
        EXPECT_EQ(reportOf(status), (tReport{kIncomingError, "test", 1}));
        EXPECT_EQ(aoWrites(), tAccessLog{});
        EXPECT_EQ(record(13)->primaryCount.load(), 5u);
        EXPECT_EQ(record(13)->secondaryCount.load(), 5u);
    }
}

// The resolver sits in source 13 while a handler or a callback needs it: clearing one of them while
// the other is set leaves it; clearing the last takes it out.
TEST_F(tAOFIFO, TheResolverStaysWhileAHandlerOrACallbackIsSet) {
    tCountingHandler handler;
    tCallback callback;
    const auto installed = [&] {
        return record(13)->loadPrimary() != nullptr && record(13)->loadSecondary() != nullptr;
    };
    tStatus2 status;

    fifo_->setErrorHandler(&handler, status);
    EXPECT_TRUE(installed());
    fifo_->setEventCallback(&callback, status);
    fifo_->clearErrorHandler(status);
    EXPECT_TRUE(installed()) << "the callback still needs it";
    fifo_->setEventCallback(nullptr, status);
    EXPECT_FALSE(installed());

    fifo_->setEventCallback(&callback, status);
    fifo_->setErrorHandler(&handler, status);
    fifo_->setEventCallback(nullptr, status);
    EXPECT_TRUE(installed()) << "the handler still needs it";
    fifo_->clearErrorHandler(status);
    EXPECT_FALSE(installed());
    EXPECT_EQ(status.getCode(), 0);

    // A FIFO that goes away with its resolver installed takes it out.
    fifo_->setErrorHandler(&handler, status);
    fifo_.reset();
    EXPECT_FALSE(installed());
}

// Without the dispatcher's source-13 record the resolver cannot be installed: a handler or a callback
// set then reports -50004 and is not kept in the resolver.
TEST_F(tAOFIFO, AHandlerOrCallbackWhoseInstallFailsIsNotKept) {
    tCountingHandler handler;
    tCallback callback;
    struct tCase {
        const char* name;
        std::function<void(tKDX3AO_FIFOPrimitive&, tStatus2&)> set;
    };
    const tCase cases[] = {
        {"handler", [&](auto& fifo, auto& status) { fifo.setErrorHandler(&handler, status); }},
        {"callback", [&](auto& fifo, auto& status) { fifo.setEventCallback(&callback, status); }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tKDX3AO_FIFOPrimitive fifo(&helper_->outTimer, translator_.get(), nullptr, status);
        ASSERT_EQ(status.getCode(), 0);
        c.set(fifo, status);
        EXPECT_EQ(reportOf(status), (tReport{-50004, kBaseFile, 76}));
        EXPECT_EQ(fifo.getErrorResolver().getHandler(), nullptr);
        EXPECT_EQ(fifo.getErrorResolver().getCallback(), nullptr);
        EXPECT_FALSE(fifo.isInstalled());
    }
}

// Each FIFO error reaches the handler (primary with 0, then secondary) and then the callback, whose
// index counts update and FIFO-error interrupts since the enable, minus one; the update source counts
// only while something is installed there, the error source only while the resolver is.
TEST_F(tAOFIFO, ErrorsReachTheHandlerAndTheCallbackWithTheEventIndex) {
    tCountingHandler handler;
    tCallback callback;
    tStatus2 status;
    fifo_->setErrorHandler(&handler, status);
    fifo_->setEventCallback(&callback, status);
    fifo_->enableErrorInterrupt(status);
    ASSERT_EQ(status.getCode(), 0);

    resolve(1u << 13);
    resolve(1u << 13);
    resolve(1u << 13);
    EXPECT_EQ(handler.events, (std::vector<std::string>{"primary 0", "secondary", "primary 0", "secondary",
                                                        "primary 0", "secondary"}));
    EXPECT_EQ(callback.indexes, (std::vector<std::uint64_t>{0, 1, 2}));
    EXPECT_EQ(callback.arguments, (std::vector<std::int32_t>{0, 0, 0}));

    // Update interrupts counted by the dispatcher move the index on.
    record(12)->primaryCount.store(4);
    resolve(1u << 13);
    EXPECT_EQ(callback.indexes.back(), 7u);

    fifo_->setEventCallback(nullptr, status);
    fifo_->clearErrorHandler(status);
    resolve(1u << 13);
    EXPECT_EQ(callback.indexes.size(), 4u);
    EXPECT_EQ(handler.events.size(), 8u);
}

// A write without the AO map, and a channel order without its settings, are refused at their lines
// and reach no register.
TEST_F(tAOFIFO, AWriteNeedsTheMapAndAChannelOrderItsSettings) {
    tKDX3AOTranslator noMap(nullptr);
    tStatus2 status;
    tKDX3AO_FIFOPrimitive fifo(&helper_->outTimer, &noMap, &wired_.ao(), status);
    fifo.setSettingsPointer(&settings_, status);
    ASSERT_EQ(status.getCode(), 0);
    qxbench::takeAccessLog();
    const std::uint16_t samples[2] = {0x1234, 0x5678};
    EXPECT_EQ(fifo.write(samples, sizeof samples, status), 0u);
    EXPECT_EQ(reportOf(status), (tReport{-50004, kAOFile, 58}));
    EXPECT_TRUE(aoAccesses().empty());

    tStatus2 unsetStatus;
    tKDX3AO_FIFOPrimitive unset(&helper_->outTimer, translator_.get(), &wired_.ao(), unsetStatus);
    ASSERT_EQ(unsetStatus.getCode(), 0);
    qxbench::takeAccessLog();
    unset.programChannelOrder(unsetStatus);
    EXPECT_EQ(unsetStatus.getCode(), -50004);
    EXPECT_TRUE(aoAccesses().empty());
}

// Without the out-timer, or without the dispatcher's source-13 record, the operations that need the
// missing one report -50004 at its line and reach nothing through it.
TEST_F(tAOFIFO, WithoutTheTimerOrTheErrorRecordEachOperationIsAMissingObject) {
    nQXKDX3100::tKDX3OutTimerHelper noTimer(nullptr);
    tStatus2 built;
    tKDX3AO_FIFOPrimitive timerless(&noTimer, translator_.get(), &wired_.ao(), built);
    tKDX3AO_FIFOPrimitive recordless(&helper_->outTimer, translator_.get(), nullptr, built);
    ASSERT_EQ(built.getCode(), 0);
    qxbench::takeAccessLog();
    struct tCase {
        const char* name;
        std::function<void(tStatus2&)> run;
        std::uint32_t line;
    };
    const tCase cases[] = {
        {"status bit", [&](tStatus2& s) { EXPECT_FALSE(timerless.readStatusBit17(s)); }, 64},
        {"clear", [&](tStatus2& s) { timerless.clear(s); }, 64},
        {"enable", [&](tStatus2& s) { recordless.enableErrorInterrupt(s); }, 76},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        c.run(status);
        EXPECT_EQ(reportOf(status), (tReport{-50004, kBaseFile, c.line}));
        EXPECT_TRUE(aoWrites().empty());
    }
    EXPECT_FALSE(timerless.isCleared());
}

// On an incoming error the FIFO keeps the handler it had, its settings copy and its cleared mark.
TEST_F(tAOFIFO, AnIncomingErrorKeepsTheHandlerTheSettingsAndTheClearedMark) {
    tCountingHandler first, second;
    tStatus2 status;
    fifo_->setErrorHandler(&first, status);
    fifo_->clearIfNeeded(status);
    ASSERT_EQ(status.getCode(), 0);
    ASSERT_TRUE(fifo_->isCleared());
    tStatus2 failed;
    makeFailed(failed);
    fifo_->setErrorHandler(&second, failed);
    EXPECT_EQ(fifo_->getErrorResolver().getHandler(), &first);
    EXPECT_TRUE(fifo_->isInstalled());
    const nQXVEXOR100::tOutputTimingControllerConfig other;
    fifo_->setSettingsPointer(&other, failed);
    EXPECT_EQ(fifo_->getSettings(), &settings_);
    fifo_->forgetCleared(failed);
    EXPECT_TRUE(fifo_->isCleared());
    EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
    fifo_->clearErrorHandler(status);
}

// A FIFO given no translator at all has no AO map either: a write reports -50004 at the FIFO's line
// and reaches no register.
TEST_F(tAOFIFO, WithoutATranslatorAWriteFindsNoMap) {
    tStatus2 status;
    tKDX3AO_FIFOPrimitive fifo(&helper_->outTimer, nullptr, &wired_.ao(), status);
    ASSERT_EQ(status.getCode(), 0);
    qxbench::takeAccessLog();
    const std::uint16_t samples[2] = {1, 2};
    EXPECT_EQ(fifo.write(samples, sizeof samples, status), 0u);
    EXPECT_EQ(reportOf(status), (tReport{-50004, kAOFile, 58}));
    EXPECT_TRUE(aoWrites().empty());
}

// No data and less than a whole sample is not refused: nothing reaches the FIFO, but the block flush
// still goes out.
TEST_F(tAOFIFO, NoDataForLessThanASampleWritesNothingWithoutAReport) {
    for (const std::uint32_t bytes : {0u, 1u}) {
        SCOPED_TRACE(bytes);
        tStatus2 status;
        EXPECT_EQ(fifo_->write(nullptr, bytes, status), 0u);
        EXPECT_EQ(reportOf(status), kClean);
        const tAccessLog log = aoAccesses();
        EXPECT_TRUE(aoWritesOf(log).empty());
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().kind, qxbench::tAccess::kRead);
    }
}

// A callback without an error handler: each FIFO error passes both halves of the resolver and reaches
// the callback with its index.
TEST_F(tAOFIFO, ErrorsReachACallbackSetWithoutAHandler) {
    tCallback callback;
    tStatus2 status;
    fifo_->setEventCallback(&callback, status);
    fifo_->enableErrorInterrupt(status);
    ASSERT_EQ(status.getCode(), 0);
    resolve(1u << 13);
    resolve(1u << 13);
    EXPECT_EQ(callback.indexes, (std::vector<std::uint64_t>{0, 1}));
    fifo_->setEventCallback(nullptr, status);
    EXPECT_EQ(status.getCode(), 0);
}

// The three FIFO-state tests need the out-timer: without it each answers false with -50004 at the
// base's line and reads nothing; a FIFO given no helper at all answers the same.
TEST_F(tAOFIFO, WithoutTheTimerTheFIFOStateIsAMissingObject) {
    nQXKDX3100::tKDX3OutTimerHelper noTimer(nullptr);
    tStatus2 built;
    tKDX3AO_FIFOPrimitive timerless(&noTimer, translator_.get(), &wired_.ao(), built);
    tKDX3AO_FIFOPrimitive helperless(nullptr, translator_.get(), &wired_.ao(), built);
    ASSERT_EQ(built.getCode(), 0);
    board_.aoTimer().setFIFOState(1u << 28);
    qxbench::takeAccessLog();
    using tTest = bool (tKDX3AO_FIFOPrimitive::*)(tStatus2&);
    const std::pair<const char*, tTest> tests[] = {
        {"state 1", &tKDX3AO_FIFOPrimitive::isFIFOState1},
        {"full", &tKDX3AO_FIFOPrimitive::isFIFOFull},
        {"state 2", &tKDX3AO_FIFOPrimitive::isFIFOState2},
    };
    for (tKDX3AO_FIFOPrimitive* fifo : {&timerless, &helperless}) {
        for (const auto& [name, test] : tests) {
            SCOPED_TRACE(name);
            tStatus2 status;
            EXPECT_FALSE((fifo->*test)(status));
            EXPECT_EQ(reportOf(status), (tReport{-50004, kBaseFile, 64}));
            EXPECT_TRUE(aoAccesses().empty());
        }
    }
}

// Taking the resolver out of source 13 when the last of handler and callback goes exchanges the
// record's pair under the block accessor's spin lock: a lock that cannot be taken reaches the caller,
// the pair is emptied all the same, and the FIFO still counts the resolver as installed.
TEST_F(tAOFIFO, ALockRefusedWhileTheResolverIsTakenOutReachesTheCaller) {
    tCountingHandler handler;
    tCallback callback;
    struct tCase {
        const char* name;
        std::function<void(tKDX3AO_FIFOPrimitive&, tStatus2&)> set;
        std::function<void(tKDX3AO_FIFOPrimitive&, tStatus2&)> clear;
    };
    const tCase cases[] = {
        {"handler", [&](auto& fifo, auto& status) { fifo.setErrorHandler(&handler, status); },
         [](auto& fifo, auto& status) { fifo.clearErrorHandler(status); }},
        {"callback", [&](auto& fifo, auto& status) { fifo.setEventCallback(&callback, status); },
         [](auto& fifo, auto& status) { fifo.setEventCallback(nullptr, status); }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tKDX3AO_FIFOPrimitive fifo(&helper_->outTimer, translator_.get(), &wired_.ao(), status);
        c.set(fifo, status);
        ASSERT_EQ(status.getCode(), 0);
        ASSERT_NE(record(13)->loadPrimary(), nullptr);
        {
            tLockRefusedOn<nQXKDX3100::tOutTimer> refused(*record(13)->getController()->getMap());
            c.clear(fifo, status);
        }
        EXPECT_EQ(reportOf(status), (tReport{-50400, "test/accessor", 1}));
        EXPECT_EQ(record(13)->loadPrimary(), nullptr);
        EXPECT_EQ(record(13)->loadSecondary(), nullptr);
        EXPECT_TRUE(fifo.isInstalled());
    }
}


// The resolver is installed once: a second client (a callback after a handler, or a handler after a
// callback) finds it in place and does not exchange the record's pair again, so a block lock that
// cannot be taken at that moment does not matter and the second client is kept.
TEST_F(tAOFIFO, ASecondClientFindsTheResolverInstalled) {
    tCountingHandler handler;
    tCallback callback;
    struct tCase {
        const char* name;
        std::function<void(tKDX3AO_FIFOPrimitive&, tStatus2&)> first, second;
    };
    const auto setHandler = [&](tKDX3AO_FIFOPrimitive& fifo, tStatus2& status) {
        fifo.setErrorHandler(&handler, status);
    };
    const auto setCallback = [&](tKDX3AO_FIFOPrimitive& fifo, tStatus2& status) {
        fifo.setEventCallback(&callback, status);
    };
    const tCase cases[] = {{"handler, then callback", setHandler, setCallback},
                           {"callback, then handler", setCallback, setHandler}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tKDX3AO_FIFOPrimitive fifo(&helper_->outTimer, translator_.get(), &wired_.ao(), status);
        c.first(fifo, status);
        ASSERT_EQ(status.getCode(), 0);
        ASSERT_TRUE(fifo.isInstalled());
        {
            tLockRefusedOn<nQXKDX3100::tOutTimer> refused(*record(13)->getController()->getMap());
            c.second(fifo, status);
        }
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(fifo.getErrorResolver().getHandler(), &handler);
        EXPECT_EQ(fifo.getErrorResolver().getCallback(), &callback);
        EXPECT_NE(record(13)->loadPrimary(), nullptr);
    }
}


// The channel count reaches the out-timer before the order is written: the block flush (its read)
// comes straight after the Output_Control write and before the first write of the order.
TEST_F(tAOFIFO, TheChannelCountIsFlushedBeforeTheOrderIsWritten) {
    helper_->map->OutTimer.Output_Control_Register.shadow = 0;
    settings_.channelOrder.clear();
    for (const std::uint32_t channel : {2u, 0u}) settings_.channelOrder.append(channel);
    qxbench::takeAccessLog();
    tStatus2 status;
    fifo_->programChannelOrder(status);
    EXPECT_EQ(reportOf(status), kClean);
    const tAccessLog log = aoAccesses();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], wr(kOutputControl, 2, 1u << 8));
    EXPECT_EQ(log[1].kind, qxbench::tAccess::kRead);
    EXPECT_EQ(log[1].offset, kFIFOData);
    EXPECT_EQ(log[2], W(kOrderControl, 1));
}

// Under an error the status-bit tests leave the Status_1 shadow as the last clean read left it: the
// register is not refreshed, which would fill its read-only shadow with all ones.
TEST_F(tAOFIFO, AStatusBitUnderAnErrorLeavesTheStatus1ShadowAsItWas) {
    tStatus2 status;
    tOutTimerAccess access(helper_->map->OutTimer, status);
    tKDX3AO_FIFOPrimitive fifo(&access.helper, translator_.get(), &wired_.ao(), status);
    ASSERT_EQ(status.getCode(), 0);
    access.answer(0x00, 1u << 17);
    EXPECT_TRUE(fifo.readStatusBit17(status));
    ASSERT_EQ(status.getCode(), 0);
    tStatus2 failed;
    failed.code = -1;
    EXPECT_FALSE(fifo.readStatusBit17(failed));
    EXPECT_FALSE(fifo.readStatusBit26(failed));
    EXPECT_EQ(access.timer.Status_1_Register.shadow, 1u << 17);
}

}  // namespace
}  // namespace qxtest
