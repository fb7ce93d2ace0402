// The input single-point supervisor over the real controller of a bound virtual Zenk board: what a
// failed reserve gives back, the user mappings of the status-push memory and of the sample ring, the
// waits for the next sample clock with their time-out and cancel, a task started again after a stop,
// how reads end short and a stop that ends one, and the pages a mapping keeps past unreserve.
#include "source/qxkavr/kdx3/input/tInputHWTSPControllerSupervisor.h"

#include "support/awaitBlockedWaiters.h"
#include "support/catalogRecords.h"
#include "support/frontEndChannels.h"
#include "support/incomingErrorCalls.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tDeviceMemory.h"
#include "support/tKDX3BusTest.h"
#include "support/tFrameworkSide.h"
#include "support/tLoadedModuleTest.h"
#include "support/tPatternBlock.h"
#include "support/tReport.h"

#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "qxquarl/status/statusCodes.h"
#include "source/qxkavp/kdx3/ai/tKDX3AISubsystem.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/bench/executionLevel.h>
#include <qx/bench/kernelLayer.h>
#include <qx/bench/processes.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using tSupervisor = nQXVEXOR100::tInputHWTSPControllerSupervisor;
using tPrimitive = nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive;
using tMappings = std::vector<qxbench::tUserMapping>;
namespace nCode = nQXQuarl000::nStatusCode;

constexpr const char* kSource = "qxkavr/kdx3/input/tInputHWTSPControllerSupervisor";
constexpr std::uint32_t kChannels = 3;
constexpr std::uint32_t kInterval = 100;  // timebase ticks per sample clock
constexpr std::uint64_t kPeriod = kInterval * qxhw::tInputTimer::kDefaultTickNanoseconds;

