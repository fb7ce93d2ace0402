// Analog output end to end on a bound virtual board, through the board's real interrupt path (out-timer
// sources, the chip's pushed group words, bridge interrupt, proxy, status-push resolver, the out-timer
// dispatcher and the handlers installed in its records): the AO block is programmed by the driver's
// own helper sequences over the bus's AO map, and the test stands where the primitives would; then the
// same board through the primitives the analog-output subsystem built, and through the supervisor
// of its single-point controller.
#include "support/catalogRecords.h"
#include "support/tAOHelperWaveform.h"
#include "support/tKDX3BusTest.h"
#include "support/tByteArrayEEPROM.h"
#include "support/tFakeContentMap.h"
#include "support/tFrameworkSide.h"
#include "support/tLoadedModuleTest.h"
#include "support/tPatternBlock.h"
#include "support/tReport.h"
#include "support/tSupervisorPools.h"

#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "qxkdx3/tKDX3PageList.h"
#include "source/qxkavp/eeprom/tEEPROM.h"
#include "source/qxkavp/kdx3/ao/tKDX3AOSubsystem.h"
#include "source/qxkavp/kdx3/ao/tKDX3AO_HWTSPControllerPrimitive.h"
#include "source/qxkavp/kdx3/output/iOutputFIFOPrimitive.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputHWTSPControllerPrimitive.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputTimingControllerPrimitive.h"
#include "source/qxkavp/kdx3/output/tOutputHardwareEventNotifier.h"
#include "source/qxkavr/kdx3/output/tOutputHWTSPControllerSupervisor.h"
#include "source/qxkavr/output/tOutputFIFOTransferPrimitive.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/bench/executionLevel.h>
#include <qx/hw/tVirtualKDX3Board.h>
#include <qx/kdx3r/iHardwareEventObserver.h>
#include <qx/kdx3r/tPLLPrimitive.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tKDX3AOSubsystem;
using qxhw::tOutputTimer;

constexpr std::uint32_t kInterval = 100;  // timebase ticks per update
constexpr std::uint64_t kPeriod = kInterval * tOutputTimer::kDefaultTickNanoseconds;

// Counts its calls, and those that did not come at deferred level.
class tCountingHandler : public nQXKDX3100::iPrimaryInterruptHandler, public nQXKDX3100::iSecondaryInterruptHandler {
public:
    void handleInterrupt() override {
        ++calls;
        if (qxbench::executionLevel() != qxbench::tExecutionLevel::kDeferred) ++notDeferred;
    }
    std::atomic<int> calls{0};
    std::atomic<int> notDeferred{0};
};

// A bound virtual board with its interrupt wiring attached; handlers on the AO dispatcher's records of
// the terminal count (10), the update (12) and the FIFO error (13), each source enabled.
class tAOEndToEnd : public tWiredKDX3BusTestOn<tLoadedModuleTest> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTestOn::SetUp());
        tStatus2 status;
        ao_ = bus_->getAOHelper(0, status);
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        tStatus2 status;
        for (std::uint32_t source : {10u, 12u, 13u}) record(source)->clearHandlers(nullptr, nullptr, &status);
        EXPECT_EQ(status.getCode(), 0);
        tWiredKDX3BusTestOn::TearDown();
    }
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher::tData* record(std::uint32_t source) {
        return wired_.ao().getInterruptData(source);
    }
    // Programs and starts the waveform (sample of position j at update n: 100 n + j); the handlers go
    // in after the helpers' reset, which disables every source.
    void run(tAOHelperWaveform waveform, std::uint32_t updates, tStatus2& status) {
        const auto positions = static_cast<std::uint32_t>(waveform.order.size());
        for (std::uint32_t i = 0; i < updates * positions; ++i)
            waveform.samples.push_back(sample(i / positions, i % positions));
        waveform.interval = kInterval;
        waveform.program(*ao_, *ao_->map->accessor, status);
        for (const auto& [source, handler] :
             {std::pair{10u, &terminalCount_}, std::pair{12u, &update_}, std::pair{13u, &fifoError_}}) {
            record(source)->installHandlers(handler, handler, &status);
            record(source)->getController()->enable(true, &status);
        }
    }
    static std::int16_t sample(std::uint32_t n, std::uint32_t j) { return static_cast<std::int16_t>(100 * n + j); }
    void updates(std::uint32_t n) {
        for (std::uint32_t i = 0; i < n; ++i) {
            qxbench::advanceClock(kPeriod);
            qxbench::deliverPendingInterrupts();
        }
    }
    std::uint32_t status1(tStatus2& status) {
        auto& reg = ao_->outTimer.timer->Status_1_Register;
        reg.refresh(&status);
        return reg.shadow;
    }

    nQXKDX3100::tKDX3AOHelper* ao_ = nullptr;
    tCountingHandler terminalCount_, update_, fifoError_;
};

