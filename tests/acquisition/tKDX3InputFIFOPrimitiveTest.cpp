// The chip's input FIFO on a bound virtual board's analog-input block: the register sequence of each
// life-cycle step with and without an overflow handler, the source-6 record it installs and leaves,
// a data mode the translator refuses, the unsupported slots, the data reads, and an overflow raised
// in the chip that reaches the handler through the board's interrupt path.
#include "support/makeFailed.h"
#include "support/tForwardingAccessor.h"
#include "support/tKDX3BusTest.h"
#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/ai/tKDX3AITranslator.h"
#include "source/qxkavp/kdx3/input/tKDX3InputFIFOPrimitive.h"

#include <qx/bench/dubBench.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::iInputFIFOPrimitive;
using nQXVEXOP100::tKDX3AITranslator;
using nQXVEXOP100::tKDX3InputFIFOPrimitive;

// Offsets in the analog-input block (its in-timer from 0x40).
constexpr std::uint64_t kAIBlock = 0x270;
constexpr std::uint64_t kAIWindow = 0x90;
constexpr std::uint64_t kFlush = 0x04;
constexpr std::uint64_t kDataMode = 0x28;
constexpr std::uint64_t kMode2 = 0x40 + 0x08;
constexpr std::uint64_t kInterrupt1 = 0x40 + 0x2C;
constexpr std::uint64_t kInterrupt2 = 0x40 + 0x30;
constexpr std::uint64_t kReset = 0x40 + 0x38;

const char* const kFile = "source/qxkavp/kdx3/input/tKDX3InputFIFOPrimitive";

class tCountingHandler : public iInputFIFOPrimitive::iInputOverflowHandler {
public:
    std::uint32_t handlePrimary(std::uint32_t argument) override {
        primary.fetch_add(1);
        lastArgument.store(argument);
        return 2;
    }
    void handleSecondary() override { secondary.fetch_add(1); }
    std::atomic<int> primary{0};
    std::atomic<int> secondary{0};
    std::atomic<std::uint32_t> lastArgument{0xFFFF};
};

// A bound board with its interrupt wiring, the analog-input translator and the FIFO over the bus's
// analog-input block, sharing a data-format record as the timing controller does.
class tKDX3FIFO : public tWiredKDX3BusTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTest::SetUp());
        tStatus2 status;
        nQXKDX3100::tKDX3AIHelper* const helper = bus_->getAIHelper(0, status);
        ASSERT_EQ(status.getCode(), 0);
        translator_ = std::make_unique<tKDX3AITranslator>(&wired_.ai(), helper);
        fifo_ = std::make_unique<tKDX3InputFIFOPrimitive>(&helper->inTimer, translator_.get(), &wired_.ai(), status);
        fifo_->setDataFormat(&format_, status);
        ASSERT_EQ(status.getCode(), 0);
        qxbench::startAccessLog();
    }
    void TearDown() override {
        qxbench::stopAccessLog();
        fifo_.reset();
        translator_.reset();
        tWiredKDX3BusTest::TearDown();
    }

    tAccessLog aiAccesses() { return accessesIn(qxbench::takeAccessLog(), board_.kdx3(kAIBlock), kAIWindow); }
    nQXKDX3100::tKDX3InTimerInterruptDispatcher::tData* record6() {
        return wired_.ai().tKDX3InTimerInterruptDispatcher::getInterruptData(6);
    }

    std::unique_ptr<tKDX3AITranslator> translator_;
    std::unique_ptr<tKDX3InputFIFOPrimitive> fifo_;
    nQXVEXOR100::tInputTimingControllerNestedConfig format_;
    tCountingHandler handler_;
};

struct tLifeCycleCase {
    const char* name;
    bool handler;
    std::int32_t mode;
    std::uint32_t width;
    tAccessLog commit;
    tAccessLog arm;
    tAccessLog disarm;
};

