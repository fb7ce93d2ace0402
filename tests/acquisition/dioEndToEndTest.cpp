// Correlated digital I/O end to end on the virtual board, through the board's real interrupt path:
// the test stands where the supervisors and the stream layer would and drives the primitives the
// correlated digital I/O subsystem built, with the static port wired to it as the board build does
// (the CDO timing controller as the port's engine and line owner, the port behind the redirector),
// the port giving the lines to the engines. The bench drives the input levels and reads the pins.
#include "support/catalogRecords.h"
#include "support/tAIHostStream.h"
#include "support/tKDX3BusTest.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "qxkdx3/tKDX3PageList.h"
#include "source/qxkavp/kdx3/cdio/tKDX3CDIOSubsystem.h"
#include "source/qxkavp/kdx3/dio/tKDX3ImmedDigPrimitive.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using qxhw::tInputTimer;
using qxhw::tOutputTimer;

constexpr std::uint32_t kInterval = 100;  // timebase ticks per sample clock or update
constexpr std::uint64_t kPeriod = kInterval * tInputTimer::kDefaultTickNanoseconds;
constexpr std::uint32_t kInputLines = 0x00FF00FF;
constexpr std::uint32_t kOutputLines = 0xFF000000;
constexpr std::uint32_t kStaticOutputLines = 0x0000FF00;

// The levels the bench drives before sample clock n.
constexpr std::uint32_t levels(std::uint32_t n) { return 0x5A000000u | (n << 16) | (0xA0u + n) | 0x00003C00u; }

// A bound virtual board with its interrupt wiring, the correlated digital I/O subsystem and the port
// wired to it as the board build does.
class tDIOEndToEnd : public tWiredKDX3BusTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTest::SetUp());
        tStatus2 status;
        cdio_ = new (status) nQXVEXOP100::tKDX3CDIOSubsystem(&catalog::zenkRow(), bus_, 512, 256, &wired_.di(),
                                                             &wired_.dout(), &pll_, status);
        ASSERT_EQ(reportOf(status), kClean);
        // The port's class hands its memory back to the platform allocator: it lives in place here.
        port_.emplace(bus_->getDI(0, status), bus_->getDO(0, status), guid_, status);
        port_->setCDOTimingController(cdio_->getOutputTiming(status), cdio_->getOutputTiming(status), status);
        cdio_->getImmedDigWriteRedirector(status)->setImmedDigPrimitive(&*port_, status);
        ASSERT_EQ(reportOf(status), kClean);
    }
    void TearDown() override {
        port_.reset();
        delete cdio_;
        releaseWiredBoard();
        statusPushTable_.reset();
        tWiredKDX3BusTest::TearDown();
    }

    static nQXVEXOR100::tInputTimingControllerConfig scan(std::int32_t mode, std::uint32_t samples) {
        nQXVEXOR100::tInputTimingControllerConfig s;
        s.alternateStartMode = 0;
        s.scanMode = mode;
        s.scanCount = samples;
        s.siFirstCount = kInterval;
        s.siReloadCount = kInterval;
        return s;
    }
    static nQXVEXOR100::tOutputTimingControllerConfig updates(std::uint32_t count) {
        nQXVEXOR100::tOutputTimingControllerConfig s;
        s.updateInterval = kInterval;
        s.firstUpdateInterval = kInterval;
        s.updateCount = count;
        s.secondUpdateCount = count;
        s.bufferCount = 1;
        return s;
    }
    // The port hands lines to the engines as the supervisors' commit does: 4-byte samples of lane 0,
    // the input lines to correlated input, the output lines to correlated output, a byte of static
    // outputs between them.
    void ownLines(tStatus2& status) {
        port_->setSampleWidth(4, 0, 6, status);
        port_->setSampleWidth(4, 0, 7, status);
        port_->setLineDirection(kInputLines, 6, status);
        port_->setLineDirection(kOutputLines, 7, status);
        port_->setLineDirection(kStaticOutputLines, 1, status);
    }
    void attachStatusPush(tStatus2& status) {
        nQXKDX3100::tStatusPushMemoryManager& statusPush = *bus_->getStatusPushManager(0, status);
        statusPushTable_ = std::make_unique<nQXKDX3100::tKDX3PageList>();
        statusPushTable_->allocate(statusPush.getTotalBytes(), false, status, 0);
        statusPush.attach(statusPushTable_.get(), status);
    }
    // The pins at each DO update from now on.
    void recordPinsPerUpdate() {
        board_.doTimer().onUpdate([this] { pinsPerUpdate_.push_back(board_.lines().pins()); });
    }
    void clocks(std::uint32_t n) {
        for (std::uint32_t i = 0; i < n; ++i) {
            qxbench::advanceClock(kPeriod);
            qxbench::deliverPendingInterrupts();
        }
    }

    nQXVEXOP100::tKDX3CDOTimingControllerPrimitive& outputTiming() {
        tStatus2 unused;
        return *cdio_->getOutputTiming(unused);
    }

    nQXKDX3R100::tPLLPrimitive pll_;
    nQXVUX100::tGUID guid_;
    nQXVEXOP100::tKDX3CDIOSubsystem* cdio_ = nullptr;
    std::optional<nQXVEXOP100::tKDX3ImmedDigPrimitive> port_;
    std::unique_ptr<nQXKDX3100::tKDX3PageList> statusPushTable_;  // outlives the bus's status-push manager
    std::vector<std::uint32_t> pinsPerUpdate_;
};