// Three passes of four updates over a two-channel order: every sample reaches its DAC, in order and
// in full; each update reaches the update handler once, the terminal count reaches its handler once
// and stops the engine, and no handler runs inside the clock step that raised its source.
TEST_F(tAOEndToEnd, TheWaveformReachesTheDACsInOrderAndInFullAndItsSourcesTheirHandlers) {
    tStatus2 status;
    tAOHelperWaveform waveform;
    waveform.order = {2, 0};
    run(waveform, 12, status);
    ASSERT_EQ(status.getCode(), 0);
    qxbench::advanceClock(kPeriod);
    EXPECT_EQ(update_.calls.load(), 0) << "delivered when the bench pumps, not inside the step";
    EXPECT_EQ(qxbench::deliverPendingInterrupts(), 1u);
    EXPECT_EQ(update_.calls.load(), 2);  // primary and secondary
    updates(13);
    EXPECT_FALSE(board_.aoTimer().running());
    EXPECT_EQ(update_.calls.load(), 2 * 12);
    EXPECT_EQ(terminalCount_.calls.load(), 2);
    EXPECT_EQ(fifoError_.calls.load(), 0);
    EXPECT_EQ(record(12)->primaryCount.load(), 12u);
    for (const auto* handler : {&update_, &terminalCount_}) EXPECT_EQ(handler->notDeferred.load(), 0);
    std::vector<std::int16_t> dac2, dac0;
    for (std::uint32_t n = 0; n < 12; ++n) {
        dac2.push_back(sample(n, 0));
        dac0.push_back(sample(n, 1));
    }
    EXPECT_EQ(board_.aoChannels().history(2), dac2);
    EXPECT_EQ(board_.aoChannels().history(0), dac0);
    EXPECT_TRUE(board_.aoChannels().history(1).empty());
    EXPECT_EQ(board_.aoFifo().size(), 0u);
    EXPECT_EQ(status1(status) & tOutputTimer::kFIFOEmpty, tOutputTimer::kFIFOEmpty);
}

// A waveform shorter than the run underflows at the first update the FIFO cannot feed: the FIFO
// error reaches its handler, Status_1 shows bit 25 through the map, and the driver's FIFO clear
// (Reset 8) takes it back.
TEST_F(tAOEndToEnd, AnUnderflowReachesTheFifoErrorHandler) {
    tStatus2 status;
    tAOHelperWaveform waveform;
    waveform.order = {1};
    run(waveform, 2, status);
    ASSERT_EQ(status.getCode(), 0);
    updates(2);
    EXPECT_EQ(fifoError_.calls.load(), 0);
    EXPECT_EQ(status1(status) & tOutputTimer::kUnderflow25, 0u);
    updates(1);
    EXPECT_EQ(fifoError_.calls.load(), 2);
    EXPECT_EQ(status1(status) & tOutputTimer::kUnderflow25, tOutputTimer::kUnderflow25);
    EXPECT_EQ(board_.aoChannels().history(1), (std::vector<std::int16_t>{sample(0, 0), sample(1, 0)}));
    ao_->outTimer.timer->Reset_Register.writeRegister(8, &status);
    EXPECT_EQ(status1(status) & tOutputTimer::kUnderflow25, 0u);
    EXPECT_EQ(status.getCode(), 0);
}

constexpr std::uint32_t kDACs = 4;

class tRecordingObserver : public nQXKDX3R100::iHardwareEventObserver {
public:
    void notifyError(std::int32_t code) override { errors.push_back(code); }
    void notifyStatus(std::int32_t code) override { statuses.push_back(code); }
    std::vector<std::int32_t> errors, statuses;
};

