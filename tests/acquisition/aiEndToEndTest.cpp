// Analog input end to end on virtual boards, through the board's real interrupt path (chip sources,
// status push, bridge interrupt, proxy, dispatcher, resolvers): the test stands where the supervisors
// and the stream layer would, and drives the primitives an analog-input subsystem built.
#include "support/catalogRecords.h"
#include "support/frontEndChannels.h"
#include "support/tAIHostStream.h"
#include "support/tKDX3BusTest.h"
#include "support/tLeakCheckedTest.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "qxquarl/status/statusCodes.h"
#include "source/qxkavp/kdx3/ai/tKDX3AISubsystem.h"
#include "source/qxkavp/kdx3/ai/tQuentaAISubsystem.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/hw/tVirtualFpgaBoards.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tKDX3AISubsystem;
using qxhw::tInputTimer;

constexpr std::uint32_t kInterval = 100;  // timebase ticks per sample clock
constexpr std::uint64_t kPeriod = kInterval * tInputTimer::kDefaultTickNanoseconds;

class tTerminalCountHandler : public nQXVEXOP100::iInputSC_TCHandler {
public:
    std::uint32_t handlePrimary() override { return 2; }
    void handleSecondary() override { ++calls; }
    std::atomic<int> calls{0};
};

class tRecordingObserver : public nQXKDX3R100::iHardwareEventObserver {
public:
    void notifyError(std::int32_t code) override { errors.push_back(code); }
    void notifyStatus(std::int32_t code) override { statuses.push_back(code); }
    std::vector<std::int32_t> errors, statuses;
};

// A bound virtual Zenk board with its interrupt wiring attached and the Zenk subsystem built.
class tZenkEndToEnd : public tWiredKDX3BusTestOn<tLoadedModuleTest> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTestOn::SetUp());
        tStatus2 status;
        subsystem_ = new (status) tKDX3AISubsystem(&catalog::zenkRow(), bus_, 512, 256, &wired_.ai(), &pll_, status);
        ASSERT_EQ(reportOf(status), kClean);
    }
    void TearDown() override {
        delete subsystem_;
        releaseWiredBoard();
        statusPushTable_.reset();
        tWiredKDX3BusTestOn::TearDown();
    }

    // Three channels committed through the front end, the timing controller committed with the
    // settings given, both armed and the controller started.
    void run(const nQXVEXOR100::tInputTimingControllerConfig& settings, tStatus2& status) {
        nQXVEXOP100::tZenkAIScanningFrontEndPrimitive& frontEnd = *subsystem_->frontEnd;
        nQXVEXOP100::tKDX3InputTimingControllerPrimitive& timing = *subsystem_->timingController;
        frontEnd.setConfiguration(listOf({{1, 257}, {4, 257}, {6, 257}}), status);
        frontEnd.commit(status, 1);
        timing.setSettings(settings, status);
        timing.commit(status);
        frontEnd.arm(status);
        timing.arm(status);
        timing.start(status);
    }
    void end(tStatus2& status) {
        subsystem_->timingController->stop(status);
        subsystem_->timingController->disarm(status);
        subsystem_->frontEnd->disarm(status);
        subsystem_->timingController->uncommit(status);
        subsystem_->frontEnd->uncommit(status);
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
    // The entry words the configuration FIFO took, in order.
    std::vector<std::uint32_t> entries() {
        std::vector<std::uint32_t> words;
        for (const auto& write : board_.aiConfigFifo().program())
            if (write.kind != qxhw::tAIConfigFifo::tWrite::kBypassWord) words.push_back(write.value);
        return words;
    }

    nQXKDX3R100::tPLLPrimitive pll_;
    tKDX3AISubsystem* subsystem_ = nullptr;
    std::unique_ptr<nQXKDX3100::tKDX3PageList> statusPushTable_;  // outlives the bus's status-push manager
};