nQXVUX100::tGUID device() {
    std::uint8_t bytes[16] = {0x5E, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    return nQXVUX100::tGUID(bytes);
}

class tInputHWTSPSupervisorTest : public tWiredKDX3BusTestOn<tLoadedModuleTest>,
                                  public testing::WithParamInterface<tDeviceMemory> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTestOn::SetUp());
        tStatus2 status;
        if (GetParam() == tDeviceMemory::kBounced) {
            // A 32-bit board whose pages lie above 4 GB: the ring is bounced, seen only after a sync.
            bus_->getDMAConfiguration().setAddressingMode(
                nQXVEXOR100::nQXADUB000::tDMAConfiguration::kAddressing32Bit);
            qxbench::setAddressableMemOver4G(true);
            qxbench::setPagesAbove4G(true);
        }
        subsystem_ = new (status)
            nQXVEXOP100::tKDX3AISubsystem(&catalog::zenkRow(), bus_, 512, 256, &wired_.ai(), &pll_, status);
        ASSERT_EQ(reportOf(status), kClean);
        statusPush_ = bus_->getStatusPushManager(0, status);
        table_ = std::make_unique<nQXKDX3100::tKDX3PageList>();
        table_->allocate(statusPush_->getTotalBytes(), false, status, 0);
        statusPush_->attach(table_.get(), status);
        board_.aiStreamCircuit().setScan(kChannels, 0, 0);
        // The front end keeps its channels from here on.
        subsystem_->frontEnd->setConfiguration(listOf({{1, 257}, {4, 257}, {6, 257}}), status);
        pool_.emplace(subsystem_->hwtspController);
        manager_.emplace();
        std::int32_t code = 0;
        identifier_.emplace(device(), "InputHWTSPControllerPrimitive", 0, code);
        manager_->registerResource(*identifier_, &*pool_, status);
        settings_.emplace(defaultSettings());
        ASSERT_EQ(reportOf(status), kClean);
        // The first reservation of the process makes what the framework side keeps for later ones.
        reserve(status);
        supervisor_->unreserve(status);
        supervisor_.reset();
        ASSERT_EQ(reportOf(status), kClean);
        live_ = qxbench::liveAllocations();
    }
    nQXVEXOR100::tInputHWTSPControllerSettings defaultSettings() const {
        nQXVEXOR100::tInputHWTSPControllerSettings settings;
        settings.params.identifier = *identifier_;
        settings.config.samplesPerPoint = kChannels;
        settings.config.sampleSize = 4;
        settings.config.sampleWaitMode = 2;
        settings.config.dmaWaitMode = 2;
        return settings;
    }
    void TearDown() override {
        supervisor_.reset();
        tStatus2 status;
        manager_->unregisterResource(nQXVEN100::tGUIDIdentifier(device()), status, 0);
        manager_.reset();
        identifier_.reset();
        pool_.reset();
        settings_.reset();
        delete subsystem_;
        releaseWiredBoard();
        table_.reset();
        qxbench::setCurrentProcessId(qxbench::kDefaultProcessId);
        tWiredKDX3BusTestOn::TearDown();
    }

    // A supervisor initialized with the settings, linked and reserved.
    void reserve(tStatus2& status) {
        supervisor_.emplace();
        supervisor_->initialize(&*settings_, &owner_, status);
        supervisor_->link(map_, status);
        supervisor_->reserve(status);
    }
    // Resources linked, the single-point controller committed and started with the scan it follows.
    void run(tStatus2& status, std::uint32_t interval = kInterval) {
        supervisor_->linkResources(status);
        auto& frontEnd = *subsystem_->frontEnd;
        auto& timing = *subsystem_->timingController;
        frontEnd.commit(status, 1);
        nQXVEXOR100::tInputTimingControllerConfig scan;
        scan.alternateStartMode = 0;
        scan.scanMode = 1;
        scan.scanCount = 1000;
        scan.siFirstCount = interval;
        scan.siReloadCount = interval;
        timing.setSettings(scan, status);
        timing.commit(status);
        supervisor_->control(1, nullptr, nullptr, status);
        frontEnd.arm(status);
        timing.arm(status);
        supervisor_->control(2, nullptr, nullptr, status);
    }
    void startClock(tStatus2& status) { subsystem_->timingController->start(status); }
    void end(tStatus2& status) {
        auto& frontEnd = *subsystem_->frontEnd;
        auto& timing = *subsystem_->timingController;
        supervisor_->control(3, nullptr, nullptr, status);
        timing.stop(status);
        timing.disarm(status);
        frontEnd.disarm(status);
        supervisor_->control(4, nullptr, nullptr, status);
        timing.uncommit(status);
        frontEnd.uncommit(status);
        supervisor_->unlinkResources(status);
    }
    // What every failed reserve must leave: no stream circuit, ring buffer or reservation, and the
    // sink's users balanced.
    void expectNothingHeld() {
        const nQXKDX3100::tDrevokInputHWTSPController& controller = *subsystem_->hwtspController->getController();
        EXPECT_EQ(controller.ringBytes, 0u);
        EXPECT_EQ(controller.ring, nullptr);
        if (supervisor_) {
            EXPECT_EQ(supervisor_->getPrimitive(), nullptr);
            EXPECT_EQ(supervisor_->getSampleBuffer().getSize(), 0u);
        }
        tStatus2 status;
        EXPECT_FALSE(pool_->isPartiallyReserved(status));
        EXPECT_EQ(sink_.users(), 0u);
        EXPECT_EQ(qxbench::userMappings(), tMappings{});
    }

    nQXKDX3R100::tPLLPrimitive pll_;
    nQXVEXOP100::tKDX3AISubsystem* subsystem_ = nullptr;
    nQXKDX3100::tStatusPushMemoryManager* statusPush_ = nullptr;
    std::unique_ptr<nQXKDX3100::tKDX3PageList> table_;  // outlives the bus's status-push manager
    std::optional<nQXVEXOR100::tSingularResourcePool<tPrimitive*>> pool_;
    std::optional<tRecordingResourceManager> manager_;
    std::optional<nQXVEN100::tGeneralIdentifier> identifier_;
    std::optional<nQXVEXOR100::tInputHWTSPControllerSettings> settings_;
    tCheckingSink sink_;
    tRecordingOwner owner_{&sink_};
    tSupervisorMap map_;
    std::optional<tSupervisor> supervisor_;
    std::int64_t live_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Memory, tInputHWTSPSupervisorTest,
                         testing::Values(tDeviceMemory::kDirect, tDeviceMemory::kBounced), deviceMemoryName);

// The constructor, which has no status, makes a lock for each of the two mappings: each that could not
// be made fails initialize with the handle's code and leaves the state at 0, nothing is taken, and
// deleting the supervisor leaves nothing.
TEST_P(tInputHWTSPSupervisorTest, ALockTheConstructorCouldNotMakeFailsInitialize) {
    tAllocationFaultWalk walk;
    for (; walk.next();) {
        SCOPED_TRACE(walk.step());
        supervisor_.emplace();
        if (!walk.struck()) break;
        {
            tStatus2 status;
            supervisor_->initialize(&*settings_, &owner_, status);
            expectReport(status, nCode::kALResourceFailure, "qxkdx3/tKDX3UserMemoryHandle", 45);
            EXPECT_EQ(supervisor_->getTracker().peekState(), 0u);
            supervisor_->link(map_, status);
            supervisor_->reserve(status);
        }
        expectNothingHeld();
        supervisor_.reset();
        EXPECT_EQ(qxbench::liveAllocations(), live_);
    }
    EXPECT_EQ(walk.failures(), 2u) << "one lock per mapping";
    tStatus2 status;
    supervisor_->initialize(&*settings_, &owner_, status);
    EXPECT_EQ(reportOf(status), kClean);
}