// The same through the primitives: a bound virtual board with its interrupt wiring attached and the
// analog-output subsystem built over a calibration memory whose DAC words are 0; the test stands where
// the supervisors and the stream layer would.
class tAOSubsystemEndToEnd : public tWiredKDX3BusTestOn<tLoadedModuleTest> {
protected:
    tAOSubsystemEndToEnd() : memory_(std::vector<std::uint8_t>(64, 0)) {
        for (std::uint32_t i = 0; i < kDACs; ++i) contentMap_.calibrationItems[{10, 2, i, 0}] = {4 * i, 4};
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTestOn::SetUp());
        build(catalog::zenkRow());
    }
    void build(const nQXVEXORLP100::tDeviceCaps& caps) {
        ASSERT_NO_FATAL_FAILURE(loadWiredBoard());
        tStatus2 status;
        eeprom_ = new (status) nQXVEXOP100::tEEPROM(&contentMap_, &memory_, status);
        subsystem_ = new (status) tKDX3AOSubsystem(&caps, bus_, &wired_.ao(), eeprom_, &pll_, status);
        ASSERT_EQ(reportOf(status), kClean);
        board_.aoChannels().clearHistories();  // the calibration words the DACs took at construction
    }
    void TearDown() override {
        teardown();
        tWiredKDX3BusTestOn::TearDown();
    }
    void teardown() {
        delete subsystem_;
        subsystem_ = nullptr;
        delete eeprom_;
        eeprom_ = nullptr;
        releaseWiredBoard();
        statusPushTable_.reset();
    }

    nQXVEXOP100::iKDX3OutputTimingControllerPrimitive& timing() { return *subsystem_->getTimingController(); }
    nQXVEXOP100::iOutputFIFOPrimitive& fifo() { return *timing().getOutputFIFO(); }

    // A waveform of A, B, N updates over the channel order, committed and armed; the samples written
    // into the FIFO (sample n of position j: 100 n + j); then started.
    static nQXVEXOR100::tOutputTimingControllerConfig waveform(std::uint32_t a, std::uint32_t b, std::uint32_t n,
                                                               const std::vector<std::uint32_t>& order) {
        nQXVEXOR100::tOutputTimingControllerConfig s;
        s.updateInterval = kInterval;
        s.firstUpdateInterval = kInterval;
        s.updateCount = a;
        s.secondUpdateCount = b;
        s.bufferCount = n;
        for (std::uint32_t channel : order) s.channelOrder.append(channel);
        return s;
    }
    static std::int16_t sample(std::uint32_t n, std::uint32_t j) { return static_cast<std::int16_t>(100 * n + j); }
    void run(const nQXVEXOR100::tOutputTimingControllerConfig& settings, std::uint32_t samples, tStatus2& status) {
        timing().setSettings(settings, status);
        timing().commit(status);
        timing().arm(status);
        const std::uint32_t positions = static_cast<std::uint32_t>(settings.channelOrder.size());
        std::vector<std::int16_t> data;
        for (std::uint32_t i = 0; i < samples; ++i) data.push_back(sample(i / positions, i % positions));
        EXPECT_EQ(fifo().write(data.data(), static_cast<std::uint32_t>(2 * data.size()), status), 2 * data.size());
        timing().start(status);
    }
    void end(tStatus2& status) {
        timing().stop(status);
        timing().disarm(status);
        timing().uncommit(status);
    }
    void updates(std::uint32_t n) {
        for (std::uint32_t i = 0; i < n; ++i) {
            qxbench::advanceClock(kPeriod);
            qxbench::deliverPendingInterrupts();
        }
    }
    std::uint64_t count(tStatus2& status) { return *timing().getUpdateCount(status); }

    tFakeContentMap contentMap_;
    tByteArrayEEPROM memory_;
    nQXVEXOP100::tEEPROM* eeprom_ = nullptr;
    nQXKDX3R100::tPLLPrimitive pll_;
    tKDX3AOSubsystem* subsystem_ = nullptr;
    std::unique_ptr<nQXKDX3100::tKDX3PageList> statusPushTable_;  // outlives the bus's status-push manager
};

