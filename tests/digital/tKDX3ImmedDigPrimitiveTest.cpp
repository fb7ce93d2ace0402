// The static port: the software picture of its lines after each line use and the DI and DO register
// writes that carry it, in order, over one register file holding both block windows (DO at 0, DI at
// 0x100); the watchdog's claims on lines; the correlated sample format; the reset to a line-state
// record; and the two locks.
#include "source/qxkavp/kdx3/dio/tKDX3ImmedDigPrimitive.h"

#include "support/fakeOutputFIFO.h"
#include "support/fakeOutputTimingController.h"
#include "support/awaitBlockedWaiters.h"
#include "support/flushEveryWritable.h"
#include "support/makeFailed.h"
#include "support/tBenchTest.h"
#include "support/tDeviceReport.h"
#include "support/tForwardingAccessor.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <iterator>
#include <qx/hlog/reportables.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qxtest {
namespace {

using namespace nQXVEXOP100;
using nQXHLOG100::tStatus2;

constexpr const char* kPath = "source/qxkavp/kdx3/dio/tKDX3ImmedDigPrimitive";
// DO window.
constexpr std::uint64_t kDOFlush = 0x00, kStaticOut = 0x04, kDirection = 0x08, kDOMask = 0x10, kDOMode = 0x14;
// DI window, placed at 0x100.
constexpr std::uint64_t kDI = 0x100;
constexpr std::uint64_t kStaticIn = kDI + 0x00, kDIMode = kDI + 0x04, kDIFlush = kDI + 0x04, kDIMask = kDI + 0x08;

const std::uint8_t kGUIDBytes[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                                     0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

class tLineOwner : public iCorrelatedOutputLineOwner {
public:
    void setCorrelatedOutputLines(std::uint32_t lines, tStatus2&) override { told.push_back(lines); }
    std::vector<std::uint32_t> told;
};

class tKDX3ImmedDigPrimitiveTest : public tBenchTest {
protected:
    // Each case of a table starts from a fresh port over fresh, settled maps.
    void SetUp() override {
        tBenchTest::SetUp();
        port_.reset();
        di_.reset();
        do_.reset();
        diAccessor_.reset();
        doAccessor_.reset();
        file_ = std::make_unique<qxbench::tRegisterFile>(0x200, "DO and DI windows");
        std::uint8_t* const base = static_cast<std::uint8_t*>(file_->base());
        doAccessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(base, 0x84, 0x00, nullptr);
        diAccessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(base + kDI, 0x80, 0x04, nullptr);
        do_ = std::make_unique<nQXKDX3100::tDO>(doAccessor_.get(), nullptr);
        di_ = std::make_unique<nQXKDX3100::tDI>(diAccessor_.get(), nullptr);
        flushEveryWritable(*do_, do_->OutTimer, *di_, di_->InTimer);
        tStatus2 status;
        port_.emplace(di_.get(), do_.get(), guid_, status);
        ASSERT_EQ(status.getCode(), 0);
        controller_.fifo = &fifo_;
        fifo_.calls.clear();
        owner_.told.clear();
    }
    void TearDown() override {
        port_.reset();
        tBenchTest::TearDown();
    }

    void withEngine() {
        tStatus2 status;
        port_->setCDOTimingController(&controller_, &owner_, status);
    }
    void levels(std::uint32_t value) { file_->poke(kStaticIn, 4, value); }
    std::uint32_t stored(std::uint64_t offset) const { return file_->peek32(offset); }
    void startLog() { qxbench::startAccessLog(); }
    tAccessLog log() { return accessesIn(qxbench::stopAccessLog(), file_->base(), file_->size()); }

    void direction(std::uint32_t mask, std::uint32_t use) {
        tStatus2 status;
        port_->setLineDirection(mask, use, status);
        ASSERT_EQ(status.getCode(), 0) << "mask " << mask << " use " << use;
    }

    // The report names the device and nothing else.
    void expectDeviceReport(const tStatus2& status, std::int32_t code, std::uint32_t line) {
        qxtest::expectDeviceReport(status, code, kPath, line, guid_);
    }

    std::unique_ptr<qxbench::tRegisterFile> file_;
    std::unique_ptr<nQXKDX3100::tDrevokKDX3BusAccessor> doAccessor_;
    std::unique_ptr<nQXKDX3100::tDrevokKDX3BusAccessor> diAccessor_;
    std::unique_ptr<nQXKDX3100::tDO> do_;
    std::unique_ptr<nQXKDX3100::tDI> di_;
    nQXVUX100::tGUID guid_{kGUIDBytes};
    tFakeOutputFIFO fifo_;
    tFakeOutputTimingController controller_;
    tLineOwner owner_;
    std::optional<tKDX3ImmedDigPrimitive> port_;  // its class allocates from the platform: not on the plain heap
};

struct tStep {
    std::uint32_t mask, use;
};

// Each use's masks and the writes that carry them: inputs stop driving (direction) before an engine
// takes their lines; outputs are handed to their engine before they drive; a request already in
// effect writes nothing.
TEST_F(tKDX3ImmedDigPrimitiveTest, LineUseTransitions) {
    struct tCase {
        const char* name;
        std::vector<tStep> before;
        tStep step;
        std::uint32_t output, input, correlatedOutput, correlatedInput;
        tAccessLog writes;
    };
    const std::uint32_t kLevels = 0xA5;
    const tCase cases[] = {
        {"static output",
         {},
         {0x0F, 1},
         0x0F,
         ~0x0Fu,
         0,
         0,
         {wr(kDirection, 4, 0x0F), rd(kDIFlush, 4, 0), rd(kDOFlush, 4, 0)}},
        {"static input",
         {{0xFF, 1}},
         {0x0F, 0},
         0xF0,
         ~0xF0u,
         0,
         0,
         {wr(kDirection, 4, 0xF0), rd(kDIFlush, 4, 0), rd(kDOFlush, 4, 0)}},
        {"correlated input",
         {{0xFF, 1}},
         {0x0F, 6},
         0xF0,
         ~0xF0u,
         0,
         0x0F,
         {wr(kDIMode, 4, 0x8000), rd(kDIFlush, 4, 0x8000), wr(kDirection, 4, 0xF0), wr(kDIMask, 4, 0x0F),
          rd(kDIFlush, 4, 0x8000), rd(kDOFlush, 4, 0)}},
        {"correlated output",
         {},
         {0xFF, 7},
         0xFF,
         ~0xFFu,
         0xFF,
         0,
         {wr(kDOMode, 4, 0x8000), rd(kDOFlush, 4, 0), wr(kDOMask, 4, 0xFF), wr(kDirection, 4, 0xFF),
          rd(kDIFlush, 4, 0), rd(kDOFlush, 4, 0)}},
        {"correlated output shrinks",
         {{0xFF, 7}},
         {0x0F, 7},
         0xFF,
         ~0xFFu,
         0x0F,
         0,
         {rd(kDOFlush, 4, 0), rd(kStaticIn, 4, kLevels), wr(kStaticOut, 4, kLevels), wr(kDOMask, 4, 0x0F),
          rd(kDIFlush, 4, 0), rd(kDOFlush, 4, 0)}},
        {"static input takes correlated input lines",
         {{0xFF, 6}},
         {0x0F, 0},
         0,
         ~0u,
         0,
         0xF0,
         {wr(kDIMask, 4, 0xF0), rd(kDIFlush, 4, 0x8000), rd(kDOFlush, 4, 0)}},
        {"already static outputs", {{0x0F, 1}}, {0x03, 1}, 0x0F, ~0x0Fu, 0, 0, {}},
        {"already inputs", {}, {0xF0, 0}, 0, ~0u, 0, 0, {}},
        {"already the correlated input lines", {{0x0F, 6}}, {0x0F, 6}, 0, ~0u, 0, 0x0F, {rd(kDIFlush, 4, 0x8000)}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        withEngine();
        tStatus2 status;
        port_->setSampleWidth(4, 0, 6, status);
        port_->setSampleWidth(4, 0, 7, status);
        levels(kLevels);
        for (const tStep& s : c.before) direction(s.mask, s.use);
        startLog();
        direction(c.step.mask, c.step.use);
        EXPECT_EQ(log(), c.writes);
        EXPECT_EQ(port_->getOutputMask(), c.output);
        EXPECT_EQ(port_->getInputMask(), c.input);
        EXPECT_EQ(port_->getCorrelatedOutputLines(), c.correlatedOutput);
        EXPECT_EQ(port_->getCorrelatedInputLines(), c.correlatedInput);
    }
}

// Lines the correlated-output engine lets go keep the level they showed: also through later static
// writes of other lines. The engine is told its lines and its FIFO emptied on each format change.
TEST_F(tKDX3ImmedDigPrimitiveTest, ReleasedCorrelatedLinesKeepTheirLevel) {
    withEngine();
    tStatus2 status;
    port_->setSampleWidth(4, 0, 7, status);
    direction(0xFF, 7);
    levels(0x50);
    direction(0x0F, 7);
    EXPECT_EQ(owner_.told, (std::vector<std::uint32_t>{0xFF, 0x0F}));
    EXPECT_EQ(fifo_.recorded(), (std::vector<std::string>{"clear", "clear"}));
    ASSERT_TRUE(port_->writeLines(0x01, 0x01, status));
    EXPECT_EQ(stored(kStaticOut), 0x51u);
}

TEST_F(tKDX3ImmedDigPrimitiveTest, WatchdogRefusals) {
    struct tCase {
        bool expired;
        std::uint32_t mask, use;
        tReport report;
    };
    // Lines 0-7 outputs, the others inputs; the watchdog acts on 4-7 and drives 4-5.
    const tCase cases[] = {
        {false, 0x10, 0, kClean},
        {true, 0x10, 0, {-200712, kPath, 246}},
        {true, 0x20, 6, {-200712, kPath, 246}},
        {true, 0x10, 1, {-200678, kPath, 259}},
        {true, 0x40, 7, {-200678, kPath, 259}},
        {true, 0x40, 0, {-201434, kPath, 276}},
        {true, 0x100, 1, {-201434, kPath, 276}},
        {true, 0x01, 6, {-201434, kPath, 276}},
        {true, 0x01, 1, kClean},
        {true, 0x100, 0, kClean},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expired << " " << c.mask << " " << c.use);
        TearDown();
        SetUp();
        withEngine();
        tStatus2 status;
        port_->setSampleWidth(1, 0, 6, status);
        port_->setSampleWidth(1, 0, 7, status);
        direction(0xFF, 1);
        port_->setWatchdogLineMasks(0xF0, 0x30, status);
        if (c.expired) port_->onWatchdogExpired(status);
        ASSERT_EQ(status.getCode(), 0);
        const std::uint32_t output = port_->getOutputMask(), input = port_->getInputMask();
        startLog();
        port_->setLineDirection(c.mask, c.use, status);
        const tAccessLog writes = log();
        if (c.report == kClean) {
            EXPECT_EQ(status.getCode(), 0);
            continue;
        }
        expectDeviceReport(status, c.report.code, c.report.line);
        EXPECT_TRUE(writes.empty());
        EXPECT_EQ(port_->getOutputMask(), output);
        EXPECT_EQ(port_->getInputMask(), input);
    }
}

TEST_F(tKDX3ImmedDigPrimitiveTest, WritesOfExpiredActionLinesAreRefused) {
    tStatus2 status;
    direction(0xFF, 1);
    port_->setWatchdogLineMasks(0xF0, 0x30, status);
    port_->onWatchdogExpired(status);
    startLog();
    EXPECT_FALSE(port_->writeLines(0x80, 0x80, status));
    EXPECT_TRUE(log().empty());
    expectDeviceReport(status, -200678, 187);
    tStatus2 other;
    EXPECT_TRUE(port_->writeLines(0x0F, 0x05, other));
    EXPECT_EQ(other.getCode(), 0);
    EXPECT_EQ(stored(kStaticOut), 0x05u);
}

// After a clearing, the lines the watchdog tristated are inputs, and writing them fails until the
// next direction change.
TEST_F(tKDX3ImmedDigPrimitiveTest, ExpirySwitchedLinesRefuseWritesUntilTheNextDirectionChange) {
    tStatus2 status;
    direction(0xFF, 1);
    port_->setWatchdogLineMasks(0x0C, 0x04, status);  // line 3 tristated, line 2 driven
    port_->onWatchdogExpired(status);
    levels(0x08);
    startLog();
    port_->onWatchdogExpirationCleared(status);
    const tAccessLog clearing = log();
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_FALSE(port_->isExpired());
    EXPECT_EQ(port_->getOutputMask(), 0xF7u);
    EXPECT_EQ(clearing, (tAccessLog{rd(kStaticIn, 4, 0x08), wr(kStaticOut, 4, 0x08), wr(kDOMask, 4, 0),
                                    wr(kDirection, 4, 0xF7), rd(kDIFlush, 4, 0), rd(kDOFlush, 4, 0)}));

    EXPECT_FALSE(port_->writeLines(0x08, 0, status));
    expectDeviceReport(status, -201433, 198);
    tStatus2 other;
    EXPECT_TRUE(port_->writeLines(0x01, 1, other));
    direction(0x100, 0);
    EXPECT_TRUE(port_->writeLines(0x08, 0, other));
    EXPECT_EQ(other.getCode(), 0);
}

// The clearing rewrites the static output register even when the value it computes is the one last
// written: the expiry left the register in the watchdog's states.
TEST_F(tKDX3ImmedDigPrimitiveTest, AClearingRewritesTheStaticOutputsAlsoWhenTheValueIsUnchanged) {
    tStatus2 status;
    direction(0xFF, 1);
    port_->setWatchdogLineMasks(0x0C, 0x04, status);
    EXPECT_TRUE(port_->writeLines(0x0F, 0x08, status));
    port_->onWatchdogExpired(status);
    levels(0x08);
    startLog();
    port_->onWatchdogExpirationCleared(status);
    const tAccessLog clearing = log();
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(clearing, (tAccessLog{rd(kStaticIn, 4, 0x08), wr(kStaticOut, 4, 0x08), wr(kDOMask, 4, 0),
                                    wr(kDirection, 4, 0xF7), rd(kDIFlush, 4, 0), rd(kDOFlush, 4, 0)}));
}

// The clearing rewrites the direction register even when every action line was driven and the
// directions it computes are the ones last written: the expiry left the register in the watchdog's.
TEST_F(tKDX3ImmedDigPrimitiveTest, AClearingRewritesTheDirectionsAlsoWhenTheyAreUnchanged) {
    tStatus2 status;
    direction(0xFF, 1);
    port_->setWatchdogLineMasks(0x0C, 0x0C, status);  // lines 2 and 3 driven, none tristated
    port_->onWatchdogExpired(status);
    levels(0x08);
    startLog();
    port_->onWatchdogExpirationCleared(status);
    const tAccessLog clearing = log();
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(port_->getOutputMask(), 0xFFu);
    EXPECT_EQ(clearing, (tAccessLog{rd(kStaticIn, 4, 0x08), wr(kStaticOut, 4, 0x08), wr(kDOMask, 4, 0),
                                    wr(kDirection, 4, 0xFF), rd(kDIFlush, 4, 0), rd(kDOFlush, 4, 0)}));
}

// Width and lane land in bits 14-15 and 12-13 of the block's mode register; a pair the engine cannot
// take writes nothing.
TEST_F(tKDX3ImmedDigPrimitiveTest, SampleWidthAndLane) {
    struct tCase {
        std::uint32_t width, lane;
        std::uint32_t mode;
        tReport report;
    };
    const tCase cases[] = {
        {1, 3, 0x3000, kClean},          {1, 4, 0, {-50007, kPath, 633}}, {2, 1, 0x5000, kClean},
        {2, 2, 0, {-50007, kPath, 648}}, {4, 0, 0x8000, kClean},          {4, 1, 0, {-50007, kPath, 663}},
        {3, 0, 0, {-50003, kPath, 669}}, {0, 0, 0, {-50003, kPath, 669}},
    };
    for (const std::uint32_t use : {6u, 7u}) {
        for (const tCase& c : cases) {
            SCOPED_TRACE(testing::Message() << use << " " << c.width << " " << c.lane);
            TearDown();
            SetUp();
            withEngine();
            tStatus2 status;
            startLog();
            port_->programSampleWidth(use, c.width, c.lane, status);
            const tAccessLog writes = log();
            EXPECT_EQ(reportOf(status), c.report);
            const std::uint64_t mode = use == 6 ? kDIMode : kDOMode;
            if (c.report == kClean) {
                EXPECT_EQ(stored(mode), c.mode);
                EXPECT_EQ(fifo_.recorded().size(), use == 7 ? 1u : 0u);
            } else {
                EXPECT_TRUE(writes.empty());
                EXPECT_TRUE(fifo_.recorded().empty());
            }
        }
    }
}

// Without a correlated-output engine there is no FIFO to empty: nothing is written or cleared.
TEST_F(tKDX3ImmedDigPrimitiveTest, CorrelatedOutputFormatNeedsTheEngine) {
    tStatus2 status;
    startLog();
    port_->programSampleWidth(7, 4, 0, status);
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(status.getCode(), -50004);
    tStatus2 full;
    startLog();
    port_->selectFullWidthOutput(full);
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(full.getCode(), -50004);
    withEngine();
    tStatus2 clean;
    port_->selectFullWidthOutput(clean);
    EXPECT_EQ(clean.getCode(), 0);
    EXPECT_EQ(stored(kDOMode), 0x8000u);
    EXPECT_EQ(fifo_.recorded(), (std::vector<std::string>{"clear"}));
}

// An engine handed over with an error is not taken: the full-width mode still finds none, and a change
// of direction tells no line owner.
TEST_F(tKDX3ImmedDigPrimitiveTest, AnEngineHandedOverWithAnErrorIsNotTaken) {
    tStatus2 failed;
    makeFailed(failed);
    port_->setCDOTimingController(&controller_, &owner_, failed);
    EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
    tStatus2 status;
    startLog();
    port_->selectFullWidthOutput(status);
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(status.getCode(), -50004);
    EXPECT_TRUE(fifo_.recorded().empty());
    direction(0x0F, 1);
    EXPECT_TRUE(owner_.told.empty());
}

// A correlated use whose sample format the engine cannot take leaves the lines as they were, writes
// nothing and gives both locks back: the next change of direction goes through.
TEST_F(tKDX3ImmedDigPrimitiveTest, ARefusedSampleFormatLeavesTheLinesAndTheLocks) {
    for (const std::uint32_t use : {6u, 7u}) {
        SCOPED_TRACE(use);
        TearDown();
        SetUp();
        withEngine();
        tStatus2 status;
        port_->setSampleWidth(3, 0, use, status);
        startLog();
        port_->setLineDirection(0x0F, use, status);
        EXPECT_TRUE(log().empty());
        EXPECT_EQ(reportOf(status), (tReport{-50003, kPath, 669}));
        EXPECT_EQ(port_->getOutputMask(), 0u);
        EXPECT_EQ(port_->getInputMask(), ~0u);
        EXPECT_EQ(port_->getCorrelatedInputLines(), 0u);
        EXPECT_EQ(port_->getCorrelatedOutputLines(), 0u);
        direction(0x0F, 1);
        EXPECT_EQ(port_->getOutputMask(), 0x0Fu);
    }
}

// A use that is neither input nor output changes no line and no register: only the blocks' flush
// reads follow.
TEST_F(tKDX3ImmedDigPrimitiveTest, AnUnknownUseChangesNoLine) {
    withEngine();
    direction(0xF0, 1);
    startLog();
    direction(0x0F, 9);
    EXPECT_EQ(log(), (tAccessLog{rd(kDIFlush, 4, 0), rd(kDOFlush, 4, 0)}));
    EXPECT_EQ(port_->getOutputMask(), 0xF0u);
    EXPECT_EQ(port_->getInputMask(), ~0xF0u);
}

// A reset that asks for the record but gives none is refused at line 0 and touches no register.
TEST_F(tKDX3ImmedDigPrimitiveTest, ALineStateResetWithoutItsRecordIsRefused) {
    direction(0x0F, 1);
    tStatus2 status;
    startLog();
    port_->applyLineStates(nullptr, true, status);
    EXPECT_TRUE(log().empty());
    expectReport(status, -50150, kPath, 0);
    EXPECT_EQ(port_->getOutputMask(), 0x0Fu);
}

// An engine without its FIFO: the full-width mode is written, then the missing FIFO is reported.
TEST_F(tKDX3ImmedDigPrimitiveTest, FullWidthOutputWithoutTheEngineFIFOIsReported) {
    withEngine();
    controller_.fifo = nullptr;
    tStatus2 status;
    port_->selectFullWidthOutput(status);
    expectReport(status, -50004, kPath, 676);
    EXPECT_EQ(stored(kDOMode), 0x8000u);
}

TEST_F(tKDX3ImmedDigPrimitiveTest, ApplyLineStates) {
    struct tCase {
        const char* name;
        bool useRecord;
        std::uint32_t latch, direction, input;
    };
    const tLineStateRecord record{0, 0xFFFF00FFu, 0x0000AB00u};
    const tCase cases[] = {
        {"default: all inputs, the latch copies the inputs", false, 0x5A, 0, ~0u},
        {"record", true, 0xAB5A, 0xFF00, 0xFFFF00FFu},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        withEngine();
        tStatus2 status;
        port_->setSampleWidth(1, 0, 6, status);
        direction(0x0F, 1);
        direction(0xF0, 6);
        levels(0x5A);
        startLog();
        port_->applyLineStates(&record, c.useRecord, status);
        ASSERT_EQ(status.getCode(), 0);
        EXPECT_EQ(log(), (tAccessLog{rd(kStaticIn, 4, 0x5A), wr(kStaticOut, 4, c.latch), wr(kDOMask, 4, 0),
                                     wr(kDirection, 4, c.direction), rd(kDOFlush, 4, 0), wr(kDIMask, 4, 0),
                                     rd(kDIFlush, 4, 0)}));
        EXPECT_EQ(port_->getInputMask(), c.input);
        EXPECT_EQ(port_->getOutputValue(), c.latch);
        EXPECT_EQ(port_->getCorrelatedInputLines(), 0u);
    }
}

TEST_F(tKDX3ImmedDigPrimitiveTest, CaptureInputsAndReads) {
    tStatus2 status;
    levels(0x1234);
    std::uint32_t value = 7;
    EXPECT_TRUE(port_->readLines(0, &value, status));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(port_->readLines(0xFF0, &value, status));
    EXPECT_EQ(value, 0x230u);
    port_->captureInputs(status);
    EXPECT_EQ(port_->getOutputValue(), 0x1234u);
    EXPECT_EQ(status.getCode(), 0);
}

// A read with no place for the value is refused: false and -50150, no register read.
TEST_F(tKDX3ImmedDigPrimitiveTest, AReadWithoutAPlaceForTheValueIsRefused) {
    tStatus2 status;
    levels(0x1234);
    startLog();
    EXPECT_FALSE(port_->readLines(0xFF, nullptr, status));
    EXPECT_TRUE(log().empty());
    expectReport(status, -50150, kPath, 0);
}

// Under an incoming error a write changes no line and a read reads none; both answer false and keep the
// error.
TEST_F(tKDX3ImmedDigPrimitiveTest, AnIncomingErrorWritesAndReadsNothing) {
    tStatus2 status;
    direction(0xFF, 1);
    levels(0x12);
    ASSERT_TRUE(port_->writeLines(0xFF, 0x12, status));
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 9);
    startLog();
    EXPECT_FALSE(port_->writeLines(0xFF, 0xA5, failed));
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(stored(kStaticOut), 0x12u);
    EXPECT_EQ(port_->getOutputValue(), 0x12u);
    std::uint32_t value = 7;
    EXPECT_FALSE(port_->readLines(0xFF, &value, failed));
    EXPECT_EQ(value, 7u);
    expectReport(failed, -7, "test", 9);
    // The refused levels do not come along with a later write of another line.
    ASSERT_TRUE(port_->writeLines(0x01, 0x01, status));
    EXPECT_EQ(stored(kStaticOut), 0x13u);
}

// A read (lock B) and a write (lock A) run side by side; configuration takes A, then waits for B, so
// a write started after it waits for it.
TEST_F(tKDX3ImmedDigPrimitiveTest, LockDiscipline) {
    std::promise<void> readerInside, letReaderGo;
    std::shared_future<void> go = letReaderGo.get_future().share();
    std::atomic<bool> first{true};
    file_->onRead(kStaticIn, [&](std::uint64_t, std::uint8_t) -> std::uint64_t {
        if (first.exchange(false)) {
            readerInside.set_value();
            go.wait();
        }
        return 0x3;
    });
    std::thread reader([&] {
        tStatus2 status;
        std::uint32_t value = 0;
        EXPECT_TRUE(port_->readLines(0xF, &value, status));
        EXPECT_EQ(value, 0x3u);
    });
    readerInside.get_future().wait();
    tStatus2 status;
    EXPECT_TRUE(port_->writeLines(0x1, 0x1, status));  // lock A is free while a read runs

    std::atomic<bool> configured{false}, written{false};
    std::thread configuration([&] {
        tStatus2 s;
        port_->setLineDirection(0x1, 1, s);
        configured = true;
    });
    // The configuration holds A and waits for B, which the read holds.
    EXPECT_TRUE(awaitBlockedLockWaiters(1)) << "the configuration never waited for lock B";
    std::thread writer([&] {
        tStatus2 s;
        port_->writeLines(0x2, 0x2, s);
        written = true;
    });
    // The write waits for A, which the configuration holds.
    EXPECT_TRUE(awaitBlockedLockWaiters(2)) << "the write never waited for lock A";
    EXPECT_FALSE(configured.load());
    EXPECT_FALSE(written.load());
    letReaderGo.set_value();
    reader.join();
    configuration.join();
    writer.join();
    EXPECT_TRUE(configured.load());
    EXPECT_TRUE(written.load());
}

// The static port's reset to a line-state record after the correlated-output engine held lines: the
// engine lets go of them (mask enable written 0, not left at the lines it had), whatever the record.
TEST_F(tKDX3ImmedDigPrimitiveTest, ALineStateResetTakesTheLinesFromTheCorrelatedOutputEngine) {
    struct tCase {
        const char* name;
        bool useRecord;
        std::uint32_t latch, direction;
    };
    const tLineStateRecord record{0, 0xFFFFFF0Fu, 0x000000A0u};
    const tCase cases[] = {
        {"the built-in record", false, 0x5A, 0},
        {"a record with outputs", true, 0xAA, 0xF0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        withEngine();
        tStatus2 status;
        port_->setSampleWidth(4, 0, nLineUse::kCorrelatedOutput, status);
        ASSERT_EQ(status.getCode(), 0);
        direction(0x3C, nLineUse::kCorrelatedOutput);
        ASSERT_EQ(stored(kDOMask), 0x3Cu);
        levels(0x5A);
        startLog();
        port_->applyLineStates(&record, c.useRecord, status);
        const tAccessLog applied = log();
        ASSERT_EQ(status.getCode(), 0);
        EXPECT_EQ(applied, (tAccessLog{rd(kStaticIn, 4, 0x5A), wr(kStaticOut, 4, c.latch), wr(kDOMask, 4, 0),
                                       wr(kDirection, 4, c.direction), rd(kDOFlush, 4, 0), wr(kDIMask, 4, 0),
                                       rd(kDIFlush, 4, 0)}));
        EXPECT_EQ(stored(kDOMask), 0u);
        EXPECT_EQ(port_->getCorrelatedOutputLines(), 0u);
    }
}

// Under an incoming error no operation changes a line, a register or a setting it keeps for later:
// the error stays, nothing reaches the windows, and the later clean steps find the port as it was
// (no sample width, no engine, no watchdog masks, still expired).
TEST_F(tKDX3ImmedDigPrimitiveTest, AnIncomingErrorChangesNoLineAndKeepsNoSetting) {
    direction(0x0F, 1);
    tStatus2 status;
    port_->setWatchdogLineMasks(0x01, 0, status);
    ASSERT_EQ(status.getCode(), 0);
    const tLineStateRecord record{0, 0xFF, 0};
    using tRun = void (*)(tKDX3ImmedDigPrimitive&, tFakeOutputTimingController&, const tLineStateRecord&, tStatus2&);
    struct tStepUnderError {
        const char* name;
        tRun run;
    };
    // The clearing comes last, on an expired port.
    const tStepUnderError steps[] = {
        {"direction", [](auto& p, auto&, auto&, tStatus2& s) { p.setLineDirection(0xF0, 1, s); }},
        {"line states", [](auto& p, auto&, auto& r, tStatus2& s) { p.applyLineStates(&r, true, s); }},
        {"sample width", [](auto& p, auto&, auto&, tStatus2& s) { p.setSampleWidth(4, 0, 6, s); }},
        {"full width", [](auto& p, auto&, auto&, tStatus2& s) { p.selectFullWidthOutput(s); }},
        {"format", [](auto& p, auto&, auto&, tStatus2& s) { p.programSampleWidth(6, 4, 0, s); }},
        {"engine", [](auto& p, auto& c, auto&, tStatus2& s) { p.setCDOTimingController(&c, nullptr, s); }},
        {"watchdog masks", [](auto& p, auto&, auto&, tStatus2& s) { p.setWatchdogLineMasks(0xF0, 0, s); }},
        {"capture", [](auto& p, auto&, auto&, tStatus2& s) { p.captureInputs(s); }},
        {"clearing", [](auto& p, auto&, auto&, tStatus2& s) { p.onWatchdogExpirationCleared(s); }},
    };
    levels(0xA5);
    for (const auto& [name, run] : steps) {
        SCOPED_TRACE(name);
        if (run == steps[std::size(steps) - 1].run) port_->onWatchdogExpired(status);
        tStatus2 failed;
        failed.setCode(-7, "qxvexork", "test", 9);
        startLog();
        run(*port_, controller_, record, failed);
        EXPECT_EQ(log(), tAccessLog{});
        expectReport(failed, -7, "test", 9);
        EXPECT_EQ(port_->getOutputMask(), 0x0Fu);
        EXPECT_EQ(port_->getInputMask(), ~0x0Fu);
        EXPECT_EQ(port_->getOutputValue(), 0u);
    }
    EXPECT_TRUE(port_->isExpired()) << "cleared under the error";
    // The engine and the sample width handed in under the error were not kept.
    port_->selectFullWidthOutput(status);
    expectReport(status, -50004, kPath, 420);
    tStatus2 correlated;
    port_->setLineDirection(0x30, 6, correlated);
    expectReport(correlated, -50003, kPath, 669);
    // Nor were the watchdog's masks: the expiry still claims line 0 only.
    tStatus2 write;
    EXPECT_TRUE(port_->writeLines(0x80, 0x80, write));
    EXPECT_FALSE(port_->writeLines(0x01, 0x01, write));
    EXPECT_EQ(write.getCode(), -200678);
}

// A port without its locks (built under an error, or the platform could not make the first lock)
// takes no step: every operation on a clean status answers false or returns, touching no register
// and keeping no setting.
TEST_F(tKDX3ImmedDigPrimitiveTest, APortWithoutItsLocksTakesNoStep) {
    for (const bool builtUnderAnError : {true, false}) {
        SCOPED_TRACE(builtUnderAnError ? "built under an error" : "first lock not made");
        port_.reset();
        tStatus2 built;
        if (builtUnderAnError) built.setCode(-7, "qxvexork", "test", 9);
        qxbench::clearAllocationFaults();
        if (!builtUnderAnError) qxbench::failNthAllocation(1);
        port_.emplace(di_.get(), do_.get(), guid_, built);
        if (builtUnderAnError) {
            EXPECT_EQ(qxbench::allocationAttempts(), 0u) << "locks made under the error";
        }
        qxbench::clearAllocationFaults();
        EXPECT_EQ(built.getCode(), builtUnderAnError ? -7 : -50352);
        levels(0xA5);
        const tLineStateRecord record{0, 0xFF, 0};
        tStatus2 status;
        std::uint32_t value = 7;
        startLog();
        EXPECT_FALSE(port_->readLines(0xFF, &value, status));
        EXPECT_FALSE(port_->writeLines(0xFF, 0x12, status));
        port_->setLineDirection(0xFF, 1, status);
        port_->applyLineStates(&record, true, status);
        port_->setWatchdogLineMasks(0xF0, 0x30, status);
        port_->onWatchdogExpired(status);
        port_->onWatchdogExpirationCleared(status);
        port_->captureInputs(status);
        EXPECT_EQ(log(), tAccessLog{});
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(value, 0u);
        EXPECT_EQ(port_->getOutputMask(), 0u);
        EXPECT_EQ(port_->getOutputValue(), 0u);
        EXPECT_TRUE(port_->isExpired()) << "the clearing went ahead";
    }
}

// A mask register whose write failed is written again by a retry of the same request, although the
// lines already have that use: the port judges by the register, not only by its own masks.
TEST_F(tKDX3ImmedDigPrimitiveTest, ARetryRewritesAMaskRegisterWhoseWriteFailed) {
    class tFailingWrite : public tForwardingAccessor {
    public:
        tFailingWrite(nQXKDX3100::iKDX3BusAccessor& inner, std::uint32_t offset)
            : tForwardingAccessor(inner), offset_(offset) {}
        void write32(std::uint32_t o, std::uint32_t v, tStatus2* s) override {
            if (o == offset_) return refuse(s);
            inner_.write32(o, v, s);
        }

    private:
        std::uint32_t offset_;
    };
    struct tCase {
        const char* name;
        std::uint32_t before;  // the use of all eight lines first
        bool onDO;             // the failing register's block
        std::uint64_t failing;
    } cases[] = {
        {"DO mask enable", 7, true, kDOMask},
        {"DI mask enable", 6, false, kDIMask},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        withEngine();
        tStatus2 status;
        port_->setSampleWidth(4, 0, c.before, status);
        direction(0xFF, c.before);
        nQXKDX3100::iKDX3BusAccessor*& accessor = c.onDO ? do_->accessor : di_->accessor;
        nQXKDX3100::iKDX3BusAccessor* const original = accessor;
        tFailingWrite failing(*original, static_cast<std::uint32_t>(c.onDO ? c.failing : c.failing - kDI));
        accessor = &failing;
        tStatus2 failed;
        port_->setLineDirection(0x0F, 0, failed);
        accessor = original;
        ASSERT_EQ(failed.getCode(), -50400);
        ASSERT_EQ(stored(c.failing), 0xFFu);
        startLog();
        direction(0x0F, 0);
        const tAccessLog retry = log();
        EXPECT_EQ(stored(c.failing), 0xF0u);
        EXPECT_NE(std::find(retry.begin(), retry.end(), wr(c.failing, 4, 0xF0)), retry.end());
    }
}

// A reset to a line-state record ends the refusal of the lines a watchdog clearing switched to
// inputs, and refuses no other line in their place.
TEST_F(tKDX3ImmedDigPrimitiveTest, ALineStateResetEndsTheRefusalOfExpirySwitchedLines) {
    tStatus2 status;
    direction(0xFF, 1);
    port_->setWatchdogLineMasks(0x0C, 0x04, status);  // line 3 tristated, line 2 driven
    port_->onWatchdogExpired(status);
    port_->onWatchdogExpirationCleared(status);
    ASSERT_EQ(status.getCode(), 0);
    ASSERT_EQ(port_->getExpirySwitchedLines(), 0x08u);
    const tLineStateRecord record{0, 0xFFFFFF00u, 0};  // lines 0-7 outputs, driven low
    port_->applyLineStates(&record, true, status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(port_->getExpirySwitchedLines(), 0u);
    EXPECT_TRUE(port_->writeLines(0x09, 0x09, status));
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(stored(kStaticOut), 0x09u);
}

// The width reaches the block's mode register before the lane, each in a write of its own: the block
// sees the new width with the lane it had, then the lane.
TEST_F(tKDX3ImmedDigPrimitiveTest, TheSampleWidthIsWrittenBeforeTheLane) {
    for (const std::uint32_t use : {6u, 7u}) {
        SCOPED_TRACE(use);
        TearDown();
        SetUp();
        withEngine();
        const std::uint64_t mode = use == 6 ? kDIMode : kDOMode;
        tStatus2 status;
        startLog();
        port_->programSampleWidth(use, 2, 1, status);
        const tAccessLog accesses = log();
        ASSERT_EQ(status.getCode(), 0);
        tAccessLog modeWrites;
        for (const tRegisterAccess& a : accesses)
            if (a.kind == qxbench::tAccess::kWrite && a.offset == mode) modeWrites.push_back(a);
        EXPECT_EQ(modeWrites, (tAccessLog{wr(mode, 4, 0x4000), wr(mode, 4, 0x5000)}));
    }
}

// A line-state reset under an incoming error reads nothing: the input register keeps the levels the
// last read left in its picture (an error read would leave all ones there), with or without a record.
TEST_F(tKDX3ImmedDigPrimitiveTest, ALineStateResetUnderAnIncomingErrorKeepsTheLastLevelsRead) {
    const tLineStateRecord record{0, 0xFF, 0};
    for (const tLineStateRecord* const given : {&record, static_cast<const tLineStateRecord*>(nullptr)}) {
        SCOPED_TRACE(given != nullptr ? "record" : "no record");
        levels(0xA5);
        tStatus2 status;
        std::uint32_t value = 0;
        ASSERT_TRUE(port_->readLines(0xFF, &value, status));
        ASSERT_EQ(di_->Static_Digital_Input_Register.shadow, 0xA5u);
        tStatus2 failed;
        failed.setCode(-7, "qxvexork", "test", 9);
        port_->applyLineStates(given, true, failed);
        expectReport(failed, -7, "test", 9);
        EXPECT_EQ(di_->Static_Digital_Input_Register.shadow, 0xA5u);
    }
}

}  // namespace
}  // namespace qxtest