// Every allocation of initialize failed in turn is reported as -50352: a settings copy whose
// identifier could not be stored would otherwise go on to reserve by a cut identifier.
TEST_P(tInputHWTSPSupervisorTest, EveryFailedAllocationOfInitializeIsReported) {
    tAllocationFaultWalk walk;
    for (std::optional<tSupervisor> supervisor(std::in_place); walk.next(); supervisor.emplace()) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        supervisor->initialize(&*settings_, &owner_, status);
        if (!walk.struck()) {
            EXPECT_EQ(reportOf(status), kClean);
            break;
        }
        EXPECT_EQ(reportOf(status), (tReport{-50352, "", 0}));
        EXPECT_EQ(supervisor->getTracker().peekState(), 0u);
    }
    EXPECT_GE(walk.failures(), 1u);
}

// Each step of reserve that fails gives back what the steps before it took; a reserve after it
// takes everything again and runs.
TEST_P(tInputHWTSPSupervisorTest, AReserveFailingAtEachStepLeavesNothingHeld) {
    struct tCase {
        const char* step;
        void (*spoil)(nQXVEXOR100::tInputHWTSPControllerSettings&);
        std::int32_t code;
    };
    const tCase cases[] = {
        {"reservation", [](auto& s) { s.params.identifier.setNumber(7); }, 0},
        {"settings", [](auto& s) { s.config.sampleWaitMode = 4; }, nCode::kActionNotSupported},
        // A record beyond 32 bits: the ring cannot be laid out.
        {"stream",
         [](auto& s) {
             s.config.rawSampleSize = 0xFFFFFFFE;
             s.config.samplesPerPoint = 1;
         },
         nCode::kInvalidArgument},
        // A ring of 4 GB: no pages for it.
        {"buffer",
         [](auto& s) {
             s.config.rawSampleSize = 0xFFFFFFF0;
             s.config.samplesPerPoint = 1;
         },
         nCode::kALResourceFailure},
    };
    for (const std::uint32_t suppression : {0u, 1u}) {
        for (const tCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.step << ", wait suppression " << suppression);
            settings_.emplace(defaultSettings());
            settings_->params.noDoneNotification = suppression;
            c.spoil(*settings_);
            {
                tStatus2 status;  // its report's description is an allocation of its own
                reserve(status);
                EXPECT_TRUE(status.isFatal());
                if (c.code != 0) {
                    EXPECT_EQ(status.getCode(), c.code);
                }
            }
            EXPECT_EQ(supervisor_->getTracker().peekState(), 20u);
            expectNothingHeld();
            supervisor_.reset();
            EXPECT_EQ(qxbench::userMappings(), tMappings{});
            EXPECT_EQ(qxbench::liveAllocations(), live_);
        }
    }
    settings_.emplace(defaultSettings());
    tStatus2 status;
    reserve(status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(sink_.users(), 1u);
    EXPECT_NE(supervisor_->getSampleBuffer().getSize(), 0u);
    supervisor_->unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    expectNothingHeld();
}

// A second reserve that the manager refuses (the pool is held already) keeps what the first one
// took: the controller, its ring and the sink user stay for the unreserve that gives them back.
TEST_P(tInputHWTSPSupervisorTest, ARefusedSecondReserveKeepsWhatTheFirstTookForUnreserve) {
    tStatus2 status;
    reserve(status);
    ASSERT_EQ(reportOf(status), kClean);
    tPrimitive* const held = supervisor_->getPrimitive();
    ASSERT_NE(held, nullptr);
    const auto ring = supervisor_->getSampleBuffer().getSize();
    ASSERT_NE(ring, 0u);
    {
        tStatus2 again;
        supervisor_->reserve(again);
        EXPECT_EQ(again.getCode(), nCode::kResourceReserved);
    }
    EXPECT_EQ(supervisor_->getPrimitive(), held);
    EXPECT_EQ(supervisor_->getSampleBuffer().getSize(), ring);
    EXPECT_NE(subsystem_->hwtspController->getController()->ring, nullptr);
    EXPECT_EQ(sink_.users(), 1u);
    tStatus2 query;
    EXPECT_TRUE(pool_->isPartiallyReserved(query));
    supervisor_->unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    expectNothingHeld();
}