// Three passes of four updates over a two-channel order: every sample reaches its DAC, in order and
// in full; the buffer's terminal count stops the engine and the count stays at twelve.
TEST_F(tAOSubsystemEndToEnd, TheWaveformReachesTheDACsInOrderAndInFull) {
    tStatus2 status;
    run(waveform(4, 4, 3, {2, 0}), 24, status);
    ASSERT_EQ(reportOf(status), kClean);
    updates(14);
    EXPECT_FALSE(board_.aoTimer().running());
    std::vector<std::int16_t> dac2, dac0;
    for (std::uint32_t n = 0; n < 12; ++n) {
        dac2.push_back(sample(n, 0));
        dac0.push_back(sample(n, 1));
    }
    EXPECT_EQ(board_.aoChannels().history(2), dac2);
    EXPECT_EQ(board_.aoChannels().history(0), dac0);
    EXPECT_TRUE(board_.aoChannels().history(1).empty());
    EXPECT_EQ(board_.aoTimer().underflows(), 0u);
    EXPECT_EQ(count(status), 12u);
    end(status);
    EXPECT_EQ(count(status), 12u);
    EXPECT_EQ(reportOf(status), kClean);
}

// The update count read while the waveform runs, in the first pass, at and between the passes' ends
// and after the terminal count: always the updates made so far.
TEST_F(tAOSubsystemEndToEnd, TheUpdateCountIsExactMidPassAndBetweenPasses) {
    tStatus2 status;
    run(waveform(3, 5, 3, {1}), 13, status);
    ASSERT_EQ(reportOf(status), kClean);
    std::uint32_t made = 0;
    for (std::uint32_t step : {1u, 1u, 1u, 2u, 3u, 1u, 2u, 2u}) {
        updates(step);
        made += step;
        SCOPED_TRACE(made);
        EXPECT_EQ(board_.aoTimer().updates(), made);
        EXPECT_EQ(count(status), made);
    }
    EXPECT_FALSE(board_.aoTimer().running());
    end(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// An update from the empty FIFO reaches the observer with the code its status bits give (bit 25:
// the block's -200018; bit 26: -200621), and stops the controller on bus kinds 7 and 8 only.
TEST_F(tAOSubsystemEndToEnd, AnUnderflowReachesTheObserverAndStopsTheControllerOnBusKinds7And8) {
    // The Zenk row on a bus of kind 4.
    static const nQXVEXORLP100::tBusCaps kBus4 = catalog::busOfKind(4);
    static const nQXVEXORLP100::tDeviceCaps kBus4Row = [] {
        nQXVEXORLP100::tDeviceCaps row = catalog::zenkRow();
        row.bus = &kBus4;
        return row;
    }();
    struct tCase {
        const nQXVEXORLP100::tDeviceCaps* caps;
        std::uint32_t bit;
        std::int32_t code;
        bool stops;
    };
    const tCase cases[] = {{&catalog::zenkRow(), 25, -200018, true},
                           {&catalog::zenkRow(), 26, -200621, true},
                           {&catalog::quentaRow(), 25, -200018, true},
                           {&kBus4Row, 25, -200018, false}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "bus kind " << c.caps->busKind() << ", bit " << c.bit);
        teardown();
        build(*c.caps);
        board_.aoTimer().setUnderflowBit(c.bit);
        tStatus2 status;
        tRecordingObserver observer;
        nQXVEXOP100::tOutputHardwareEventNotifier* notifier = subsystem_->getHardwareEventNotifier();
        auto settings = waveform(10, 10, 1, {0});
        settings.mode2Bit21 = 1;  // FIFO-error events wanted
        run(settings, 2, status);
        notifier->addObserver(&observer, status);
        ASSERT_EQ(reportOf(status), kClean);
        updates(3);
        EXPECT_EQ(observer.errors, (std::vector<std::int32_t>{c.code}));
        EXPECT_EQ(board_.aoTimer().running(), !c.stops);
        notifier->removeObserver(status);
        end(status);
        EXPECT_EQ(reportOf(status), kClean);
    }
}

// Hardware-timed single point through the subsystem's controller, the FIFO out of use: each wait
// returns at the next update and each write puts one value per channel of its order into the DACs;
// the pushed word's late (4) and missed (8) bits give their codes only after more reads than the
// settings' late-check start.
TEST_F(tAOSubsystemEndToEnd, SinglePointWritesReachTheDACsAndLateCodesComeOnlyPastTheThreshold) {
    constexpr std::uint32_t kThreshold = 3;
    struct tCase {
        std::uint32_t pushedWord;
        std::int32_t code;
    };
    for (const tCase c : {tCase{0x4, -200748}, tCase{0x8, -209801}, tCase{0, 0}}) {
        SCOPED_TRACE(c.pushedWord);
        teardown();
        build(catalog::zenkRow());
        tStatus2 status;
        nQXKDX3100::tStatusPushMemoryManager& statusPush = *bus_->getStatusPushManager(0, status);
        statusPushTable_ = std::make_unique<nQXKDX3100::tKDX3PageList>();
        statusPushTable_->allocate(statusPush.getTotalBytes(), false, status, 0);
        statusPush.attach(statusPushTable_.get(), status);
        board_.bar().poke32(qxhw::tVirtualKDX3Board::kKDX3Offset, c.pushedWord);  // the word each update pushes

        auto& hwtsp = *subsystem_->getHWTSPController();
        nQXVEXOR100::tOutputHWTSPControllerConfig config;
        config.updateWaitMode = 2;
        config.lateCheckStart = kThreshold;
        config.channelOrder.append(3);
        config.channelOrder.append(1);
        hwtsp.setSettings(config, status);
        auto settings = waveform(0, 0, 0, {});
        settings.updateInterval = 10 * kInterval;
        settings.fifoStartMode = 0;
        timing().setSettings(settings, status);
        timing().commit(status);
        timing().arm(status);
        hwtsp.commit(status);
        hwtsp.start(status);
        timing().start(status);
        ASSERT_EQ(reportOf(status), kClean);
        std::vector<std::int16_t> dac3, dac1;
        for (std::uint32_t n = 0; n <= kThreshold; ++n) {
            SCOPED_TRACE(n);
            tStatus2 step;
            hwtsp.waitForNextSampleClock(step);
            const std::int16_t values[2] = {sample(n, 0), sample(n, 1)};
            EXPECT_EQ(hwtsp.write(1, 0, values, nullptr, step), 1u);
            dac3.push_back(values[0]);
            dac1.push_back(values[1]);
            EXPECT_EQ(step.getCode(), n < kThreshold ? 0 : c.code);
        }
        EXPECT_EQ(board_.aoChannels().history(3), dac3);
        EXPECT_EQ(board_.aoChannels().history(1), dac1);
        EXPECT_TRUE(board_.aoChannels().history(0).empty());
        tStatus2 closing;
        hwtsp.stop(closing);
        hwtsp.uncommit(closing);
        end(closing);
        EXPECT_EQ(reportOf(closing), kClean);
    }
}

// The single-point output task through its supervisor over the subsystem's controller: stopped
// (70 -> 50: arm takes no part) with its timing controller and started again, each 401 ends at the
// next update with no code and each update's value reaches the DAC, as after the first start; each
// stop raises the is-done event.
TEST_F(tAOSubsystemEndToEnd, ASinglePointTaskStartedAgainAfterAStopUpdatesAsAfterItsFirstStart) {
    tStatus2 status;
    nQXKDX3100::tStatusPushMemoryManager& statusPush = *bus_->getStatusPushManager(0, status);
    statusPushTable_ = std::make_unique<nQXKDX3100::tKDX3PageList>();
    statusPushTable_->allocate(statusPush.getTotalBytes(), false, status, 0);
    statusPush.attach(statusPushTable_.get(), status);
    nQXVEXOR100::tSingularResourcePool<nQXVEXOP100::tKDX3OutputHWTSPControllerPrimitive*> pool(
        subsystem_->getHWTSPController());
    tSupervisorPools pools;  // unregisters the pool before it goes
    pools.add("OutputHWTSPControllerPrimitive", 0, &pool);
    nQXVEXOR100::tOutputHWTSPControllerSettings settings;
    settings.params.identifier = pools.identifier("OutputHWTSPControllerPrimitive", 0);
    settings.config.updateWaitMode = 2;
    settings.config.channelOrder.append(3);
    tCheckingSink sink;
    tRecordingOwner owner(&sink);
    tSupervisorMap map;
    nQXVEXOR100::tOutputHWTSPControllerSupervisor supervisor;
    bringToLinkedResources(supervisor, &settings, &owner, map, status);
    auto timingSettings = waveform(0, 0, 0, {});
    timingSettings.updateInterval = 10 * kInterval;
    timingSettings.fifoStartMode = 0;
    timing().setSettings(timingSettings, status);
    timing().commit(status);
    timing().arm(status);
    supervisor.control(1, nullptr, nullptr, status);
    supervisor.control(2, nullptr, nullptr, status);
    timing().start(status);
    ASSERT_EQ(reportOf(status), kClean);
    nQXBOFT100::iOutputStream* const stream = supervisor.getStreamPrimitive(status);
    std::vector<std::int16_t> written;
    const auto fiveUpdates = [&] {
        for (std::uint32_t n = 0; n < 5; ++n) {
            SCOPED_TRACE(n);
            tPatternBlock timeout = tPatternBlock::ofU32(5);
            tStatus2 step;
            supervisor.control(nQXVEXOR100::tOutputHWTSPControllerSupervisor::kSetTimeoutAndWait, &timeout, nullptr,
                               step);
            const std::int16_t value = sample(static_cast<std::uint32_t>(written.size()), 0);
            EXPECT_EQ(stream->write(1, 0, &value, nullptr, step), 1u);
            EXPECT_EQ(reportOf(step), kClean);
            written.push_back(value);
        }
        EXPECT_EQ(board_.aoChannels().history(3), written);
    };
    fiveUpdates();
    sink.clearCalls();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        supervisor.control(3, nullptr, nullptr, status);
        timing().stop(status);
        EXPECT_EQ(supervisor.getTracker().peekState(), 50u);
        EXPECT_EQ(sink.calls(), std::vector<std::string>{"event isDone"});
        sink.clearCalls();
        supervisor.control(2, nullptr, nullptr, status);
        timing().start(status);
        ASSERT_EQ(reportOf(status), kClean);
        EXPECT_EQ(supervisor.getTracker().peekState(), 70u);
        fiveUpdates();
    }
    supervisor.control(3, nullptr, nullptr, status);
    supervisor.control(4, nullptr, nullptr, status);
    end(status);
    supervisor.unlinkResources(status);
    supervisor.unreserve(status);
    supervisor.unlink(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// The output FIFO transfer over the subsystem's timing controller and a FIFO of two updates, with
// updates slow beside the write's loop: the write waits while the FIFO is full, the engine takes one
// update out per update clock, and every update reaches its DACs whole, in order, with no underflow.
TEST_F(tAOSubsystemEndToEnd, TheFIFOTransferFeedsOneUpdatePerUpdateClock) {
    constexpr std::uint32_t kUpdates = 12;
    board_.aoFifo().setDepth(4);
    tStatus2 status;
    auto settings = waveform(kUpdates, kUpdates, 1, {2, 0});
    settings.updateInterval = 100 * kInterval;
    settings.firstUpdateInterval = 100 * kInterval;
    timing().setSettings(settings, status);
    timing().commit(status);
    timing().arm(status);
    nQXVEXOR100::tOutputFIFOTransferConfig config;
    config.writeSize = 2;
    config.sampleSize = 4;  // one update: a sample for each of the two channels
    config.finite = 1;
    config.sampleCount = kUpdates;
    nQXVEXOR100::tOutputFIFOTransferPrimitive transfer;
    transfer.setSettings(config, status);
    transfer.setTimingController(&timing(), status);
    transfer.commit(status);
    transfer.start(status);
    std::vector<std::int16_t> data;
    for (std::uint32_t n = 0; n < kUpdates; ++n)
        for (std::uint32_t j = 0; j < 2; ++j) data.push_back(sample(n, j));
    // Two updates fill the FIFO before the engine starts; the rest wait for room.
    EXPECT_EQ(transfer.write(2, 5, data.data(), nullptr, status), 2u);
    ASSERT_EQ(reportOf(status), kClean);
    timing().start(status);
    EXPECT_EQ(transfer.write(kUpdates - 2, 1000, data.data() + 4, nullptr, status), kUpdates - 2);
    ASSERT_EQ(reportOf(status), kClean);
    // Written as the FIFO drained: at most its two updates are still to go.
    EXPECT_GE(count(status), kUpdates - 2);
    EXPECT_EQ(board_.aoChannels().history(2).size(), count(status));
    for (int n = 0; n < 3; ++n) {
        qxbench::advanceClock(100 * kPeriod);
        qxbench::deliverPendingInterrupts();
    }
    std::vector<std::int16_t> dac2, dac0;
    for (std::uint32_t n = 0; n < kUpdates; ++n) {
        dac2.push_back(sample(n, 0));
        dac0.push_back(sample(n, 1));
    }
    EXPECT_EQ(board_.aoChannels().history(2), dac2);
    EXPECT_EQ(board_.aoChannels().history(0), dac0);
    EXPECT_EQ(board_.aoTimer().underflows(), 0u);
    end(status);
    EXPECT_EQ(reportOf(status), kClean);
}

}  // namespace
}  // namespace qxtest