// A finite correlated acquisition of S samples: the port words of the input lines land in host
// memory through stream circuit 5 and DMA channel 5, one per sample clock, in order.
TEST_F(tDIOEndToEnd, ACorrelatedAcquisitionLandsTheSampledPortWordsInHostMemoryInOrder) {
    constexpr std::uint32_t S = 10;
    tStatus2 status;
    ownLines(status);
    tAIHostStream host(board_, qxhw::tVirtualKDX3Board::kDIStreamCircuit, 4 * S, status);
    nQXVEXOP100::tKDX3InputTimingControllerPrimitive& timing = *cdio_->getInputTiming(status);
    timing.setSettings(scan(2, S), status);
    timing.commit(status);
    timing.arm(status);
    timing.start(status);
    ASSERT_EQ(reportOf(status), kClean);
    for (std::uint32_t n = 0; n < S + 2 && board_.diTimer().running(); ++n) {
        board_.lines().driveLines(0xFFFFFFFF, levels(n));
        clocks(1);
    }
    EXPECT_FALSE(board_.diTimer().running());
    EXPECT_EQ(board_.dmaChannel(5).bytesWritten(), 4u * S);
    for (std::uint32_t n = 0; n < S; ++n) EXPECT_EQ(host.sample32(n, status), levels(n) & kInputLines) << n;
    timing.stop(status);
    timing.disarm(status);
    timing.uncommit(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// Single point: each read returns the port word of the newest sample clock.
TEST_F(tDIOEndToEnd, ASinglePointReadPerSampleClockReturnsTheNewestWord) {
    tStatus2 status;
    ownLines(status);
    attachStatusPush(status);
    nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive& hwtsp = *cdio_->getCDIHWTSPController(status);
    nQXVEXOR100::tInputHWTSPControllerConfig config;
    config.samplesPerPoint = 1;
    config.sampleSize = 4;
    config.sampleWaitMode = 2;
    config.dmaWaitMode = 2;
    hwtsp.setSettings(config, status);
    hwtsp.acquireStream(status);
    nQXKDX3100::tKDX3PageList ring;
    ring.allocate(hwtsp.getTransferSize(status), false, status, 0);
    hwtsp.attachBuffer(&ring, status);
    nQXVEXOP100::tKDX3InputTimingControllerPrimitive& timing = *cdio_->getInputTiming(status);
    timing.setSettings(scan(1, 1000), status);
    timing.commit(status);
    hwtsp.commit(status);
    timing.arm(status);
    hwtsp.start(status);
    timing.start(status);
    ASSERT_EQ(reportOf(status), kClean);
    for (std::uint32_t n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        board_.lines().driveLines(0xFFFFFFFF, levels(n));
        std::uint32_t point = 0;
        ASSERT_EQ(hwtsp.read(1, 20, &point, nullptr, nullptr, status), 1u);
        EXPECT_EQ(point, levels(n) & kInputLines);
    }
    EXPECT_EQ(reportOf(status), kClean);
    tStatus2 rest;
    hwtsp.stop(rest);
    timing.stop(rest);
    timing.disarm(rest);
    timing.uncommit(rest);
    hwtsp.uncommit(rest);
    hwtsp.detachBuffer(rest);
    hwtsp.releaseStream(rest);
    EXPECT_EQ(reportOf(rest), kClean);
}

// A correlated waveform written through the CDO FIFO primitive appears on the output lines, one word
// per update; the static outputs keep the port's value and the inputs the bench levels.
TEST_F(tDIOEndToEnd, ACorrelatedWaveformAppearsOnThePinsPerUpdate) {
    const std::vector<std::uint32_t> words = {0x11000000, 0x22000000, 0x44000000, 0x88000000, 0xFF0000FF};
    tStatus2 status;
    ownLines(status);
    EXPECT_TRUE(port_->writeLines(kStaticOutputLines, 0x00004200, status));
    board_.lines().driveLines(0xFFFFFFFF, 0x00AA0055);
    nQXVEXOP100::tKDX3CDOTimingControllerPrimitive& timing = outputTiming();
    timing.setSettings(updates(static_cast<std::uint32_t>(words.size())), status);
    timing.commit(status);
    timing.arm(status);
    EXPECT_EQ(timing.getOutputFIFO()->write(words.data(), static_cast<std::uint32_t>(4 * words.size()), status),
              4 * words.size());
    recordPinsPerUpdate();
    timing.start(status);
    ASSERT_EQ(reportOf(status), kClean);
    clocks(static_cast<std::uint32_t>(words.size()) + 3);
    board_.doTimer().onUpdate({});
    EXPECT_FALSE(board_.doTimer().running());
    std::vector<std::uint32_t> expected;
    for (const std::uint32_t word : words) expected.push_back((word & kOutputLines) | 0x00AA4255);
    EXPECT_EQ(pinsPerUpdate_, expected);
    EXPECT_EQ(board_.doTimer().underflows(), 0u);
    timing.stop(status);
    timing.disarm(status);
    timing.uncommit(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// Hardware-timed single point, the FIFO out of use: the value each write puts into the direct data
// register is what the next update drives onto the output lines.
TEST_F(tDIOEndToEnd, ASinglePointWriteDrivesEachUpdate) {
    const std::uint32_t values[] = {0x81000000, 0x42000000, 0x24000000, 0x18000000};
    tStatus2 status;
    ownLines(status);
    attachStatusPush(status);
    nQXVEXOP100::tKDX3DO_HWTSPControllerPrimitive& hwtsp = *cdio_->getCDOHWTSPController(status);
    nQXVEXOR100::tOutputHWTSPControllerConfig config;
    config.updateWaitMode = 2;
    hwtsp.setSettings(config, status);
    nQXVEXOR100::tOutputTimingControllerConfig settings = updates(0);
    settings.bufferCount = 0;
    settings.updateInterval = 10 * kInterval;
    settings.fifoStartMode = 0;
    nQXVEXOP100::tKDX3CDOTimingControllerPrimitive& timing = outputTiming();
    timing.setSettings(settings, status);
    timing.commit(status);
    timing.arm(status);
    hwtsp.commit(status);
    hwtsp.start(status);
    recordPinsPerUpdate();
    timing.start(status);
    ASSERT_EQ(reportOf(status), kClean);
    std::vector<std::uint32_t> expected;
    for (const std::uint32_t value : values) {
        SCOPED_TRACE(value);
        tStatus2 step;
        hwtsp.waitForNextSampleClock(step);
        EXPECT_EQ(hwtsp.write(1, 0, &value, nullptr, step), 1u);
        EXPECT_EQ(reportOf(step), kClean);
        expected.push_back(value & kOutputLines);
    }
    tStatus2 last;
    hwtsp.waitForNextSampleClock(last);
    board_.doTimer().onUpdate({});
    EXPECT_EQ(reportOf(last), kClean);
    ASSERT_EQ(pinsPerUpdate_.size(), expected.size() + 1);
    pinsPerUpdate_.erase(pinsPerUpdate_.begin());  // the update before the first write
    for (std::uint32_t& pins : pinsPerUpdate_) pins &= kOutputLines;
    EXPECT_EQ(pinsPerUpdate_, expected);
    tStatus2 closing;
    hwtsp.stop(closing);
    hwtsp.uncommit(closing);
    timing.stop(closing);
    timing.disarm(closing);
    timing.uncommit(closing);
    EXPECT_EQ(reportOf(closing), kClean);
}

// The redirector's writeLines drives the whole word at once through the correlated-output path: the
// lines in its mask take the value, the others keep what the port reads, correlated and static
// outputs and inputs alike.
TEST_F(tDIOEndToEnd, TheRedirectorsWriteKeepsTheLinesOutsideItsMaskAndDrivesTheWordAtOnce) {
    tStatus2 status;
    ownLines(status);
    EXPECT_TRUE(port_->writeLines(kStaticOutputLines, 0x00004200, status));
    board_.lines().driveLines(0xFFFFFFFF, 0x00C300C3);
    nQXVEXOP100::tKDX3ImmedDigWriteRedirector& redirector = *cdio_->getImmedDigWriteRedirector(status);
    struct tCase {
        std::uint32_t mask, value, pins;
    } const cases[] = {
        {0xFF000000, 0xA5FFFFFF, 0xA5C342C3},
        {0x0F000000, 0x03000000, 0xA3C342C3},
        {0x30000000, 0xFFFFFFFF, 0xB3C342C3},
        {0x00000000, 0xFFFFFFFF, 0xB3C342C3},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mask);
        EXPECT_TRUE(redirector.writeLines(c.mask, c.value, status));
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(board_.lines().pins(), c.pins);
    }
}

}  // namespace
}  // namespace qxtest