const tAccessLog kClear = {wr(kReset, 2, 0x10), R(kFlush, 0)};
tAccessLog concat(std::initializer_list<tAccessLog> parts) {
    tAccessLog out;
    for (const tAccessLog& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Commit writes the mode into Mode_2 bits 22-23, the width through the translator and clears; arm
// enables source 6 and disarm disables it only with a handler; disarm always acknowledges and clears.
TEST_F(tKDX3FIFO, LifeCycleWritesTheModeWidthAndSource6AsTheHandlerAsks) {
    const tLifeCycleCase cases[] = {
        {"handler, mode 2, 4 bytes",
         true,
         2,
         4,
         concat({{W(kMode2, 0x00800000), R(kFlush, 0), W(kDataMode, 0x100), R(kFlush, 0)}, kClear}),
         {W(kInterrupt1, 0x80000040)},
         concat({{W(kInterrupt2, 0x40), W(kInterrupt1, 0x80000000)}, kClear})},
        {"no handler, mode 3, 2 bytes",
         false,
         3,
         2,
         concat({{W(kMode2, 0x00C00000), R(kFlush, 0), W(kDataMode, 0), R(kFlush, 0)}, kClear}),
         {},
         concat({{W(kInterrupt1, 0x80000000)}, kClear})},
        {"handler, mode 1, 2 bytes",
         true,
         1,
         2,
         concat({{W(kMode2, 0x00400000), R(kFlush, 0), W(kDataMode, 0), R(kFlush, 0)}, kClear}),
         {W(kInterrupt1, 0x80000040)},
         concat({{W(kInterrupt2, 0x40), W(kInterrupt1, 0x80000000)}, kClear})},
    };
    for (const tLifeCycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        tStatus2 status;
        format_.fifoMode = c.mode;
        format_.sampleWidth = c.width;
        if (c.handler) fifo_->setOverflowHandler(&handler_, status);
        fifo_->commit(status);
        EXPECT_EQ(aiAccesses(), c.commit);
        EXPECT_EQ(record6()->loadPrimary() != nullptr, c.handler);
        EXPECT_EQ(record6()->loadSecondary() != nullptr, c.handler);
        fifo_->arm(status);
        EXPECT_EQ(aiAccesses(), c.arm);
        EXPECT_EQ(board_.interrupts().enabled(qxhw::tKDX3Group::kAI, 6), c.handler);
        fifo_->disarm(status);
        EXPECT_EQ(aiAccesses(), c.disarm);
        fifo_->uncommit(status);
        EXPECT_EQ(record6()->loadPrimary(), nullptr);
        EXPECT_EQ(record6()->loadSecondary(), nullptr);
        EXPECT_TRUE(aiAccesses().empty());
        EXPECT_EQ(reportOf(status), kClean);
    }
}

// A second commit installs the resolver again; uncommit without a handler leaves the record alone
// (whatever it holds), and a FIFO destroyed with its resolver installed takes it out.
TEST_F(tKDX3FIFO, Source6RecordIsInstalledOnlyWithAHandlerAndLeftAloneWithout) {
    tStatus2 status;
    fifo_->setOverflowHandler(&handler_, status);
    fifo_->commit(status);
    auto* const primary = record6()->loadPrimary();
    auto* const secondary = record6()->loadSecondary();
    ASSERT_NE(primary, nullptr);
    fifo_->commit(status);
    EXPECT_EQ(record6()->loadPrimary(), primary);
    EXPECT_EQ(record6()->loadSecondary(), secondary);
    fifo_->uncommit(status);
    EXPECT_EQ(record6()->loadPrimary(), nullptr);

    fifo_->clearOverflowHandler(status);
    EXPECT_FALSE(fifo_->isHandlerSet());
    record6()->installHandlers(primary, secondary, &status);
    fifo_->commit(status);
    fifo_->uncommit(status);
    EXPECT_EQ(record6()->loadPrimary(), primary) << "a record the FIFO did not fill stays as it is";
    record6()->clearHandlers(nullptr, nullptr, &status);

    fifo_->setOverflowHandler(&handler_, status);
    fifo_->commit(status);
    ASSERT_NE(record6()->loadPrimary(), nullptr);
    fifo_.reset();
    EXPECT_EQ(record6()->loadPrimary(), nullptr);
    EXPECT_EQ(record6()->loadSecondary(), nullptr);
    EXPECT_EQ(reportOf(status), kClean);
}

// A FIFO that never installed its resolver leaves source 6 to the one that did: neither its uncommit
// nor its destruction clears the record another FIFO over the same dispatcher filled.
TEST_F(tKDX3FIFO, AFIFOThatNeverInstalledLeavesAnotherFIFOsRecord) {
    tStatus2 status;
    tKDX3InputFIFOPrimitive other(&bus_->getAIHelper(0, status)->inTimer, translator_.get(), &wired_.ai(), status);
    other.setDataFormat(&format_, status);
    other.setOverflowHandler(&handler_, status);
    other.commit(status);
    auto* const primary = record6()->loadPrimary();
    auto* const secondary = record6()->loadSecondary();
    ASSERT_NE(primary, nullptr);
    fifo_->uncommit(status);
    EXPECT_EQ(record6()->loadPrimary(), primary);
    fifo_.reset();
    EXPECT_EQ(record6()->loadPrimary(), primary);
    EXPECT_EQ(record6()->loadSecondary(), secondary);
    other.uncommit(status);
    EXPECT_EQ(record6()->loadPrimary(), nullptr);
    EXPECT_EQ(reportOf(status), kClean);
}

// A FIFO mode the enum translator does not list: its -50150 and nothing written or installed; the
// unsupported slots report -50256; an incoming error touches nothing.
TEST_F(tKDX3FIFO, RefusedModesAndUnsupportedSlotsReportAndWriteNothing) {
    for (std::int32_t mode : {-1, 4, 0x7FFF0000}) {
        SCOPED_TRACE(mode);
        tStatus2 status;
        format_.fifoMode = mode;
        fifo_->setOverflowHandler(&handler_, status);
        fifo_->commit(status);
        EXPECT_EQ(status.getCode(), -50150);
        EXPECT_TRUE(aiAccesses().empty());
        EXPECT_EQ(record6()->loadPrimary(), nullptr);
    }
    tStatus2 status;
    fifo_->unsupported9(status);
    expectReport(status, -50256, kFile, 160);
    tStatus2 status19;
    fifo_->unsupported19(status19);
    expectReport(status19, -50256, kFile, 330);

    tStatus2 failed;
    failed.code = -7;
    format_.fifoMode = 0;
    fifo_->commit(failed);
    fifo_->disarm(failed);
    fifo_->clear(failed);
    EXPECT_EQ(fifo_->isEmpty(failed), 0u);
    EXPECT_TRUE(aiAccesses().empty());
    EXPECT_EQ(failed.code, -7);
}

// The data reads take the oldest sample off the chip's data FIFO, through the block's data register:
// 16 bits of it or all 32, as the FIFO's empty bit then shows; nothing under an incoming error; a
// FIFO without translator reports -50004 and reads 0.
TEST_F(tKDX3FIFO, DataReadsTakeTheOldestSampleOffTheChipsFIFO) {
    constexpr std::uint64_t kData = 0x08;
    const std::uint32_t samples[] = {0xABCD1234, 0x00015678};
    ASSERT_EQ(board_.aiDataFifo().push(samples, 2), 2u);
    aiAccesses();
    tStatus2 status;
    EXPECT_EQ(fifo_->isEmpty(status), 0u);
    EXPECT_EQ(fifo_->readData16(status), 0x1234u);
    EXPECT_EQ(board_.aiDataFifo().size(), 1u);
    EXPECT_EQ(fifo_->readData32(status), 0x00015678u);
    EXPECT_EQ(fifo_->isEmpty(status), 1u);
    EXPECT_EQ(reportOf(status), kClean);
    tAccessLog reads;
    for (const tRegisterAccess& a : aiAccesses())
        if (a.offset == kData) reads.push_back(a);
    EXPECT_EQ(reads, (tAccessLog{rd(kData, 2, 0x1234), rd(kData, 4, 0x00015678)}));

    ASSERT_EQ(board_.aiDataFifo().push(samples, 1), 1u);
    tStatus2 failed;
    failed.code = -7;
    EXPECT_EQ(fifo_->readData16(failed), 0u);
    EXPECT_EQ(fifo_->readData32(failed), 0u);
    EXPECT_TRUE(aiAccesses().empty());
    EXPECT_EQ(board_.aiDataFifo().size(), 1u);

    tStatus2 built;
    tKDX3InputFIFOPrimitive bare(&bus_->getAIHelper(0, built)->inTimer, nullptr, &wired_.ai(), built);
    ASSERT_EQ(built.getCode(), 0);
    for (int width : {16, 32}) {
        SCOPED_TRACE(width);
        tStatus2 missing;
        EXPECT_EQ(width == 16 ? bare.readData16(missing) : bare.readData32(missing), 0u);
        expectReport(missing, -50004, kFile, 84);
    }
    EXPECT_TRUE(aiAccesses().empty());
}

// The status-bit reads answer Status_1 bits 14, 13 and 1 each, from a fresh read of the register;
// nothing is read under an incoming error. The engine keeps the bits it is given, so they add up.
TEST_F(tKDX3FIFO, StatusBitReadsAnswerTheirOwnBitOfStatus1) {
    constexpr std::uint64_t kStatus1 = 0x40;  // shares the command register's offset
    struct tCase {
        std::uint32_t added;
        std::uint32_t bit14, bit13, bit1;
    } cases[] = {{0, 0, 0, 0}, {1u << 1, 0, 0, 1}, {1u << 13, 0, 1, 1}, {1u << 14, 1, 1, 1}};
    std::uint32_t shown = 0;
    for (const tCase& c : cases) {
        shown |= c.added;
        SCOPED_TRACE(shown);
        board_.aiTimer().setStatusBits(shown);
        tStatus2 status;
        const std::uint32_t read[] = {fifo_->readStatusBit14(status), fifo_->readStatusBit13(status),
                                      fifo_->readStatusBit1(status)};
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(read[0], c.bit14);
        EXPECT_EQ(read[1], c.bit13);
        EXPECT_EQ(read[2], c.bit1);
        std::size_t statusReads = 0;
        for (const tRegisterAccess& a : aiAccesses())
            statusReads += a.offset == kStatus1 && a.kind == qxbench::tAccess::kRead ? 1 : 0;
        EXPECT_EQ(statusReads, 3u);
    }
    tStatus2 failed;
    makeFailed(failed);
    EXPECT_EQ(fifo_->readStatusBit14(failed) + fifo_->readStatusBit13(failed) + fifo_->readStatusBit1(failed), 0u);
    EXPECT_TRUE(aiAccesses().empty());
}

// Commit needs the data-format record and the translator: without either it reports -50004 at its
// line, writes nothing and installs nothing.
TEST_F(tKDX3FIFO, CommitWithoutFormatOrTranslatorIsAMissingObject) {
    tStatus2 built;
    nQXKDX3100::tKDX3AIHelper* const helper = bus_->getAIHelper(0, built);
    tKDX3InputFIFOPrimitive noFormat(&helper->inTimer, translator_.get(), &wired_.ai(), built);
    tKDX3InputFIFOPrimitive noTranslator(&helper->inTimer, nullptr, &wired_.ai(), built);
    noTranslator.setDataFormat(&format_, built);
    ASSERT_EQ(built.getCode(), 0);
    const std::pair<tKDX3InputFIFOPrimitive*, std::uint32_t> cases[] = {{&noFormat, 181}, {&noTranslator, 84}};
    for (const auto& [fifo, line] : cases) {
        SCOPED_TRACE(line);
        tStatus2 status;
        fifo->setOverflowHandler(&handler_, status);
        aiAccesses();
        fifo->commit(status);
        expectReport(status, -50004, kFile, line);
        EXPECT_TRUE(aiAccesses().empty());
        EXPECT_EQ(record6()->loadPrimary(), nullptr);
    }
}

// An overflow the chip raises in source 6 reaches the registered handler through the board's
// interrupt path (primary with 0, then secondary) and is acknowledged; without a handler the
// installed resolver does nothing.
TEST_F(tKDX3FIFO, ARaisedOverflowReachesTheHandlerThroughTheInterruptPath) {
    tStatus2 status;
    fifo_->setOverflowHandler(&handler_, status);
    fifo_->commit(status);
    fifo_->arm(status);
    ASSERT_EQ(reportOf(status), kClean);
    board_.interrupts().raise(qxhw::tKDX3Group::kAI, 6);
    EXPECT_EQ(qxbench::deliverPendingInterrupts(), 1u);
    EXPECT_EQ(handler_.primary.load(), 1);
    EXPECT_EQ(handler_.secondary.load(), 1);
    EXPECT_EQ(handler_.lastArgument.load(), 0u);
    EXPECT_FALSE(board_.interrupts().pending(qxhw::tKDX3Group::kAI, 6));

    fifo_->clearOverflowHandler(status);
    board_.interrupts().raise(qxhw::tKDX3Group::kAI, 6);
    qxbench::deliverPendingInterrupts();
    EXPECT_EQ(handler_.primary.load(), 1);
    fifo_->disarm(status);
    fifo_->uncommit(status);
    EXPECT_EQ(record6()->loadPrimary(), nullptr);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(qxbench::takeFailures().empty());
}

// A handler cleared while armed leaves source 6 enabled until disarm, which still disables it.
TEST_F(tKDX3FIFO, DisarmDisablesTheSourceOfAHandlerClearedWhileArmed) {
    tStatus2 status;
    fifo_->setOverflowHandler(&handler_, status);
    fifo_->commit(status);
    fifo_->arm(status);
    fifo_->clearOverflowHandler(status);
    ASSERT_TRUE(board_.interrupts().enabled(qxhw::tKDX3Group::kAI, 6));
    aiAccesses();
    fifo_->disarm(status);
    EXPECT_EQ(aiAccesses(), concat({{W(kInterrupt2, 0x40), W(kInterrupt1, 0x80000000)}, kClear}));
    EXPECT_FALSE(board_.interrupts().enabled(qxhw::tKDX3Group::kAI, 6));
    fifo_->uncommit(status);
    EXPECT_EQ(record6()->loadPrimary(), nullptr);
    EXPECT_EQ(reportOf(status), kClean);
}

// A FIFO without its in-timer, or without the dispatcher that holds source 6, reports -50004 at its
// line for each operation that needs the missing one, and reaches nothing through it.
TEST_F(tKDX3FIFO, WithoutItsTimerOrItsSourceRecordEachOperationIsAMissingObject) {
    tStatus2 built;
    nQXKDX3100::tKDX3InTimerHelper noTimer(nullptr, 1);
    tKDX3InputFIFOPrimitive timerless(&noTimer, translator_.get(), &wired_.ai(), built);
    tKDX3InputFIFOPrimitive recordless(&bus_->getAIHelper(0, built)->inTimer, translator_.get(), nullptr, built);
    for (tKDX3InputFIFOPrimitive* fifo : {&timerless, &recordless}) {
        fifo->setDataFormat(&format_, built);
        fifo->setOverflowHandler(&handler_, built);
    }
    ASSERT_EQ(built.getCode(), 0);
    aiAccesses();
    struct tCase {
        const char* name;
        std::function<void(tStatus2&)> run;
        std::uint32_t line;
    };
    const tCase cases[] = {
        {"isEmpty", [&](tStatus2& s) { EXPECT_EQ(timerless.isEmpty(s), 0u); }, 61},
        {"clear", [&](tStatus2& s) { timerless.clear(s); }, 61},
        {"commit", [&](tStatus2& s) { timerless.commit(s); }, 61},
        {"commit without record", [&](tStatus2& s) { recordless.commit(s); }, 72},
        {"arm", [&](tStatus2& s) { recordless.arm(s); }, 72},
        {"disarm", [&](tStatus2& s) { recordless.disarm(s); }, 72},
        {"uncommit", [&](tStatus2& s) { recordless.uncommit(s); }, 72},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        c.run(status);
        expectReport(status, -50004, kFile, c.line);
        const tAccessLog accesses = aiAccesses();
        if (c.line == 61) {
            EXPECT_TRUE(accesses.empty());
        }
    }
    EXPECT_EQ(record6()->loadPrimary(), nullptr);
}

// The format and the overflow handler are not taken, nor the handler dropped, on an incoming error.
TEST_F(tKDX3FIFO, AnIncomingErrorLeavesTheFormatAndTheHandlerAsTheyWere) {
    tStatus2 built;
    nQXKDX3100::tKDX3AIHelper* const helper = bus_->getAIHelper(0, built);
    tKDX3InputFIFOPrimitive unformatted(&helper->inTimer, translator_.get(), &wired_.ai(), built);
    tStatus2 failed;
    makeFailed(failed);
    unformatted.setDataFormat(&format_, failed);
    tStatus2 status;
    unformatted.commit(status);
    expectReport(status, -50004, kFile, 181);

    fifo_->setOverflowHandler(&handler_, failed);
    EXPECT_FALSE(fifo_->isHandlerSet());
    fifo_->setOverflowHandler(&handler_, built);
    fifo_->clearOverflowHandler(failed);
    EXPECT_TRUE(fifo_->isHandlerSet());
    EXPECT_EQ(failed.getCode(), kIncomingError);
    fifo_->commit(built);
    EXPECT_NE(record6()->loadPrimary(), nullptr);
    fifo_->uncommit(built);
    EXPECT_EQ(built.getCode(), 0);
}

// A Status_1 read that fails answers 0 for the bit, whatever the register showed.
TEST_F(tKDX3FIFO, AFailedStatusReadAnswersNoBit) {
    class tFailingReads : public tForwardingAccessor {
    public:
        using tForwardingAccessor::tForwardingAccessor;
        std::uint32_t read32(std::uint32_t o, tStatus2* s) override {
            const std::uint32_t value = inner_.read32(o, s);
            if (s != nullptr) makeFailed(*s, -50150);
            return value;
        }
    };
    tStatus2 status;
    nQXKDX3100::tAI* const ai = bus_->getAI(0, status);
    tFailingReads accessor(*ai->accessor);
    nQXKDX3100::tInTimer timer(&status);
    timer.initialize(&accessor, ai->InTimer.baseOffset, &status);
    nQXKDX3100::tKDX3InTimerHelper helper(&timer, 1);
    tKDX3InputFIFOPrimitive fifo(&helper, translator_.get(), &wired_.ai(), status);
    ASSERT_EQ(status.getCode(), 0);
    board_.aiTimer().setStatusBits(1u << 1);
    EXPECT_EQ(fifo.readStatusBit1(status), 0u);
    EXPECT_EQ(status.getCode(), -50150);
}

}  // namespace
}  // namespace qxtest