// A finite scan of S samples of three channels (32-bit samples, as the settings default to): 3S values in host memory in channel order, the
// terminal count delivered to its handler through the real interrupt path, and a sample count of S.
TEST_F(tZenkEndToEnd, AFiniteScanPutsEverySampleInHostMemoryInChannelOrder) {
    constexpr std::uint32_t S = 12;
    constexpr std::uint32_t kChannels = 3;
    tStatus2 status;
    tAIHostStream host(board_, 4 * kChannels * S, status);
    tTerminalCountHandler handler;
    subsystem_->timingController->setSC_TCHandler(&handler, status);
    run(scan(2, S), status);
    ASSERT_EQ(reportOf(status), kClean);
    const std::vector<std::uint32_t> list = entries();
    ASSERT_EQ(list.size(), kChannels);

    for (std::uint32_t n = 0; n < S + 2 && board_.aiTimer().running(); ++n) {
        qxbench::advanceClock(kPeriod);
        qxbench::deliverPendingInterrupts();
    }
    EXPECT_FALSE(board_.aiTimer().running());
    EXPECT_EQ(handler.calls.load(), 1);
    EXPECT_EQ(subsystem_->timingController->hasSC_TCFired(), 1u);
    EXPECT_EQ(subsystem_->timingController->getSampleCount(status), S);
    EXPECT_EQ(board_.dmaChannel(0).bytesWritten(), 4u * kChannels * S);
    for (std::uint32_t n = 0; n < S; ++n)
        for (std::uint32_t j = 0; j < kChannels; ++j) {
            SCOPED_TRACE(testing::Message() << "sample " << n << " of channel " << j);
            EXPECT_EQ(host.sample32(n * kChannels + j, status), tInputTimer::defaultSample(list[j], n));
        }
    end(status);
    subsystem_->timingController->clearSC_TCHandler(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// A continuous scan that nobody drains overflows the data FIFO: the FIFO's overflow reaches the
// notifier, which stops the engine and hands the observer -200361.
TEST_F(tZenkEndToEnd, AnOverflowingContinuousScanStopsTheEngineAndTellsTheObserver) {
    board_.aiDataFifo().setCapacity(3 * 4);
    tStatus2 status;
    tRecordingObserver observer;
    subsystem_->notifier->addObserver(&observer, status);
    run(scan(1, 1000), status);
    ASSERT_EQ(reportOf(status), kClean);
    for (std::uint32_t n = 0; n < 10 && board_.aiTimer().running(); ++n) {
        qxbench::advanceClock(kPeriod);
        qxbench::deliverPendingInterrupts();
    }
    EXPECT_FALSE(board_.aiTimer().running());
    EXPECT_EQ(observer.errors, (std::vector<std::int32_t>{-200361}));
    subsystem_->notifier->removeObserver(status);
    end(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// Hardware-timed single point through the subsystem's controller: each sample clock of the engine
// makes stream circuit 0 write one record of the three channels into the ring and push its counter
// into status-push group 0. A read returns the newest point; a reader that let three clocks pass
// gets the newest of them and the late code.
TEST_F(tZenkEndToEnd, SinglePointReadsGiveTheNewestPointAndALateReaderTheLateCode) {
    constexpr std::uint32_t kChannels = 3;
    board_.aiStreamCircuit().setScan(kChannels, 0, 0);
    nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive& hwtsp = *subsystem_->hwtspController;
    nQXVEXOR100::tInputHWTSPControllerConfig config;
    config.samplesPerPoint = kChannels;
    config.sampleSize = 4;
    config.sampleWaitMode = 2;
    config.dmaWaitMode = 2;
    config.checkLateSamples = 1;
    config.lateCheckStart = 1;  // the first read is never late
    tStatus2 status;
    // The status-push table the board pushes into, as the device's owner would attach it.
    nQXKDX3100::tStatusPushMemoryManager& statusPush = *bus_->getStatusPushManager(0, status);
    statusPushTable_ = std::make_unique<nQXKDX3100::tKDX3PageList>();
    statusPushTable_->allocate(statusPush.getTotalBytes(), false, status, 0);
    statusPush.attach(statusPushTable_.get(), status);
    hwtsp.setSettings(config, status);
    hwtsp.acquireStream(status);
    nQXKDX3100::tKDX3PageList ring;
    ring.allocate(hwtsp.getTransferSize(status), false, status, 0);
    hwtsp.attachBuffer(&ring, status);
    nQXVEXOP100::tZenkAIScanningFrontEndPrimitive& frontEnd = *subsystem_->frontEnd;
    nQXVEXOP100::tKDX3InputTimingControllerPrimitive& timing = *subsystem_->timingController;
    frontEnd.setConfiguration(listOf({{1, 257}, {4, 257}, {6, 257}}), status);
    frontEnd.commit(status, 1);
    timing.setSettings(scan(1, 1000), status);
    timing.commit(status);
    hwtsp.commit(status);
    frontEnd.arm(status);
    timing.arm(status);
    hwtsp.start(status);
    timing.start(status);
    ASSERT_EQ(reportOf(status), kClean);
    const std::vector<std::uint32_t> list = entries();
    ASSERT_EQ(list.size(), kChannels);
    auto expectPoint = [&](const std::array<std::uint32_t, kChannels>& point, std::uint64_t n) {
        for (std::uint32_t j = 0; j < kChannels; ++j)
            EXPECT_EQ(point[j], tInputTimer::defaultSample(list[j], n)) << "sample " << n << " of channel " << j;
    };

    // The read waits (yielding, so the hand clock moves) for a point; the newest is the circuit's
    // last record.
    std::array<std::uint32_t, kChannels> point{};
    ASSERT_EQ(hwtsp.read(1, 20, point.data(), nullptr, nullptr, status), 1u);
    EXPECT_EQ(reportOf(status), kClean);
    const std::uint64_t first = board_.aiStreamCircuit().samples() - 1;
    expectPoint(point, first);

    qxbench::advanceClock(3 * kPeriod);
    qxbench::deliverPendingInterrupts();
    tStatus2 late;
    ASSERT_EQ(hwtsp.read(1, 20, point.data(), nullptr, nullptr, late), 1u);
    expectReport(late, -nQXQuarl000::nStatusCode::kLateSample, "qxkdx3/tDrevokInputHWTSPController", 139);
    const std::uint64_t newest = board_.aiStreamCircuit().samples() - 1;
    EXPECT_GE(newest, first + 3);
    expectPoint(point, newest);

    tStatus2 rest;
    hwtsp.stop(rest);
    end(rest);
    hwtsp.uncommit(rest);
    hwtsp.detachBuffer(rest);
    hwtsp.releaseStream(rest);
    EXPECT_EQ(reportOf(rest), kClean);
}

// A bound virtual Quenta board with the Quenta subsystem built before the wiring attaches.
class tQuentaEndToEnd : public tWiredKDX3BusTestOn<tLeakCheckedTest, qxhw::tVirtualQuentaBoard> {
protected:
    tQuentaEndToEnd() : tWiredKDX3BusTestOn(tBoardFamily::kQuenta) { attachInSetUp_ = false; }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTestOn::SetUp());
        tStatus2 status;
        bus_ = familyBus<nQXVEXOP100::tDrevokQuentaBus>();
        subsystem_ = new (status) nQXVEXOP100::tQuentaAISubsystem(&catalog::quentaRow(), bus_, 512, 256, &wired_.ai(),
                                                                  &wired_.proxy(), &pll_, 0, status);
        wired_.attach(status);
        ASSERT_EQ(reportOf(status), kClean);
    }
    void TearDown() override {
        tStatus2 status;
        wired_.detach(status);
        delete subsystem_;
        tWiredKDX3BusTestOn::TearDown();
    }

    nQXVEXOP100::tDrevokQuentaBus* bus_ = nullptr;
    nQXKDX3R100::tPLLPrimitive pll_;
    nQXVEXOP100::tQuentaAISubsystem* subsystem_ = nullptr;
};

// A finite scan through the subsystem's timing controller and FIFO: the engine's terminal count
// comes through the board's interrupts and ends the FPGA's acquisition with a 1 written to 0x1B,
// once, at the terminal count and not before.
TEST_F(tQuentaEndToEnd, AFiniteScanEndsWithTheFpgasAcquisitionControlWrite) {
    constexpr std::uint32_t S = 10;
    nQXVEXOP100::tQuentaAITimingControllerPrimitive& timing = *subsystem_->timingController;
    tStatus2 status;
    nQXVEXOR100::tInputTimingControllerConfig settings;
    settings.alternateStartMode = 0;
    settings.scanMode = 2;
    settings.scanCount = S;
    settings.siFirstCount = kInterval;
    settings.siReloadCount = kInterval;
    timing.setSettings(settings, status);
    timing.commit(status);
    timing.arm(status);
    timing.start(status);
    ASSERT_EQ(reportOf(status), kClean);
    auto endWrites = [&] { return board_.fpga().writesAt(qxhw::tQuentaFpga::kAcquisitionControl); };
    const std::vector<std::uint8_t> before = endWrites();
    qxbench::advanceClock((S - 1) * kPeriod + kPeriod / 2);
    qxbench::deliverPendingInterrupts();
    EXPECT_EQ(endWrites(), before) << "no terminal count yet";
    qxbench::advanceClock(kPeriod);
    qxbench::deliverPendingInterrupts();
    EXPECT_FALSE(board_.board().aiTimer().running());
    EXPECT_EQ(timing.getSampleCount(status), S);
    std::vector<std::uint8_t> expected = before;
    expected.push_back(1);
    EXPECT_EQ(endWrites(), expected);
    timing.stop(status);
    timing.disarm(status);
    timing.uncommit(status);
    EXPECT_EQ(reportOf(status), kClean);
}

}  // namespace
}  // namespace qxtest