// 'inpv' writes the status-push address, its size, the group's offset, the ring's address and its
// size; sent again it maps anew; from another process it is refused and writes nothing.
TEST_P(tInputHWTSPSupervisorTest, TheMapCommandWritesItsFiveValuesInOrderAndOnlyForTheProcessHoldingIt) {
    tStatus2 status;
    reserve(status);
    ASSERT_EQ(reportOf(status), kClean);
    const std::uint32_t group = statusPush_->getGroupByteOffset(0, status);
    const std::uint64_t ringBytes = supervisor_->getSampleBuffer().getSize();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        tPatternBlock out(28);
        supervisor_->control(tSupervisor::kMapToUser, nullptr, &out, status);
        ASSERT_EQ(reportOf(status), kClean);
        const auto* pushed = reinterpret_cast<const void*>(out.u64(0));
        const auto* ring = reinterpret_cast<const void*>(out.u64(16));
        EXPECT_EQ(qxbench::userMappings(), (tMappings{{1, pushed, table_->getSize()}, {1, ring, ringBytes}}));
        EXPECT_EQ(out.u32(8), table_->getSize());
        EXPECT_EQ(out.u32(12), group);
        EXPECT_EQ(out.u32(24), ringBytes);
    }
    const tMappings held = qxbench::userMappings();
    qxbench::setCurrentProcessId(2);
    tPatternBlock other(28);
    tStatus2 refused;
    supervisor_->control(tSupervisor::kMapToUser, nullptr, &other, refused);
    expectReport(refused, nCode::kInvalidArgument, kSource, 309);
    EXPECT_TRUE(other.untouched());
    // Releasing from there leaves the mappings in place, without a report.
    supervisor_->control(tSupervisor::kUnmapFromUser, nullptr, nullptr, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(qxbench::userMappings(), held);
    qxbench::setCurrentProcessId(qxbench::kDefaultProcessId);
    supervisor_->control(tSupervisor::kUnmapFromUser, nullptr, nullptr, status);
    EXPECT_EQ(qxbench::userMappings(), tMappings{});
    supervisor_->unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// 401 with 5 ms and no sample clock: the wait ends with -200474 once 5 ms have passed on the hand
// clock; a wait without limit ends when another thread cancels, and a read then reports -88709.
TEST_P(tInputHWTSPSupervisorTest, AWaitEndsAtItsTimeOutOrWhenCancelled) {
    tStatus2 status;
    reserve(status);
    run(status);
    ASSERT_EQ(reportOf(status), kClean);
    const std::uint64_t before = qxbench::clockNanoseconds();
    tPatternBlock five = tPatternBlock::ofU32(5);
    tStatus2 timedOut;
    supervisor_->control(tSupervisor::kSetTimeoutAndWait, &five, nullptr, timedOut);
    EXPECT_EQ(timedOut.getCode(), nCode::kWaitTimedOut);
    const std::uint64_t waited = qxbench::clockNanoseconds() - before;
    EXPECT_GE(waited, 5'000'000u);
    EXPECT_LT(waited, 6'000'000u);

    end(status);
    settings_->config.sampleWaitMode = 0;  // sleeps on its event, so that the waiter is seen blocked
    supervisor_->setSettings(&*settings_, status);
    // 401 without limit, then 400 with the limit it left: each ends only when cancelled.
    for (const std::uint32_t code : {tSupervisor::kSetTimeoutAndWait, tSupervisor::kWaitForNextSample}) {
        SCOPED_TRACE(code);
        run(status);
        ASSERT_EQ(reportOf(status), kClean);
        tPatternBlock unlimited = tPatternBlock::ofU32(0xFFFFFFFF);
        tStatus2 waitStatus;
        std::atomic<bool> ended{false};
        std::thread waiter([&] {
            supervisor_->control(code, &unlimited, nullptr, waitStatus);
            ended = true;
        });
        EXPECT_TRUE(awaitBlockedSyncEventWaiters(1)) << "the wait never slept on its event";
        qxbench::advanceClock(1'000'000'000);
        EXPECT_FALSE(ended);
        supervisor_->cancel(status);
        waiter.join();
        EXPECT_FALSE(waitStatus.isFatal());
        std::uint32_t point[kChannels] = {};
        tStatus2 read;
        EXPECT_EQ(supervisor_->getStreamPrimitive(status)->read(1, 0xFFFFFFFF, point, nullptr, nullptr, read), 0u);
        expectReport(read, nCode::kReadCancelled, "source/qxkavp/kdx3/input/tKDX3InputHWTSPControllerPrimitive", 475);
        end(status);
    }
    supervisor_->unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
}


// 401 without an in block is refused with -50004 before it reads a time-out: no wait, the hand clock
// stays where it was.
TEST_P(tInputHWTSPSupervisorTest, ATimeOutWaitWithoutItsBlockIsRefusedWithoutWaiting) {
    tStatus2 status;
    reserve(status);
    run(status);
    ASSERT_EQ(reportOf(status), kClean);
    const std::uint64_t before = qxbench::clockNanoseconds();
    tStatus2 refused;
    supervisor_->control(tSupervisor::kSetTimeoutAndWait, nullptr, nullptr, refused);
    expectReport(refused, -50004, "qxkavr/tParameterBlockValidateHelper", 30);
    EXPECT_EQ(qxbench::clockNanoseconds(), before);
    end(status);
    supervisor_->unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
}
// A task stopped (the controller 70 -> 50, its timing controller stopped too) and started again
// delivers its points exactly as after its first start: each 401 ends at the next sample clock with
// no code, each read takes that clock's point, and the points are the first run's, the engine
// counting its samples from 0 again. Each stop raises the is-done event.
TEST_P(tInputHWTSPSupervisorTest, AStoppedTaskStartedAgainDeliversItsPointsAsAfterItsFirstStart) {
    tStatus2 status;
    reserve(status);
    run(status);
    startClock(status);
    ASSERT_EQ(reportOf(status), kClean);
    nQXBOFT100::iInputStream* const stream = supervisor_->getStreamPrimitive(status);
    const auto fivePoints = [&] {
        std::vector<std::uint32_t> points;
        for (int n = 0; n < 5; ++n) {
            SCOPED_TRACE(n);
            tPatternBlock timeout = tPatternBlock::ofU32(5);
            tStatus2 step;
            supervisor_->control(tSupervisor::kSetTimeoutAndWait, &timeout, nullptr, step);
            std::uint32_t point[kChannels] = {};
            EXPECT_EQ(stream->read(1, 5, point, nullptr, nullptr, step), 1u);
            EXPECT_EQ(reportOf(step), kClean);
            points.insert(points.end(), point, point + kChannels);
        }
        return points;
    };
    const std::vector<std::uint32_t> first = fivePoints();
    sink_.clearCalls();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        supervisor_->control(3, nullptr, nullptr, status);
        subsystem_->timingController->stop(status);
        EXPECT_EQ(supervisor_->getTracker().peekState(), 50u);
        EXPECT_EQ(sink_.calls(), std::vector<std::string>{"event isDone"});
        sink_.clearCalls();
        supervisor_->control(2, nullptr, nullptr, status);
        startClock(status);
        ASSERT_EQ(reportOf(status), kClean);
        EXPECT_EQ(supervisor_->getTracker().peekState(), 70u);
        EXPECT_EQ(fivePoints(), first);
    }
    end(status);
    supervisor_->unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// How a read on the board ends short: at its time-out, with the points so far (a sample clock every
// millisecond, a read of five that may take 2 ms of them: the clocks at 1 and 2 ms and the one its
// last look saw); cancelled, with -88709; and after the data FIFO's overflow reached the timing
// controller's notifier, which stops the engine and hands the controller -200361, with -200714.
TEST_P(tInputHWTSPSupervisorTest, AReadOnTheBoardEndsWithTheCodeOfWhatEndedIt) {
    struct tCase {
        const char* name;
        std::uint32_t interval;  // timebase ticks per sample clock
        std::function<void()> before;
        std::uint32_t points;
        std::int32_t code;
        std::uint32_t line;
    };
    const tCase cases[] = {
        {"time-out", 100000, [] {}, 3, nCode::kWaitTimedOut, 480},
        {"cancelled", kInterval,
         [&] {
             tStatus2 s;
             supervisor_->cancel(s);
         },
         0, nCode::kReadCancelled, 475},
        {"FIFO overflow", kInterval,
         [&] {
             qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
             subsystem_->notifier->overflowFace()->handleSecondary();
         },
         0, nCode::kSinglePointDataLost, 470},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        reserve(status);
        run(status, c.interval);
        startClock(status);
        ASSERT_EQ(reportOf(status), kClean);
        c.before();
        std::uint32_t points[5 * kChannels] = {};
        tStatus2 read;
        EXPECT_EQ(supervisor_->getStreamPrimitive(status)->read(5, 2, points, nullptr, nullptr, read), c.points);
        expectReport(read, c.code, "source/qxkavp/kdx3/input/tKDX3InputHWTSPControllerPrimitive", c.line);
        end(status);
        supervisor_->unreserve(status);
        EXPECT_EQ(reportOf(status), kClean);
    }
}

// A stop while another thread's read waits for a sample (sleeping on the controller's event, no
// sample clock) ends that read short: no point, -50150; the stop reports nothing and raises the
// is-done event, and the read took its first-read time, which no point moved on.
TEST_P(tInputHWTSPSupervisorTest, AStopDuringAReadEndsItShortAndRaisesTheIsDoneEvent) {
    settings_->config.sampleWaitMode = 0;
    tStatus2 status;
    reserve(status);
    run(status);
    ASSERT_EQ(reportOf(status), kClean);
    auto* const primitive = static_cast<tPrimitive*>(supervisor_->getStreamPrimitive(status));
    sink_.clearCalls();
    const tDUBTime128 before = tDUBSysInfo::getTime(nullptr);
    tStatus2 read;
    std::uint32_t points = 1;
    std::thread reader([&] {
        std::uint32_t point[kChannels] = {};
        points = primitive->read(1, 0xFFFFFFFF, point, nullptr, nullptr, read);
    });
    EXPECT_TRUE(awaitBlockedSyncWaiters(1));  // asleep on the controller's sample event
    tStatus2 stop;
    supervisor_->control(3, nullptr, nullptr, stop);
    reader.join();
    EXPECT_EQ(reportOf(stop), kClean);
    EXPECT_EQ(sink_.calls(), std::vector<std::string>{"event isDone"});
    EXPECT_EQ(points, 0u);
    expectReport(read, nCode::kInvalidArgument, "source/qxkavp/kdx3/input/tKDX3InputHWTSPControllerPrimitive", 484);
    const tDUBTime128 stamped = primitive->getPointTime();
    EXPECT_TRUE(stamped.integer > before.integer ||
                (stamped.integer == before.integer && stamped.fraction >= before.fraction));
    end(status);
    supervisor_->unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// The wait face within the owner's bracket: without a controller -50004; with waits suppressed the
// owner is asked twice and nothing waits; a refused bracket ends it at once.
TEST_P(tInputHWTSPSupervisorTest, TheWaitFaceRunsWithinTheOwnersBracket) {
    struct tCase {
        const char* name;
        std::uint32_t suppression;
        bool allowed;
        std::int32_t code;
        std::vector<std::string> owner;
    };
    const tCase cases[] = {
        {"no controller", 0, true, nCode::kMissingObject, {"beginWait", "endWait"}},
        {"suppressed", 1, true, 0, {"beginWait", "endWait"}},
        {"refused", 0, false, 0, {"beginWait"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings_.emplace(defaultSettings());
        settings_->params.noDoneNotification = c.suppression;
        tRecordingOwner owner(&sink_);
        owner.waitAllowed = c.allowed;
        supervisor_.emplace();
        tStatus2 status;
        supervisor_->initialize(&*settings_, &owner, status);
        ASSERT_EQ(status.getCode(), 0);
        nQXVEXOR100::iWaitForNextSampleClockSupervisor* face =
            static_cast<nQXVEXOR100::iWaitForNextSampleClockSupervisor*>(static_cast<void*>(
                supervisor_->___TEXHUNDynamicCast(&nQXVEXOR100::iWaitForNextSampleClockSupervisor::___classID)));
        ASSERT_NE(face, nullptr);
        face->waitForNextSampleClock(status);
        if (c.code != 0) {
            expectReport(status, c.code, kSource, 242);
        } else {
            EXPECT_EQ(status.getCode(), 0);
        }
        std::vector<std::string> calls = owner.calls();
        calls.erase(calls.begin());  // the sink's lookup at initialize
        EXPECT_EQ(calls, c.owner);
        supervisor_.reset();
    }
}

// The ring's user mapping sent before unreserve still shows the points the device wrote after it;
// the pages are freed when the mapping goes with the supervisor.
TEST_P(tInputHWTSPSupervisorTest, AMappingKeptPastUnreserveStillReadsItsPagesUntilItGoes) {
    tStatus2 status;
    reserve(status);
    run(status);
    tPatternBlock out(28);
    supervisor_->control(tSupervisor::kMapToUser, nullptr, &out, status);
    startClock(status);
    ASSERT_EQ(reportOf(status), kClean);
    for (int n = 0; n < 4; ++n) {
        qxbench::advanceClock(kPeriod);
        qxbench::deliverPendingInterrupts();
    }
    supervisor_->control(tSupervisor::kWaitForNextSample, nullptr, nullptr, status);
    // The read syncs the ring for the processor, as it must before anyone looks at it.
    std::uint32_t point[kChannels] = {};
    EXPECT_EQ(supervisor_->getStreamPrimitive(status)->read(1, 20, point, nullptr, nullptr, status), 1u);
    end(status);
    ASSERT_EQ(reportOf(status), kClean);
    const auto* ring = reinterpret_cast<const std::uint8_t*>(out.u64(16));
    const std::size_t bytes = out.u32(24);
    // What the device wrote, read through the kernel's side while the buffer is still held.
    std::vector<std::uint8_t> kernel(bytes);
    std::memcpy(kernel.data(),
                const_cast<nQXKDX3100::tKDX3PageList&>(supervisor_->getSampleBuffer()).mapToKernel(status), bytes);
    ASSERT_NE(std::vector<std::uint8_t>(bytes, 0), kernel);
    supervisor_->unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(supervisor_->getSampleBuffer().getSize(), 0u);
    EXPECT_EQ(std::vector<std::uint8_t>(ring, ring + bytes), kernel);
    EXPECT_GT(qxbench::liveAllocations(), live_);
    supervisor_.reset();
    EXPECT_EQ(qxbench::userMappings(), tMappings{});
    EXPECT_EQ(qxbench::liveAllocations(), live_);
}

// Every allocation of reserve, map and unreserve failing in turn: the failure is reported, nothing
// stays reserved, mapped or enabled, and nothing leaks.
TEST_P(tInputHWTSPSupervisorTest, AnAllocationFailingAnywhereInReserveMapAndUnreserveLeavesNothing) {
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        reserve(status);
        tPatternBlock out(28);
        supervisor_->control(tSupervisor::kMapToUser, nullptr, &out, status);
        tStatus2 down;
        supervisor_->unreserve(down);
        const bool struck = walk.struck();
        EXPECT_EQ(supervisor_->getPrimitive(), nullptr);
        EXPECT_EQ(supervisor_->getSampleBuffer().getSize(), 0u);
        supervisor_.reset();
        expectNothingHeld();
        EXPECT_FALSE(board_.statusPush().pushingEnabled());
        if (!struck) {
            EXPECT_EQ(reportOf(status), kClean);
            EXPECT_GE(walk.failures(), 1u);
            break;
        }
        EXPECT_TRUE(status.isFatal() || down.isFatal());
        status.clear();
        down.clear();
        EXPECT_EQ(qxbench::liveAllocations(), live_);
    }
}

// Abort from 70 stops (the controller's one is-done event) and uncommits through the class's own
// control, landing on 40; from 40 it runs nothing.
TEST_P(tInputHWTSPSupervisorTest, AbortStopsAndUncommitsFromRunningAndRunsNothingFromLinkedResources) {
    tStatus2 status;
    reserve(status);
    run(status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_EQ(supervisor_->getTracker().peekState(), 70u);
    // The committed controller observes the timing controller's hardware events; uncommit lets go.
    const auto observer = [&] { return subsystem_->notifier->getObserver(); };
    ASSERT_NE(observer(), nullptr);
    sink_.clearCalls();
    supervisor_->abort(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(supervisor_->getTracker().peekState(), 40u);
    EXPECT_EQ(sink_.calls(), std::vector<std::string>{"event isDone"});
    EXPECT_EQ(observer(), nullptr);
    supervisor_->control(1, nullptr, nullptr, status);
    EXPECT_NE(observer(), nullptr);
    supervisor_->control(4, nullptr, nullptr, status);
    sink_.clearCalls();
    supervisor_->abort(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(supervisor_->getTracker().peekState(), 40u);
    EXPECT_TRUE(sink_.calls().empty());
    auto& frontEnd = *subsystem_->frontEnd;
    auto& timing = *subsystem_->timingController;
    timing.disarm(status);
    frontEnd.disarm(status);
    timing.uncommit(status);
    frontEnd.uncommit(status);
    supervisor_->unlinkResources(status);
    supervisor_->unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// On a status that already holds an error the undo steps of the ladder leave the state where it is:
// unlinkResources and unlink from 40 stay at 40 and the incoming code stays; a wait opens no bracket
// of the owner.
TEST_P(tInputHWTSPSupervisorTest, AnIncomingErrorLeavesTheStateOfTheUndoSteps) {
    tStatus2 status;
    reserve(status);
    supervisor_->linkResources(status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_EQ(supervisor_->getTracker().peekState(), 40u);
    const std::size_t ownerCalls = owner_.calls().size();
    expectEachKeepsTheIncomingError({{"unlinkResources", [&](tStatus2& s) { supervisor_->unlinkResources(s); }},
                                     {"unlink", [&](tStatus2& s) { supervisor_->unlink(s); }},
                                     {"wait", [&](tStatus2& s) { supervisor_->waitForNextSampleClock(s); }}},
                                    [&] {
                                        EXPECT_EQ(supervisor_->getTracker().peekState(), 40u);
                                        EXPECT_EQ(owner_.calls().size(), ownerCalls)
                                            << "the owner's wait bracket is not opened";
                                    });
    supervisor_->unlinkResources(status);
    supervisor_->unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// Arm and disarm take no part in the class, and a code that is neither an action nor a command is
// none of its own: each is -50256 from this supervisor's source and leaves the committed state.
TEST_P(tInputHWTSPSupervisorTest, ActionsOutsideTheLadderAreRefusedAndLeaveTheState) {
    tStatus2 status;
    reserve(status);
    supervisor_->linkResources(status);
    supervisor_->control(1, nullptr, nullptr, status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_EQ(supervisor_->getTracker().peekState(), 50u);
    for (const std::uint32_t code : {4100u, 4101u, 9u}) {
        SCOPED_TRACE(code);
        tStatus2 refused;
        supervisor_->control(code, nullptr, nullptr, refused);
        expectReport(refused, nCode::kActionNotSupported, kSource, 368);
        EXPECT_EQ(supervisor_->getTracker().peekState(), 50u);
    }
    supervisor_->control(4, nullptr, nullptr, status);
    supervisor_->unlinkResources(status);
    supervisor_->unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// A reserve that got the stream circuit but no sample buffer gives back the circuit alone: the
// controller's DMA, here loaded from pages of the test's own, is not detached by it.
TEST_P(tInputHWTSPSupervisorTest, AReserveWithoutItsBufferDetachesNoBufferFromTheController) {
    tPrimitive& primitive = *subsystem_->hwtspController;
    const nQXKDX3100::tDrevokInputHWTSPController& controller = *primitive.getController();
    nQXKDX3100::tKDX3PageList pages;
    tStatus2 status;
    primitive.acquireStream(status);
    pages.allocate(primitive.getTransferSize(status), false, status, 0);
    primitive.attachBuffer(&pages, status);
    primitive.releaseStream(status);
    ASSERT_EQ(reportOf(status), kClean);
    const std::uint8_t* const ring = controller.ring;
    ASSERT_NE(ring, nullptr);
    // A ring of 4 GB: no pages for it.
    settings_->config.rawSampleSize = 0xFFFFFFF0;
    settings_->config.samplesPerPoint = 1;
    {
        tStatus2 failed;
        reserve(failed);
        EXPECT_EQ(failed.getCode(), nCode::kALResourceFailure);
    }
    EXPECT_EQ(supervisor_->getPrimitive(), nullptr);
    EXPECT_EQ(controller.ring, ring);
    primitive.detachBuffer(status);
    pages.destroy(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// An initialize handed an error takes nothing over: the owner of the earlier initialize stays the one
// whose bracket the wait opens, and the new owner is not asked for anything.
TEST_P(tInputHWTSPSupervisorTest, AnInitializeOnAnIncomingErrorKeepsTheEarlierOwner) {
    settings_.emplace(defaultSettings());
    tRecordingOwner first(&sink_);
    tRecordingOwner second(&sink_);
    supervisor_.emplace();
    tStatus2 status;
    supervisor_->initialize(&*settings_, &first, status);
    ASSERT_EQ(reportOf(status), kClean);
    tStatus2 failed;
    makeFailed(failed);
    supervisor_->initialize(&*settings_, &second, failed);
    EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
    EXPECT_EQ(supervisor_->getTracker().peekState(), nQXLOWT100::kStateInitialized);
    const std::size_t before = first.calls().size();
    tStatus2 waited;
    supervisor_->waitForNextSampleClock(waited);
    expectReport(waited, nCode::kMissingObject, kSource, 242);
    const std::vector<std::string> calls = first.calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + before, calls.end()),
              (std::vector<std::string>{"beginWait", "endWait"}));
    EXPECT_EQ(second.calls(), std::vector<std::string>{});
    supervisor_.reset();
}

}  // namespace
}  // namespace qxtest
