// The single-point input primitive over the chip-level controller on the virtual board, coupled to a
// recording timing controller: the settings it hands the controller, the couplings of its life cycle,
// how reads end and how their time stamps advance, the hardware events that end a read, and the
// broker class.
#include "source/qxkavp/kdx3/input/tKDX3InputHWTSPControllerPrimitive.h"

#include "broker/objectHelpers.h"

#include "support/brokerObject.h"
#include "support/tAllocationFaultWalk.h"
#include "support/fakeInputTimingController.h"
#include "support/makeFailed.h"
#include "support/tHWTSPBoard.h"
#include "support/tLoadedModuleTest.h"

#include <qx/ven/iSoftwareEventSink.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive;
using tConfig = nQXVEXOR100::tInputHWTSPControllerConfig;
using tCalls = std::vector<std::string>;

constexpr const char* kFile = "source/qxkavp/kdx3/input/tKDX3InputHWTSPControllerPrimitive";
constexpr const char* kController = "qxkdx3/tDrevokInputHWTSPController";
constexpr std::uint64_t kMillisecond = 1000000;

class tSilentResolver : public nQXKDX3100::iInputHWTSPErrorResolver {
public:
    void resolveError(std::uint32_t, std::uint32_t, std::uint32_t, tStatus2&) override {}
};

// Three 32-bit samples a point, delivered as 16 bits; waits that yield (and so move the hand clock
// while they poll).
tConfig threeSamples(std::int32_t sampleWait = 2, std::int32_t dmaWait = 2) {
    tConfig config;
    config.samplesPerPoint = 3;
    config.sampleWaitMode = sampleWait;
    config.dmaWaitMode = dmaWait;
    return config;
}

class tHWTSPPrimitive : public tHWTSPBoard {
protected:
    void SetUp() override {
        tHWTSPBoard::SetUp();
        timing_.notifier = &notifier_;
        circuit_.setScan(3, kMillisecond, 0);
    }
    void TearDown() override {
        tearDown();
        tHWTSPBoard::TearDown();
    }

    // In memory of the platform allocator, as the module's objects are.
    tKDX3InputHWTSPControllerPrimitive& build(tStatus2& status) {
        primitive_ = newObject<tKDX3InputHWTSPControllerPrimitive>(statusPush_.get(), kGroup, circuitMap_.get(),
                                                                   channel_.get(), 512, 64, &timing_, &timing_,
                                                                   &resolver_, &configuration_, status);
        EXPECT_NE(primitive_, nullptr);
        return *primitive_;
    }
    // The supervisor's order up to a running primitive.
    tKDX3InputHWTSPControllerPrimitive& running(const tConfig& config = threeSamples()) {
        tStatus2 status;
        auto& p = build(status);
        p.setSettings(config, status);
        p.acquireStream(status);
        ring_ = std::make_unique<nQXKDX3100::tKDX3PageList>();
        ring_->allocate(p.getTransferSize(status), false, status, 0);
        p.attachBuffer(ring_.get(), status);
        p.setEventSink(&events_, status);
        p.commit(status);
        p.start(status);
        EXPECT_EQ(status.getCode(), 0);
        timing_.calls.clear();
        return p;
    }
    void tearDown() {
        if (!primitive_) return;
        tStatus2 stop;
        if (circuit_.started()) primitive_->stop(stop);
        tStatus2 rest;
        primitive_->uncommit(rest);
        primitive_->detachBuffer(rest);
        primitive_->releaseStream(rest);
        primitive_.reset();
        ring_.reset();
    }
    tDUBTime128 now() { return tDUBSysInfo::getTime(nullptr); }

    tFakeInputTimingController timing_;
    tFakeHardwareEventNotifier notifier_;
    tSilentResolver resolver_;
    nQXVEN110::tSoftwareEventSink events_;
    tObjectPointer<tKDX3InputHWTSPControllerPrimitive> primitive_;
    std::unique_ptr<nQXKDX3100::tKDX3PageList> ring_;
    std::array<std::uint16_t, 16> points_{};
};

INSTANTIATE_TEST_SUITE_P(Memory, tHWTSPPrimitive, testing::Values(tDeviceMemory::kDirect, tDeviceMemory::kBounced),
                         deviceMemoryName);

// Each wait mode of the settings becomes the controller's; 3 passes and fails at commit, 4 fails at
// once, the sample wait first.
TEST_P(tHWTSPPrimitive, WaitModesOfTheSettings) {
    struct tCase {
        std::int32_t sampleWait, dmaWait;
        std::uint32_t waitMode, dataWaitMode;
        tReport settings;
    };
    const tCase cases[] = {
        {0, 1, 2, 0, kClean},
        {1, 2, 0, 1, kClean},
        {2, 0, 1, 2, kClean},
        {3, 3, 3, 3, kClean},
        {4, 1, 0xAA, 0xAA, {-50256, kFile, 202}},
        {1, 4, 0, 0xAA, {-50256, kFile, 223}},
        {-1, 4, 0xAA, 0xAA, {-50256, kFile, 202}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sampleWait << " " << c.dmaWait);
        tStatus2 status;
        auto& p = build(status);
        p.getController()->waitMode = 0xAA;
        p.getController()->dataWaitMode = 0xAA;
        p.setSettings(threeSamples(c.sampleWait, c.dmaWait), status);
        EXPECT_EQ(reportOf(status), c.settings);
        EXPECT_EQ(p.getController()->waitMode, c.waitMode);
        EXPECT_EQ(p.getController()->dataWaitMode, c.dataWaitMode);
        primitive_.reset();
    }
    // Mode 3 reaches the controller, which refuses it at commit; the failed commit takes back what
    // it registered.
    tStatus2 status;
    auto& p = build(status);
    p.setSettings(threeSamples(3, 1), status);
    p.acquireStream(status);
    p.commit(status);
    expectReportFrom(status, -50003, kController);
    EXPECT_EQ(timing_.calls, (tCalls{"bit10 1", "bit10 0"}));
    EXPECT_EQ(notifier_.observer, nullptr);
}

TEST_P(tHWTSPPrimitive, TheSettingsReachTheController) {
    tConfig config;
    config.rawSampleSize = 4;
    config.sampleSize = 4;
    config.samplesPerPoint = 5;
    config.lateCheckStart = 7;
    config.checkLateSamples = 1;
    config.lateAsWarning = 1;
    config.sampleCounterMode = 1;
    tStatus2 status;
    auto& p = build(status);
    p.getController()->errorMask = 0;
    p.setSettings(config, status);
    ASSERT_EQ(status.getCode(), 0);
    const auto& c = *p.getController();
    EXPECT_EQ((std::array<std::uint32_t, 9>{c.samplesPerRecord, c.outputSampleBytes, c.ringSampleBytes,
                                            c.recordDataBytes, c.lateThreshold, c.lateCheckEnable, c.lateIsWarning,
                                            c.counterMode, c.errorMask}),
              (std::array<std::uint32_t, 9>{5, 4, 4, 20, 7, 1, 1, 1, 0xFF000000}));
}

// What the life cycle asks of the timing controller and its notifier, with and without the start
// handler; stop raises the done event.
TEST_P(tHWTSPPrimitive, TheLifeCycleCouplesTheTimingController) {
    struct tCase {
        std::int32_t sampleWait;
        tCalls commit, start, stop, uncommit;
    };
    const tCase cases[] = {
        {0, {"startHandler", "bit10 1"}, {"pushing 2 1 1 1"}, {"pushing 0 0 0 0"}, {"bit10 0", "clearStartHandler"}},
        {1, {"bit10 1"}, {"pushing 1 1 1 1"}, {"pushing 0 0 0 0"}, {"bit10 0"}},
        {2, {"bit10 1"}, {"pushing 1 1 1 1"}, {"pushing 0 0 0 0"}, {"bit10 0"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.sampleWait);
        tStatus2 status;
        auto& p = build(status);
        p.setSettings(threeSamples(c.sampleWait), status);
        p.acquireStream(status);
        ring_ = std::make_unique<nQXKDX3100::tKDX3PageList>();
        ring_->allocate(p.getTransferSize(status), false, status, 0);
        p.attachBuffer(ring_.get(), status);
        p.setEventSink(&events_, status);
        const std::uint32_t doneBefore = events_.isDoneEvents();
        timing_.calls.clear();
        p.commit(status);
        EXPECT_EQ(timing_.calls, c.commit);
        EXPECT_EQ(notifier_.observer, &p);
        EXPECT_EQ(timing_.startHandler, c.sampleWait == 0 ? &p : nullptr);
        timing_.calls.clear();
        p.start(status);
        EXPECT_TRUE(circuit_.started());
        EXPECT_EQ(timing_.calls, c.start);
        timing_.calls.clear();
        p.stop(status);
        EXPECT_FALSE(circuit_.started());
        EXPECT_EQ(timing_.calls, c.stop);
        EXPECT_EQ(events_.isDoneEvents(), doneBefore + 1);
        timing_.calls.clear();
        p.uncommit(status);
        EXPECT_EQ(timing_.calls, c.uncommit);
        EXPECT_EQ(notifier_.observer, nullptr);
        EXPECT_EQ(timing_.startHandler, nullptr);
        EXPECT_EQ(status.getCode(), 0);
        tearDown();
    }
}

// A primitive destroyed while committed takes back its observer and start handler.
TEST_P(tHWTSPPrimitive, DestructionTakesBackWhatCommitRegistered) {
    running(threeSamples(0));
    ASSERT_NE(notifier_.observer, nullptr);
    ASSERT_NE(timing_.startHandler, nullptr);
    tStatus2 status;
    primitive_->stop(status);
    primitive_.reset();
    ring_.reset();
    EXPECT_EQ(notifier_.observer, nullptr);
    EXPECT_EQ(timing_.startHandler, nullptr);
    EXPECT_EQ(timing_.calls.back(), "clearStartHandler");
}

TEST_P(tHWTSPPrimitive, ARunningPrimitiveReadsTheNewestPoints) {
    auto& p = running();
    tStatus2 status;
    ASSERT_EQ(p.read(2, 0xFFFFFFFF, points_.data(), nullptr, nullptr, status), 2u);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ((std::array<std::uint16_t, 7>{points_[0], points_[1], points_[2], points_[3], points_[4], points_[5],
                                            points_[6]}),
              (std::array<std::uint16_t, 7>{0x000, 0x001, 0x002, 0x100, 0x101, 0x102, 0}));
    // A reader that comes late gets the newest point.
    qxbench::advanceClock(3 * kMillisecond);
    ASSERT_EQ(p.read(1, 20, points_.data(), nullptr, nullptr, status), 1u);
    EXPECT_EQ(points_[0], 0x400);
}

// How a read that delivers fewer points than asked ends.
TEST_P(tHWTSPPrimitive, ReadEndCodes) {
    struct tCase {
        const char* name;
        std::uint32_t timeout;
        std::function<void(tKDX3InputHWTSPControllerPrimitive&)> before;
        std::uint32_t points;
        tReport expected;
    };
    const tCase cases[] = {
        {"cancelled",
         0xFFFFFFFF,
         [](auto& p) {
             tStatus2 s;
             p.cancel(s);
         },
         0,
         {-88709, kFile, 475}},
        {"cancel under an error: nothing cancelled", 20,
         [](auto& p) {
             tStatus2 s;
             makeFailed(s);
             p.cancel(s);
         },
         5, kClean},
        {"overflow observed", 20, [](auto& p) { p.notifyError(-200361); }, 0, {-200714, kFile, 470}},
        {"stopped acquisition", 20, [](auto& p) { p.notifyError(-200010); }, 0, {-200714, kFile, 470}},
        {"other error", 20, [](auto& p) { p.notifyError(-201319); }, 0, {-201319, kFile, 470}},
        {"coded event", 20, [](auto& p) { p.notifyStatus(-200019); }, 0, {-200019, kFile, 470}},
        {"warning event", 20, [](auto& p) { p.notifyStatus(7); }, 0, {-88709, kFile, 475}},
        // Points at 1, 2 and 3 ms; the time-out, a clock tick longer, has run out before the fourth.
        {"time out", 2, [](auto&) {}, 3, {-200474, kFile, 480}},
        {"controller aborted", 20, [](auto& p) { p.getController()->abort(); }, 0, {-50150, kFile, 484}},
        {"complete", 20, [](auto&) {}, 5, kClean},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto& p = running();
        c.before(p);
        tStatus2 status;
        EXPECT_EQ(p.read(5, c.timeout, points_.data(), nullptr, nullptr, status), c.points);
        expectReport(status, c.expected.code, c.expected.file.c_str(), c.expected.line);
        tearDown();
    }
}

// A cancel while the read waits: the points so far, then -88709; start clears the cancel.
TEST_P(tHWTSPPrimitive, ACancelDuringTheReadEndsIt) {
    auto& p = running();
    tClockHook cancel([] { return qxbench::clockNanoseconds() > 2 * kMillisecond + kMillisecond / 2; },
                      [&p] {
                          tStatus2 s;
                          p.cancel(s);
                      });
    tStatus2 status;
    // Points at 1 and 2 ms.
    EXPECT_EQ(p.read(5, 0xFFFFFFFF, points_.data(), nullptr, nullptr, status), 2u);
    expectReport(status, -88709, kFile, 475);
    EXPECT_EQ(points_[3], 0x100);
    tStatus2 again;
    p.stop(again);
    p.start(again);
    EXPECT_EQ(p.read(1, 20, points_.data(), nullptr, nullptr, again), 1u);
    EXPECT_EQ(again.getCode(), 0);
}

// A time-out inside the controller keeps the controller's report.
TEST_P(tHWTSPPrimitive, AControllerTimeOutKeepsItsReport) {
    circuit_.setScan(3, 50 * kMillisecond, 0);
    auto& p = running();
    tStatus2 status;
    ASSERT_EQ(p.read(1, 60, points_.data(), nullptr, nullptr, status), 1u);
    EXPECT_EQ(p.read(2, 10, points_.data(), nullptr, nullptr, status), 0u);
    expectReportFrom(status, -200474, kController);
}

// The first read after start takes the current time; every read advances it by one period per
// point delivered, carrying the fraction into the seconds, also when it ends in an error. A count
// of 0 does nothing.
TEST_P(tHWTSPPrimitive, PointTimeAdvancesByThePointsDelivered) {
    tConfig config = threeSamples();
    config.samplePeriod = nQXYQ100::tFixedPoint128<64, true>(0, 0xC000000000000000);  // 0.75 s
    qxbench::advanceClock(500000000);                                                 // 0.5 s
    auto& p = running(config);
    nQXBOFT100::tTimeStampSink sink;
    tStatus2 status;
    EXPECT_EQ(p.read(0, 20, points_.data(), nullptr, &sink, status), 0u);
    EXPECT_EQ(p.getPointTime(), (tDUBTime128{0, 0}));
    const tDUBTime128 first = now();
    ASSERT_EQ(p.read(3, 20, points_.data(), nullptr, &sink, status), 3u);
    EXPECT_EQ(sink.getFirstSampleTime(), first);
    EXPECT_EQ(sink.getSampleInterval(), (tDUBTime128{0xC000000000000000, 0}));
    // 0.5 s + 3 × 0.75 s = 2.75 s
    EXPECT_EQ(p.getPointTime(), (tDUBTime128{first.fraction + 0x4000000000000000, first.integer + 2}));
    // Ended by a cancel after one more point: one period more, no time stamps.
    tClockHook cancel([at = qxbench::clockNanoseconds() + kMillisecond +
                            kMillisecond / 2] { return qxbench::clockNanoseconds() > at; },
                      [&p] {
                          tStatus2 s;
                          p.cancel(s);
                      });
    tStatus2 cancelled;
    EXPECT_EQ(p.read(4, 0xFFFFFFFF, points_.data(), nullptr, &sink, cancelled), 1u);
    EXPECT_EQ(cancelled.getCode(), -88709);
    EXPECT_EQ(sink.timeCalls(), 1u);
    EXPECT_EQ(p.getPointTime(), (tDUBTime128{first.fraction + 0x0000000000000000, first.integer + 3}));
}

// The owner stops and starts the primitive while another thread reads from it: each read ends with
// its point, or as a short read when a stop or start ended its wait, and the owner's operations
// report nothing. The reads wait without a time-out: a read the owner's change turns away moves no
// time, so the reader never falls a ring behind. The ThreadSanitizer build sees any access of the
// two threads to what a read shares with start and stop that is neither atomic nor ordered.
TEST_P(tHWTSPPrimitive, StartAndStopRaceAReadOnAnotherThread) {
    constexpr int kRounds = 30;
    auto& p = running();
    std::atomic<bool> done{false};
    std::atomic<std::uint32_t> reads{0};
    std::vector<tReport> unexpected;  // the reader's until it is joined
    std::uint32_t delivered = 0;
    std::thread reader([&] {
        std::array<std::uint16_t, 4> point{};
        while (!done.load()) {
            tStatus2 status;
            delivered += p.read(1, 0xFFFFFFFF, point.data(), nullptr, nullptr, status);
            const tReport report = reportOf(status);
            if (!(report == kClean || report == tReport{-50150, kFile, 484})) unexpected.push_back(report);
            reads.fetch_add(1);
        }
    });
    std::vector<tReport> owner;
    for (int round = 0; round < kRounds; ++round) {
        // A few reads of each run are the reader's.
        const std::uint32_t before = reads.load();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (reads.load() < before + 2 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
        tStatus2 status;
        p.stop(status);
        p.start(status);
        if (status.getCode() != 0) owner.push_back(reportOf(status));
    }
    done.store(true);
    reader.join();
    EXPECT_EQ(owner, std::vector<tReport>{});
    EXPECT_EQ(unexpected, std::vector<tReport>{});
    EXPECT_GT(delivered, 0u);
}

// The start handler: the primary half answers 2, the secondary one wakes the sample wait.
TEST_P(tHWTSPPrimitive, TheStartNotificationSignalsTheSampleEvent) {
    tStatus2 status;
    auto& p = build(status);
    iSync* event = p.getController()->sampleWaiter;
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(p.handlePrimary(), 2u);
    EXPECT_EQ(event->wait(0, nullptr), 0);
    p.handleSecondary();
    EXPECT_NE(event->wait(0, nullptr), 0);
}

TEST_P(tHWTSPPrimitive, RefusedAndMissingCollaborators) {
    tStatus2 status;
    auto& p = build(status);
    struct tCase {
        const char* name;
        std::function<void(tStatus2&)> call;
        tReport expected;
    };
    const tCase cases[] = {
        {"arm", [&p](tStatus2& s) { p.arm(s); }, {-50256, kFile, 292}},
        {"disarm", [&p](tStatus2& s) { p.disarm(s); }, {-50256, kFile, 353}},
        {"second read",
         [&p](tStatus2& s) { EXPECT_EQ(p.readSecond(1, 0, nullptr, nullptr, nullptr, s), 0u); },
         {-200455, kFile, 516}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 s;
        c.call(s);
        expectReport(s, c.expected.code, c.expected.file.c_str(), c.expected.line);
    }
    // Without the timing controller or its face nothing is built.
    for (int missing = 0; missing < 2; ++missing) {
        tStatus2 s;
        tKDX3InputHWTSPControllerPrimitive lonely(statusPush_.get(), kGroup, circuitMap_.get(), channel_.get(), 512,
                                                  64, missing == 0 ? nullptr : &timing_,
                                                  missing == 1 ? nullptr : &timing_, &resolver_, &configuration_, s);
        expectReport(s, -50004, kFile, 63);
        EXPECT_EQ(lonely.getController(), nullptr);
        tStatus2 later;
        lonely.commit(later);
        expectReport(later, -50004, kFile, 63);
    }
}

// Every allocation of the construction failing in turn: the allocator's code, no controller,
// nothing live.
TEST_P(tHWTSPPrimitive, AFailedAllocationLeavesNoController) {
    const std::int64_t live = qxbench::liveAllocations();
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        primitive_ = newObject<tKDX3InputHWTSPControllerPrimitive>(statusPush_.get(), kGroup, circuitMap_.get(),
                                                                   channel_.get(), 512, 64, &timing_, &timing_,
                                                                   &resolver_, &configuration_, status);
        if (!walk.struck()) {
            ASSERT_NE(primitive_, nullptr);
            EXPECT_NE(primitive_->getController(), nullptr);
            break;
        }
        if (primitive_ != nullptr) {  // else the object's own memory was the one refused
            // The platform's code, or the abstraction layer's for the controller's own parts.
            EXPECT_TRUE(status.getCode() == -50352 || status.getCode() == -52000) << status.getCode();
            EXPECT_EQ(primitive_->getController(), nullptr);
        }
        primitive_.reset();
        status.clear();
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
}

// Built on an incoming error the primitive allocates nothing: no controller and no wait event.
TEST_P(tHWTSPPrimitive, AnIncomingErrorAllocatesNothing) {
    tStatus2 failed;
    makeFailed(failed);
    const std::int64_t live = qxbench::liveAllocations();
    {
        tKDX3InputHWTSPControllerPrimitive unbuilt(statusPush_.get(), kGroup, circuitMap_.get(), channel_.get(), 512,
                                                   64, &timing_, &timing_, &resolver_, &configuration_, failed);
        EXPECT_EQ(qxbench::liveAllocations(), live);
        EXPECT_EQ(unbuilt.getController(), nullptr);
    }
    EXPECT_EQ(failed.getCode(), kIncomingError);
}

class tHWTSPPrimitiveBroker : public tLoadedModuleTest {};

TEST_F(tHWTSPPrimitiveBroker, MadeByNameWithoutController) {
    std::int32_t code = 0;
    const char* name = "nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive";
    auto* p = nQXVUX100::createObject<tKDX3InputHWTSPControllerPrimitive>(name, code);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_STREQ(p->getClass(code)->getName(), name);
    EXPECT_EQ(p->getController(), nullptr);
    EXPECT_NE(p->___TEXHUNDynamicCast(&nQXBOFT100::iInputStream::___classID), nullptr);
    tStatus2 status;
    EXPECT_EQ(p->getTransferSize(status), 0u);
    expectReport(status, -50004, kFile, 63);
    nQXVUX100::destroyObject(p, code);
    EXPECT_EQ(code, 0);
}

// Without a controller the settings and each step of the life cycle are refused at the primitive's
// line: nothing is reached through the missing controller or timing controller.
TEST_F(tHWTSPPrimitiveBroker, WithoutControllerTheSettingsAndTheLifeCycleAreRefused) {
    std::int32_t code = 0;
    auto* p = nQXVUX100::createObject<tKDX3InputHWTSPControllerPrimitive>(
        "nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive", code);
    ASSERT_NE(p, nullptr);
    const nQXVEXOR100::tInputHWTSPControllerConfig config;
    const std::function<void(tStatus2&)> refused[] = {
        [&](tStatus2& s) { p->setSettings(config, s); },
        [&](tStatus2& s) { p->start(s); },
        [&](tStatus2& s) { p->stop(s); },
        [&](tStatus2& s) { p->uncommit(s); },
    };
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(i);
        tStatus2 status;
        refused[i](status);
        expectReport(status, -50004, kFile, 63);
    }
    nQXVUX100::destroyObject(p, code);
    EXPECT_EQ(code, 0);
}

// Without a controller the stream steps, the waits and the read are refused at the primitive's line;
// a read moves no point time. A cancel and a start notification find nothing to abort or signal.
TEST_F(tHWTSPPrimitiveBroker, WithoutControllerTheStreamStepsAndTheReadAreRefused) {
    std::int32_t code = 0;
    auto* p = nQXVUX100::createObject<tKDX3InputHWTSPControllerPrimitive>(
        "nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive", code);
    ASSERT_NE(p, nullptr);
    std::array<std::uint16_t, 4> point{};
    std::uint32_t offset = 0xAB;
    const std::function<void(tStatus2&)> refused[] = {
        [&](tStatus2& s) { p->releaseStream(s); },
        [&](tStatus2& s) { p->detachBuffer(s); },
        [&](tStatus2& s) { EXPECT_EQ(p->getStatusPushLocation(&offset, s), nullptr); },
        [&](tStatus2& s) { p->setTimeout(20, s); },
        [&](tStatus2& s) { p->waitForNextSampleClock(s); },
        [&](tStatus2& s) { EXPECT_EQ(p->read(1, 20, point.data(), nullptr, nullptr, s), 0u); },
    };
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(i);
        tStatus2 status;
        refused[i](status);
        expectReport(status, -50004, kFile, 63);
    }
    EXPECT_EQ(offset, 0xABu);
    EXPECT_EQ(p->getPointTime(), (tDUBTime128{0, 0}));
    tStatus2 status;
    p->cancel(status);
    p->handleSecondary();
    EXPECT_EQ(status.getCode(), 0);
    nQXVUX100::destroyObject(p, code);
    EXPECT_EQ(code, 0);
}

// A read's time-out is handed to the controller as what is left of it, kept below the controller's
// "no time-out": 0xFFFFFFFE ms plus the timer's rounding tick still ends at the first point due after
// it (a sample clock of 0xFFFFFFFF ms plus 5 s), while a point due just before it (period 0xFFFFFFFE.5
// ms) is delivered.
TEST_P(tHWTSPPrimitive, ALongTimeOutStaysATimeOutForTheController) {
    struct tCase {
        const char* name;
        std::uint64_t period;
        std::uint32_t points;
        std::int32_t code;
    };
    constexpr std::uint64_t kLongest = 0xFFFFFFFEull * kMillisecond;
    const tCase cases[] = {
        {"point before the time-out", kLongest + kMillisecond / 2, 1, 0},
        {"time-out before the point", kLongest + kMillisecond + 5000 * kMillisecond, 0, -200474},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        circuit_.setScan(3, c.period, 0);
        auto& p = running();
        // Once the controller's wait yields, the clock is taken to a little before the point, then on in
        // steps.
        const std::uint64_t from = qxbench::clockNanoseconds();
        tClockHook jump(
            [from] { return qxbench::clockNanoseconds() > from + kMillisecond; },
            [&] { qxbench::advanceClock(from + c.period - 4 * kMillisecond - qxbench::clockNanoseconds()); });
        const std::uint64_t step = qxbench::wasteStep();
        qxbench::setWasteStep(kMillisecond / 4);
        tStatus2 status;
        EXPECT_EQ(p.read(1, 0xFFFFFFFE, points_.data(), nullptr, nullptr, status), c.points);
        qxbench::setWasteStep(step);
        if (c.code == 0) EXPECT_EQ(status.getCode(), 0);
        else expectReportFrom(status, c.code, kController);
        tearDown();
    }
}

// A time-stamp sink that refuses one of its two stamps with -7 at its own line (1: the first
// sample's time, 2: the interval).
class tRefusingSink : public nQXBOFT100::tTimeStampSink {
public:
    explicit tRefusingSink(std::uint32_t refused) : refused_(refused) {}
    void setFirstSampleTime(const tDUBTime128* time, tStatus2& status) override {
        if (refused_ != 1 || status.isFatal()) return tTimeStampSink::setFirstSampleTime(time, status);
        status.setCode(-7, "qxvexork", "sink", 1);
    }
    void setSampleInterval(const tDUBTime128* interval, tStatus2& status) override {
        if (refused_ != 2 || status.isFatal()) return tTimeStampSink::setSampleInterval(interval, status);
        status.setCode(-7, "qxvexork", "sink", 2);
    }

private:
    std::uint32_t refused_;
};

// A read whose sink refuses a time stamp hands the sink's report on, with the points it delivered;
// the other stamp is still given.
TEST_P(tHWTSPPrimitive, ATimeStampTheSinkRefusesIsReported) {
    for (const std::uint32_t refused : {1u, 2u}) {
        SCOPED_TRACE(refused);
        auto& p = running();
        tRefusingSink sink(refused);
        tStatus2 status;
        EXPECT_EQ(p.read(2, 20, points_.data(), nullptr, &sink, status), 2u);
        EXPECT_EQ(reportOf(status), (tReport{-7, "sink", refused}));
        EXPECT_EQ(sink.timeCalls() + sink.intervalCalls(), 1u);
        tearDown();
    }
}

// Handed an error, both reads deliver nothing, leave the error as it came and move no point time;
// the first clean read afterwards still delivers all its points.
TEST_P(tHWTSPPrimitive, AReadHandedAnErrorDeliversNothing) {
    auto& p = running();
    const tDUBTime128 before = p.getPointTime();
    const std::function<std::uint32_t(tStatus2&)> reads[] = {
        [&](tStatus2& s) { return p.read(5, 20, points_.data(), nullptr, nullptr, s); },
        [&](tStatus2& s) { return p.readSecond(5, 20, points_.data(), nullptr, nullptr, s); },
    };
    for (std::size_t i = 0; i < std::size(reads); ++i) {
        SCOPED_TRACE(i);
        tStatus2 failed;
        makeFailed(failed);
        EXPECT_EQ(reads[i](failed), 0u);
        EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
        EXPECT_EQ(p.getPointTime(), before);
    }
    tStatus2 status;
    EXPECT_EQ(p.read(5, 20, points_.data(), nullptr, nullptr, status), 5u);
    EXPECT_EQ(reportOf(status), kClean);
}

}  // namespace
}  // namespace qxtest
