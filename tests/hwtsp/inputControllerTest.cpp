// The input single-point controller on the virtual board: a stream circuit that writes one record
// per sample clock of the hand clock into the ring through the DMA channel's looping chain, and
// pushes its counter into the controller's status-push group.
#include "support/tHWTSPBoard.h"

#include "support/awaitBlockedWaiters.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tRegisterAccess.h"

#include "qxkdx3/tDrevokInputHWTSPController.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tDrevokInputHWTSPController;

constexpr const char* kController = "qxkdx3/tDrevokInputHWTSPController";
constexpr std::uint64_t kMillisecond = 1000000;

class tRecordingResolver : public nQXKDX3100::iInputHWTSPErrorResolver {
public:
    void resolveError(std::uint32_t word, std::uint32_t counter, std::uint32_t records, tStatus2& status) override {
        calls.push_back({word, counter, records});
        if (code != 0) status.setCode(code, "resolver", "resolver", 1);
    }
    std::vector<std::array<std::uint32_t, 3>> calls;
    std::int32_t code = 0;
};

class tInputHWTSP : public tHWTSPBoard {
protected:
    void TearDown() override {
        tearDownController();
        tHWTSPBoard::TearDown();
    }

    // Three samples per record: 16-byte records, a four-record ring over the 64-byte FIFO.
    tDrevokInputHWTSPController& build(tStatus2& status) {
        controller_ = std::make_unique<tDrevokInputHWTSPController>(statusPush_.get(), kGroup, &resolver_,
                                                                    channel_.get(), circuitMap_.get(), 512, 64,
                                                                    sampleWaiter_, &configuration_, status);
        controller_->samplesPerRecord = 3;
        controller_->recordDataBytes = 12;
        return *controller_;
    }
    // The owner's road up to a running stream.
    tDrevokInputHWTSPController& running(std::uint32_t waitMode = 0, std::uint32_t dataWaitMode = 0,
                                         std::uint64_t period = kMillisecond, std::uint32_t counterMode = 0) {
        tStatus2 status;
        auto& c = build(status);
        c.waitMode = waitMode;
        c.dataWaitMode = dataWaitMode;
        c.counterMode = counterMode;
        circuit_.setScan(3, period, counterMode != 0 ? 0xFFFFFF : 0);
        bringUp(status);
        EXPECT_EQ(status.getCode(), 0);
        return c;
    }
    void bringUp(tStatus2& status) {
        controller_->attachStreamCircuit(status);
        ring_ = std::make_unique<nQXKDX3100::tKDX3PageList>();
        ring_->allocate(controller_->ringBytes, false, status, 0);
        controller_->attachBuffer(ring_.get(), status);
        controller_->configure(status);
        controller_->start(status);
    }
    // The owner's road back: each step on a status of its own.
    void tearDownController() {
        if (!controller_) return;
        tStatus2 stop;
        if (circuit_.started()) controller_->stop(stop);
        tStatus2 rest;
        controller_->restoreStreamSettings(rest);
        controller_->resetDMA(rest);
        controller_->detachStreamCircuit(rest);
        controller_.reset();
        ring_.reset();
    }
    std::uint32_t read(tStatus2& status, std::uint32_t timeout = 20) {
        samples_.fill(0xEEEE);
        return controller_->readSamples(samples_.data(), timeout, status);
    }

    tRecordingResolver resolver_;
    std::unique_ptr<tDrevokInputHWTSPController> controller_;
    std::unique_ptr<nQXKDX3100::tKDX3PageList> ring_;
    std::array<std::uint16_t, 4> samples_{};
};

INSTANTIATE_TEST_SUITE_P(Memory, tInputHWTSP, testing::Values(tDeviceMemory::kDirect, tDeviceMemory::kBounced),
                         deviceMemoryName);

TEST_P(tInputHWTSP, ConstructionTakesTheFIFOSizeAndTheDefaults) {
    tStatus2 status;
    auto& c = build(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(c.fifoBytes, kFifoBytes);
    EXPECT_EQ(c.lateThreshold, 0xFFFFFFFFu);
    EXPECT_EQ(c.errorMask, 0xFF000000u);
    EXPECT_EQ(c.waitTimeout, -1);
    EXPECT_EQ(c.pushedCount, 0xFFFFFFFFu);
}

// The ring is the smallest power of two of records (at least two) that covers the FIFO, or one
// record when a record alone is larger; configure refuses a geometry of another record size.
TEST_P(tInputHWTSP, RingGeometry) {
    struct tCase {
        std::uint32_t dataBytes;
        std::uint32_t records;
    };
    for (const tCase c : {tCase{12, 4}, tCase{8, 8}, tCase{28, 2}, tCase{60, 1}, tCase{100, 1}, tCase{16, 4}}) {
        SCOPED_TRACE(c.dataBytes);
        tStatus2 status;
        auto& controller = build(status);
        controller.recordDataBytes = c.dataBytes;
        controller.samplesPerRecord = 1;
        controller.attachStreamCircuit(status);
        EXPECT_EQ(controller.ringRecords, c.records);
        EXPECT_EQ(controller.ringBytes, c.records * (c.dataBytes + 4));
        controller.recordDataBytes += 4;
        controller.configure(status);
        expectReport(status, -50150, kController, 668);
        tStatus2 detach;
        controller.detachStreamCircuit(detach);
        EXPECT_EQ(detach.getCode(), 0);
    }
    tStatus2 status;
    build(status).configure(status);
    expectReport(status, -50150, kController, 668);
}

TEST_P(tInputHWTSP, ConfigureRefusesWhatItCannotServe) {
    struct tCase {
        const char* name;
        std::function<void(tDrevokInputHWTSPController&)> set;
        std::uint32_t line;
    };
    const tCase cases[] = {
        {"wait mode 3", [](auto& c) { c.waitMode = 3; }, 637},
        {"record wait mode 3", [](auto& c) { c.dataWaitMode = 3; }, 655},
        {"three-byte samples", [](auto& c) { c.outputSampleBytes = 3; }, 660},
        {"more samples than the record holds", [](auto& c) { c.samplesPerRecord = 4; }, 660},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        auto& controller = build(status);
        controller.attachStreamCircuit(status);
        c.set(controller);
        qxbench::startAccessLog();
        controller.configure(status);
        expectReport(status, -50003, kController, c.line);
        EXPECT_TRUE(qxbench::stopAccessLog().empty()) << "nothing is changed in the stream circuit";
        tStatus2 detach;
        controller.detachStreamCircuit(detach);
    }
}

// Configure saves and changes the transfer limit (to the record size's divisor of the quantum
// limit), the quantum and the eviction bit; restore puts them back.
TEST_P(tInputHWTSP, ConfigureAndRestoreTheStreamSettings) {
    bar_.poke32(kCircuitBase + 0x81C, 0xABCD0100);
    bar_.poke32(kCircuitBase + 0x828, 0x00000103);
    bar_.poke32(kCircuitBase + 0x820, 0x00000005);
    tStatus2 status;
    auto& c = build(status);
    c.attachStreamCircuit(status);
    c.configure(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(bar_.peek32(kCircuitBase + 0x81C), 0xABCD0010u) << "gcd(16, 64)";
    EXPECT_EQ(bar_.peek32(kCircuitBase + 0x828), 0x00000100u);
    EXPECT_EQ(bar_.peek32(kCircuitBase + 0x820), 0x80000005u);
    c.restoreStreamSettings(status);
    EXPECT_EQ(bar_.peek32(kCircuitBase + 0x81C), 0xABCD0100u);
    EXPECT_EQ(bar_.peek32(kCircuitBase + 0x828), 0x00000103u);
    EXPECT_EQ(bar_.peek32(kCircuitBase + 0x820), 0x00000005u);
    EXPECT_EQ(status.getCode(), 0);
}

// Settings that configure never saved are not "restored": the circuit keeps what it has.
TEST_P(tInputHWTSP, RestoreAfterAFailedConfigureLeavesTheStreamSettings) {
    bar_.poke32(kCircuitBase + 0x81C, 0xABCD0100);
    bar_.poke32(kCircuitBase + 0x828, 0x00000103);
    bar_.poke32(kCircuitBase + 0x820, 0x80000005);
    tStatus2 status;
    auto& c = build(status);
    c.attachStreamCircuit(status);
    c.waitMode = 7;
    c.configure(status);
    EXPECT_EQ(status.getCode(), -50003);
    tStatus2 restore;
    c.restoreStreamSettings(restore);
    EXPECT_EQ(restore.getCode(), 0);
    EXPECT_EQ(bar_.peek32(kCircuitBase + 0x81C), 0xABCD0100u);
    EXPECT_EQ(bar_.peek32(kCircuitBase + 0x828), 0x00000103u);
    EXPECT_EQ(bar_.peek32(kCircuitBase + 0x820), 0x80000005u);
}

// A start of a stream that still runs is refused and leaves the running stream as it was.
TEST_P(tInputHWTSP, AStartOfARunningStreamIsRefused) {
    auto& c = running();
    tStatus2 status;
    qxbench::advanceClock(kMillisecond);
    ASSERT_EQ(read(status), 1u);
    const std::uint32_t consumed = c.consumedCount;
    c.start(status);
    expectReport(status, -50150, kController, 702);
    EXPECT_EQ(c.consumedCount, consumed);
    EXPECT_TRUE(endpoint_.groupActive(kGroup));
    tStatus2 next;
    qxbench::advanceClock(kMillisecond);
    EXPECT_EQ(read(next), 1u);
    EXPECT_EQ(next.getCode(), 0);
    EXPECT_EQ(samples_[0], 0x100) << "the second record, whole";
}

// A controller without a ring, or with a ring of another geometry, is not started; a ring smaller
// than the geometry is not attached.
TEST_P(tInputHWTSP, StartAndAttachBufferRefuseAMismatchedRing) {
    tStatus2 status;
    auto& c = build(status);
    c.attachStreamCircuit(status);
    c.configure(status);
    c.start(status);
    expectReport(status, -50150, kController, 700);
    EXPECT_FALSE(endpoint_.groupActive(kGroup));

    nQXKDX3100::tKDX3PageList small;
    tStatus2 attach;
    small.allocate(c.ringBytes - 4, false, attach, 0);
    c.attachBuffer(&small, attach);
    expectReport(attach, -50150, kController, 590);
    EXPECT_EQ(c.ring, nullptr);

    nQXKDX3100::tKDX3PageList pages;
    tStatus2 later;
    pages.allocate(4096, false, later, 0);
    c.attachBuffer(&pages, later);
    EXPECT_EQ(c.dmaMap.getSize(), c.ringBytes) << "exactly the ring is described to the DMA";
    c.recordDataBytes = 8;  // the geometry no longer matches
    c.start(later);
    expectReport(later, -50150, kController, 700);
    tStatus2 rest;
    c.resetDMA(rest);
    c.detachStreamCircuit(rest);
    tStatus2 destroy;
    small.destroy(destroy);
    pages.destroy(destroy);
}

// Samples arrive on the hand clock; each read returns the newest record, gives its bytes back as
// credit, and moves the boundary; the DMA goes round the ring.
TEST_P(tInputHWTSP, SamplesArriveAndTheNewestRecordIsRead) {
    auto& c = running();
    EXPECT_TRUE(circuit_.started());
    EXPECT_EQ(circuit_.credit(), 64u) << "the whole ring is free at the start";
    tStatus2 status;
    ASSERT_EQ(read(status), 1u);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(samples_, (std::array<std::uint16_t, 4>{0x000, 0x001, 0x002, 0xEEEE}));
    EXPECT_EQ(c.consumedCount, 0xFFFFFFu);
    EXPECT_EQ(c.boundary, 16u);
    EXPECT_EQ(circuit_.credit(), 64u);

    for (std::uint32_t record = 1; record < 10; ++record) {
        SCOPED_TRACE(record);
        ASSERT_EQ(read(status), 1u);
        EXPECT_EQ(samples_[0], static_cast<std::uint16_t>(record << 8));
        EXPECT_EQ(samples_[2], static_cast<std::uint16_t>(record << 8 | 2));
    }
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(c.readIndex, 9u % 4);
    EXPECT_EQ(c.readCount, 10u);
    EXPECT_EQ(dmaChannel_.bytesWritten(), 160u);
    EXPECT_TRUE(resolver_.calls.empty());
}

TEST_P(tInputHWTSP, ThirtyTwoBitSamplesAreCopiedWhole) {
    circuit_.setSampleSource([](std::uint64_t record, std::uint32_t* samples) {
        for (std::uint32_t i = 0; i < 3; ++i) samples[i] = 0xA0000000u | static_cast<std::uint32_t>(record << 4 | i);
    });
    tStatus2 status;
    auto& c = build(status);
    c.outputSampleBytes = 4;
    circuit_.setScan(3, kMillisecond, 0);
    bringUp(status);
    std::array<std::uint32_t, 3> words{};
    ASSERT_EQ(c.readSamples(words.data(), 20, status), 1u);
    EXPECT_EQ(words, (std::array<std::uint32_t, 3>{0xA0000000, 0xA0000001, 0xA0000002}));
}

// Two samples between reads: the newer record, two records of credit and boundary, and a late
// sample once the warm-up reads are done.
TEST_P(tInputHWTSP, ALateReaderGetsTheNewerRecordAndALateReport) {
    auto& c = running();
    c.lateCheckEnable = 1;
    c.lateThreshold = 1;
    tStatus2 status;
    ASSERT_EQ(read(status), 1u);
    qxbench::advanceClock(2 * kMillisecond);
    const std::uint64_t before = c.boundary;
    ASSERT_EQ(read(status), 1u);
    EXPECT_EQ(samples_[0], 0x200);
    EXPECT_EQ(c.boundary - before, 32u);
    EXPECT_EQ(circuit_.credit(), 64u);
    expectReport(status, -209800, kController, 139);

    c.lateIsWarning = 1;
    qxbench::advanceClock(3 * kMillisecond);
    tStatus2 warning;
    ASSERT_EQ(read(warning), 1u);
    EXPECT_EQ(samples_[0], 0x500);
    expectReport(warning, 209800, kController, 135);
}

// The rule of the read path: nothing before the warm-up reads are done or on an error; the warning
// or the error by the flag; a warning gives way only to the error.
TEST_P(tInputHWTSP, WarningOrErrorRule) {
    struct tCase {
        std::int32_t initial;
        std::uint32_t readCount;
        std::uint32_t threshold;
        std::uint32_t flag;
        std::int32_t expected;
    };
    const tCase cases[] = {
        {0, 100, 100, 1, 209800},
        {0, 100, 100, 0, -209800},
        {0, 99, 100, 1, 0},
        {0, 99, 100, 0, 0},
        {209800, 100, 100, 1, 209800},
        {209800, 100, 100, 0, -209800},
        {-5, 100, 100, 0, -5},
        {-5, 100, 100, 1, -5},
        {0, 0, 0, 0, -209800},
        {0, 5000, 0xFFFFFFFF, 0, 0},
        {0, 0xFFFFFFFF, 0xFFFFFFFF, 1, 209800},
    };
    tStatus2 building;
    auto& c = build(building);
    for (const tCase& t : cases) {
        SCOPED_TRACE(testing::Message() << t.initial << " " << t.readCount << "/" << t.threshold << " flag "
                                        << t.flag);
        c.readCount = t.readCount;
        c.lateThreshold = t.threshold;
        tStatus2 status;
        if (t.initial != 0) status.setCode(t.initial, "test", "test", 1);
        c.setWarningOrError(209800, -209800, t.flag, status);
        EXPECT_EQ(status.getCode(), t.expected);
        if (t.expected != t.initial) {
            EXPECT_EQ(status.description->getLineNumber(), t.flag != 0 ? 135u : 139u);
        }
    }
}

// In counter mode 1 a read without a new sample hands out the same record again, with a warning.
TEST_P(tInputHWTSP, CounterModeOneReportsTheSameSampleTwice) {
    auto& c = running(0, 0, kMillisecond, 1);
    qxbench::advanceClock(kMillisecond);  // the first sample comes before the first read
    tStatus2 status;
    ASSERT_EQ(read(status), 1u);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(c.consumedCount, 0xFFFFFEu);
    ASSERT_EQ(read(status), 1u);
    expectReport(status, 200060, kController, 507);
    EXPECT_EQ(samples_[0], 0x000);
}

// The pushed word's error bits go to the resolver with the consumed count and the ring size.
TEST_P(tInputHWTSP, ErrorBitsOfThePushedWordGoToTheResolver) {
    running();
    pushedErrorBits_ = 0x01000000;
    resolver_.code = -200279;
    tStatus2 status;
    EXPECT_EQ(read(status), 0u);
    EXPECT_EQ(status.getCode(), -200279);
    ASSERT_EQ(resolver_.calls.size(), 1u);
    EXPECT_EQ(resolver_.calls[0], (std::array<std::uint32_t, 3>{0x01FFFFFF, 0, 4}));
}

// Each sample wait × what happens while it waits. A sample that arrives in the pass in which the
// time runs out is still delivered.
TEST_P(tInputHWTSP, SampleWaitModes) {
    enum tOutcome { kArrives, kTimesOut, kAborted, kArrivesInTheLastPass };
    struct tCase {
        std::uint32_t mode;
        tOutcome outcome;
        std::uint32_t delivered;
        std::int32_t code;
        std::uint32_t line;
    };
    const tCase cases[] = {
        {0, kArrives, 1, 0, 0},
        {1, kArrives, 1, 0, 0},
        {2, kArrives, 1, 0, 0},
        {0, kTimesOut, 0, -200474, 1034},
        {1, kTimesOut, 0, -200474, 1087},
        {2, kTimesOut, 0, -200474, 1145},
        {0, kAborted, 0, 0, 0},
        {1, kAborted, 0, 0, 0},
        {2, kAborted, 0, 0, 0},
        {0, kArrivesInTheLastPass, 1, 0, 0},
        {1, kArrivesInTheLastPass, 1, 0, 0},
        {2, kArrivesInTheLastPass, 1, 0, 0},
    };
    for (const tCase& t : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << t.mode << " outcome " << t.outcome);
        const std::uint64_t period = t.outcome == kArrives ? 2 * kMillisecond : 1000 * kMillisecond;
        auto& c = running(t.mode, 0, period);
        signalOnSample_ = t.outcome != kArrivesInTheLastPass;
        std::unique_ptr<tClockHook> hook;
        const std::uint64_t start = qxbench::clockNanoseconds();
        if (t.outcome == kAborted)
            hook = std::make_unique<tClockHook>(
                [start] { return qxbench::clockNanoseconds() > start + 2 * kMillisecond; }, [&c] { c.abort(); });
        if (t.outcome == kArrivesInTheLastPass)
            hook = std::make_unique<tClockHook>(
                [&c] {
                    if (c.activeTimer == nullptr) return false;
                    return c.activeTimer->getRemainingTime(kTimerTimeUnitMilliseconds, nullptr) == 0;
                },
                [this] { circuit_.sampleClock(); });
        tStatus2 status;
        EXPECT_EQ(read(status, 5), t.delivered);
        if (t.code == 0) EXPECT_EQ(status.getCode(), 0);
        else expectReport(status, t.code, kController, t.line);
        if (hook) {
            EXPECT_TRUE(hook->done());
        }
        if (t.delivered == 1) {
            EXPECT_EQ(samples_[1], 0x001);
        }
        hook.reset();
        signalOnSample_ = true;
        tearDownController();
    }
}

// The record comes a while after its counter was pushed: each record wait waits for it (the event
// form on the channel's boundary event), and one that does not come in time is a time-out.
TEST_P(tInputHWTSP, RecordWaitModes) {
    struct tCase {
        std::uint32_t mode;
        std::uint64_t lag;
        std::uint32_t delivered;
        std::int32_t code;
        std::uint32_t line;
    };
    const tCase cases[] = {
        {0, kMillisecond, 1, 0, 0},
        {1, kMillisecond, 1, 0, 0},
        {2, kMillisecond, 1, 0, 0},
        {0, 50 * kMillisecond, 0, -200474, 1216},
        {1, 50 * kMillisecond, 0, -200474, 1252},
        {2, 50 * kMillisecond, 0, -200474, 1298},
    };
    for (const tCase& t : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << t.mode << " lag " << t.lag);
        circuit_.setDMALag(t.lag);
        auto& c = running(0, t.mode);
        tStatus2 status;
        EXPECT_EQ(read(status, 10), t.delivered);
        if (t.code == 0) {
            EXPECT_EQ(status.getCode(), 0);
            EXPECT_EQ(samples_[2], 0x002);
            if (t.mode == 2) {
                EXPECT_EQ(dmaChannel_.boundary(), 16u) << "the boundary is the bytes consumed";
            }
        } else {
            expectReport(status, t.code, kController, t.line);
            EXPECT_EQ(resolver_.calls.size(), 1u) << "the resolver is asked about the pushed word";
        }
        EXPECT_EQ(c.readCount, t.delivered);
        resolver_.calls.clear();
        tearDownController();
    }
    circuit_.setDMALag(0);
}

// The owner's waiter may be an event that stays signalled: the event sample wait still ends at its
// time-out, not only at the next sample. (The abort is a guard, far past the time-out.)
TEST_P(tInputHWTSP, AnEventSampleWaitOnAWaiterThatStaysSignalledTimesOut) {
    std::int32_t code = 0;
    iSync* manual = syncOpen(iSync::tParam{1, iSync::kManualResetEvent, 12, 0, 0, 0}, &code);
    ASSERT_NE(manual, nullptr);
    std::swap(sampleWaiter_, manual);
    auto& c = running(2, 0, 1000 * kMillisecond);
    sampleWaiter_->signal(nullptr);
    const std::uint64_t start = qxbench::clockNanoseconds();
    tClockHook guard([start] { return qxbench::clockNanoseconds() > start + 100 * kMillisecond; },
                     [&c] { c.abort(); });
    tStatus2 status;
    EXPECT_EQ(read(status, 5), 0u);
    expectReport(status, -200474, kController, 1145);
    EXPECT_FALSE(guard.done());
    tearDownController();
    std::swap(sampleWaiter_, manual);
    syncClose(manual, nullptr);
}

// A wait without time-out ends only by a sample or an abort from another thread.
TEST_P(tInputHWTSP, AWaitWithoutTimeOutEndsByAbort) {
    auto& c = running(2, 0, 1000 * kMillisecond);
    tStatus2 status;
    std::thread other([&c] {
        EXPECT_TRUE(awaitBlockedSyncEventWaiters(1)) << "the wait never slept on its event";
        c.abort();
    });
    EXPECT_EQ(read(status, 0xFFFFFFFF), 0u);
    other.join();
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(c.activeTimer, nullptr);
}

// A wait on one thread meets a change of the owner from another: it ends as an aborted wait
// (nothing delivered, no code) instead of running on to its time-out, and the change goes ahead once
// it has ended. The waits sleep on their events; the change comes once the waiting thread has moved
// the hand clock a little way into its wait.
TEST_P(tInputHWTSP, AWaitAcrossAChangeOfTheOwnerEndsAsAborted) {
    constexpr std::uint32_t kTimeout = 5000;  // milliseconds, far beyond the moment of the change
    constexpr std::uint64_t kNever = 10 * kTimeout * kMillisecond;
    struct tCase {
        const char* name;
        std::uint64_t period;
        bool stoppedBefore;  // the wait begins on a stopped stream, whose ring the change forgets
        std::function<std::uint32_t(tDrevokInputHWTSPController&, tStatus2&)> wait;
        std::function<void(tDrevokInputHWTSPController&, tStatus2&)> change;
    };
    const auto readSamples = [this](tDrevokInputHWTSPController& c, tStatus2& s) {
        return c.readSamples(samples_.data(), kTimeout, s);
    };
    const auto waitForSample = [](tDrevokInputHWTSPController& c, tStatus2& s) {
        c.setTimeout(kTimeout, s);
        c.waitForSample(s);
        return 0u;
    };
    const auto stop = [](tDrevokInputHWTSPController& c, tStatus2& s) { c.stop(s); };
    const auto resetDMA = [](tDrevokInputHWTSPController& c, tStatus2& s) { c.resetDMA(s); };
    const tCase cases[] = {
        {"the sample wait of readSamples, then stop", kNever, false, readSamples, stop},
        {"the sample wait of waitForSample, then stop", kNever, false, waitForSample, stop},
        {"the record wait of readSamples, then stop", kMillisecond, false, readSamples, stop},
        {"a wait on a stopped stream, then resetDMA", kNever, true, readSamples, resetDMA},
    };
    for (const tCase& t : cases) {
        SCOPED_TRACE(t.name);
        circuit_.setDMALag(kNever);  // a record stays away
        auto& c = running(2, 2, t.period);
        tStatus2 before;
        if (t.stoppedBefore) c.stop(before);
        const std::uint64_t start = qxbench::clockNanoseconds();
        std::uint32_t delivered = 9;
        tStatus2 waited;
        std::thread waiter([&] { delivered = t.wait(c, waited); });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (qxbench::clockNanoseconds() < start + 5 * kMillisecond && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        tStatus2 status;
        t.change(c, status);
        waiter.join();
        EXPECT_EQ(delivered, 0u);
        EXPECT_EQ(reportOf(waited), kClean);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_LT(qxbench::clockNanoseconds() - start, kTimeout * kMillisecond) << "the wait ran to its time-out";
        circuit_.setDMALag(0);
        resolver_.calls.clear();
        tearDownController();
    }
}

// The owner's thread starts and stops the stream, and now and then forgets and reloads its ring,
// while another thread waits and reads against it in each wait mode. Whatever a wait meets ends in
// a delivered record, a time-out, an aborted wait or a stream that does not run; the
// ThreadSanitizer build sees any access of either thread that is neither atomic nor ordered.
TEST_P(tInputHWTSP, StartAndStopRaceNoWaitOnAnotherThread) {
    constexpr int kRounds = 40;
    struct tCase {
        std::uint32_t waitMode;
        std::uint32_t dataWaitMode;
    };
    for (const tCase t : {tCase{0, 0}, tCase{1, 1}, tCase{2, 2}}) {
        SCOPED_TRACE(testing::Message() << "modes " << t.waitMode << "/" << t.dataWaitMode);
        auto& c = running(t.waitMode, t.dataWaitMode);
        tStatus2 setup;
        c.setTimeout(2, setup);
        std::atomic<bool> done{false};
        std::vector<tReport> unexpected;
        std::uint32_t delivered = 0;
        std::thread reader([&] {
            std::array<std::uint16_t, 4> samples{};
            for (std::uint32_t i = 0; !done.load(); ++i) {
                tStatus2 status;
                if (i % 3 == 2) c.waitForSample(status);
                else delivered += c.readSamples(samples.data(), 2, status);
                const tReport report = reportOf(status);
                const bool expected =
                    report == kClean || report.code == -200474 || report == tReport{-50150, kController, 470};
                if (!expected) unexpected.push_back(report);
            }
        });
        for (int round = 0; round < kRounds; ++round) {
            // The reader's waits move the hand clock: a few samples of each run are its own.
            const std::uint64_t runStart = qxbench::clockNanoseconds();
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (qxbench::clockNanoseconds() < runStart + 3 * kMillisecond &&
                   std::chrono::steady_clock::now() < limit)
                std::this_thread::yield();
            tStatus2 status;
            c.stop(status);
            if (round % 4 == 3) {
                c.resetDMA(status);
                c.attachBuffer(ring_.get(), status);
            }
            c.start(status);
            ASSERT_EQ(status.getCode(), 0) << round;
        }
        done.store(true);
        reader.join();
        EXPECT_EQ(unexpected, std::vector<tReport>{});
        EXPECT_GT(delivered, 0u);
        resolver_.calls.clear();
        tearDownController();
    }
}

// waitForSample reports a missed sample clock from its own lines, without the late-check switch.
TEST_P(tInputHWTSP, WaitForSampleReportsMissedClocks) {
    auto& c = running();
    c.lateThreshold = 0;
    c.setTimeout(10, *std::make_unique<tStatus2>());
    tStatus2 status;
    c.waitForSample(status);
    EXPECT_EQ(status.getCode(), 0) << "one step from the start is no missed clock";
    qxbench::advanceClock(3 * kMillisecond);
    c.waitForSample(status);
    expectReport(status, -209802, kController, 139);
}

TEST_P(tInputHWTSP, StopEndsTheStreamAndDisablesTheGroup) {
    auto& c = running();
    tStatus2 status;
    ASSERT_EQ(read(status), 1u);
    EXPECT_TRUE(endpoint_.groupActive(kGroup));
    c.stop(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_FALSE(circuit_.started());
    EXPECT_FALSE(c.channel->isActive(status));
    EXPECT_FALSE(endpoint_.groupActive(kGroup));
    std::uint32_t offset = 0;
    EXPECT_EQ(c.getStatusPushMemory(&offset, status), table_.get());
    EXPECT_EQ(offset, kGroup * 64u);
}

// A channel that stays active after the stream stopped: -50400, and the group stays enabled.
TEST_P(tInputHWTSP, StopWithAChannelThatStaysActive) {
    auto& c = running();
    circuit_.keepChannelActiveOnStop(true);
    qxbench::setWasteStep(100000);  // the second of the stop's wait in fewer yields
    tStatus2 status;
    c.stop(status);
    expectReport(status, -50400, kController, 835);
    EXPECT_TRUE(endpoint_.groupActive(kGroup));
    EXPECT_TRUE(c.channel->isActive(*std::make_unique<tStatus2>()));
    tStatus2 disable;
    statusPush_->disableGroup(kGroup, disable);
    circuit_.keepChannelActiveOnStop(false);
}

// A channel that goes inactive in the very step of the hand clock in which the stop's second runs
// out stopped in time: the stop looks at the channel once more after its time ran out. With half a
// second per step, the steps after the stream stopped are: the poll's start and its one look, the
// second's start, half a second gone, the second gone.
TEST_P(tInputHWTSP, StopWithAChannelThatEndsAsItsTimeRunsOut) {
    constexpr std::uint32_t kStepThatEndsTheSecond = 5;
    auto& c = running();
    circuit_.keepChannelActiveOnStop(true);
    qxbench::setWasteStep(500 * kMillisecond);
    std::uint32_t steps = 0;
    tClockHook hook([&] { return !circuit_.started() && ++steps == kStepThatEndsTheSecond; },
                    [this] { dmaChannel_.endRun(false); });
    tStatus2 status;
    c.stop(status);
    EXPECT_TRUE(hook.done());
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_FALSE(endpoint_.groupActive(kGroup));
    circuit_.keepChannelActiveOnStop(false);
}

// A restarted stream starts from an empty ring, also where the device writes a bounced one: the
// first read of the new run waits for a record of its own instead of taking the last run's.
TEST_P(tInputHWTSP, ARestartedStreamHandsOutNoRecordOfTheLastRun) {
    auto& c = running();
    tStatus2 status;
    ASSERT_EQ(read(status), 1u);
    EXPECT_EQ(samples_[0], 0x000);
    c.stop(status);
    circuit_.setSampleSource([](std::uint64_t record, std::uint32_t* samples) {
        for (std::uint32_t i = 0; i < 3; ++i) samples[i] = 0x7000u | static_cast<std::uint32_t>(record << 8 | i);
    });
    circuit_.setDMALag(2 * kMillisecond);
    c.start(status);
    ASSERT_EQ(read(status), 1u);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(samples_, (std::array<std::uint16_t, 4>{0x7000, 0x7001, 0x7002, 0xEEEE}));
    circuit_.setDMALag(0);
}

// The credit of a read, the records consumed times the record size, is taken in 64 bits: a count
// beyond the ring (a reader further behind than the ring, or records whose bytes pass 32 bits) is
// refused and gives the circuit nothing.
TEST_P(tInputHWTSP, ACreditBeyondTheRingIsRefused) {
    struct tCase {
        const char* name;
        std::uint32_t dataBytes;
        std::uint32_t firstCounter;  // the circuit's first sample pushes this minus one
    };
    const tCase cases[] = {
        {"ten records behind a four-record ring", 12, 0xFFFFF7},
        {"2^22 records of 1 KB, 4 GB in all", 1020, 0xC00001},
    };
    for (const tCase& t : cases) {
        SCOPED_TRACE(t.name);
        tStatus2 status;
        auto& c = build(status);
        c.recordDataBytes = t.dataBytes;
        circuit_.setScan(t.dataBytes / 4, kMillisecond, t.firstCounter);
        bringUp(status);
        ASSERT_EQ(status.getCode(), 0);
        qxbench::startAccessLog();
        tStatus2 refused;
        EXPECT_EQ(read(refused, 5), 0u);
        const tAccessLog accesses = accessesIn(qxbench::stopAccessLog(), at(kCircuitBase), 0x1000);
        expectReport(refused, -50150, kController, 490);
        for (const tRegisterAccess& access : accesses) {
            EXPECT_NE(access.offset, 0x810u) << "no credit is given";
        }
        EXPECT_EQ(c.boundary, 0u);
        tearDownController();
    }
}

class tReserver : public nQXKDX3100::iKDX3_DMAChannelReserver {
public:
    explicit tReserver(nQXKDX3100::iKDX3_DMAChannel* channel) : channel_(channel) {}
    nQXKDX3100::iKDX3_DMAChannel* reserveChannel(tStatus2& status) override {
        ++reserved;
        if (code != 0) {
            status.setCode(code, "reserver", "reserver", 1);
            return nullptr;
        }
        return channel_;
    }
    void releaseChannel(nQXKDX3100::iKDX3_DMAChannel* channel, tStatus2&) override {
        if (channel == channel_) ++released;
    }
    std::int32_t code = 0;
    std::uint32_t reserved = 0;
    std::uint32_t released = 0;

private:
    nQXKDX3100::iKDX3_DMAChannel* channel_;
};

// A controller that is gone leaves no observer behind on its channel, whether the owner destroyed it
// without detaching or a reserving form gave the channel back after a failed attach: the channel's
// events are off, and its words reach nobody (AddressSanitizer shows any that still would).
class tQuietLine : public nQXKDX3100::iDREVOKIOInterruptHandler {
public:
    void handleIOInterrupt(std::uint32_t) override {}
};

TEST_P(tInputHWTSP, TheChannelKeepsNoObserverOfAControllerThatIsGone) {
    // A line handler keeps the bridge interrupt enabled for the words below.
    tQuietLine noLine;
    tStatus2 status;
    interrupts_->registerIOHandler(&noLine, 0, status);
    nQXKDX3100::tKDX3_DMAChannel five(interrupts_.get(), &window_, 5);
    struct tCase {
        const char* name;
        std::uint32_t channel;
        std::function<void()> leave;
    };
    const tCase cases[] = {
        {"destroyed while attached", 0,
         [this] {
             tStatus2 local;
             build(local).attachStreamCircuit(local);
             ASSERT_EQ(local.getCode(), 0);
             controller_.reset();
         }},
        {"a reserving form whose attach failed", 5,
         [this, &five] {
             tReserver reserver(&five);
             tStatus2 local;
             tDrevokInputHWTSPController c(statusPush_.get(), kGroup, &resolver_, &reserver, circuitMap_.get(), 512,
                                           64, sampleWaiter_, &configuration_, local);
             c.recordDataBytes = 0xFFFFFFFC;  // a ring beyond 32 bits
             c.attachStreamCircuit(local);
             EXPECT_EQ(local.getCode(), -50150);
             EXPECT_EQ(c.channel, nullptr);
         }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.leave();
        const std::uint64_t control = qxhw::tDrevokBridge::kFirstChannelBlock + 0x100 * c.channel + 0x54;
        EXPECT_EQ(bar_.peek32(control) & 0x0E008000u, 0u) << "the channel's events are off";
        // A boundary word of the channel, drained as it is delivered.
        ASSERT_TRUE(bridge_.raiseInterrupt(std::array<std::uint32_t, 1>{0x12000000u | c.channel}, {}));
        qxbench::deliverPendingInterrupts();
    }
    interrupts_->unregisterIOHandler(0, status);
    EXPECT_EQ(status.getCode(), 0);
}

// The second form reserves its channel when it attaches, tells the stream circuit the channel's
// number, and gives the channel back when it detaches or when the attach fails.
TEST_P(tInputHWTSP, TheReservingFormTakesItsChannelForTheAttachment) {
    nQXKDX3100::tKDX3_DMAChannel five(interrupts_.get(), &window_, 5);
    tReserver reserver(&five);
    tStatus2 status;
    tDrevokInputHWTSPController c(statusPush_.get(), kGroup, &resolver_, &reserver, circuitMap_.get(), 512, 64,
                                  sampleWaiter_, &configuration_, status);
    c.recordDataBytes = 12;
    EXPECT_EQ(c.channel, nullptr);
    c.attachStreamCircuit(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(c.channel, &five);
    EXPECT_EQ(bar_.peek32(kCircuitBase + 0x904) & 0x3FF000u, 0x5000u) << "the peer stream number";
    EXPECT_EQ(c.ringRecords, 4u);
    c.detachStreamCircuit(status);
    EXPECT_EQ(reserver.released, 1u);
    EXPECT_EQ(c.channel, nullptr);

    // An attachment that fails gives the channel back at once.
    c.recordDataBytes = 0xFFFFFFFC;  // a record, and so the ring, beyond 32 bits
    tStatus2 failing;
    c.attachStreamCircuit(failing);
    expectReport(failing, -50150, kController, 545);
    EXPECT_EQ(reserver.released, 2u);
    EXPECT_EQ(c.channel, nullptr);
    tStatus2 detach;
    five.clearObserver(detach);

    reserver.code = -50150;
    tStatus2 refused;
    c.attachStreamCircuit(refused);
    EXPECT_EQ(refused.getCode(), -50150);
    EXPECT_EQ(reserver.released, 2u);
    EXPECT_EQ(reserver.reserved, 3u);
}

// Every allocation of the owner's road failed in turn: the first failure is reported, nothing is
// left switched on, and the road back frees everything.
TEST_P(tInputHWTSP, AllocationFailuresLeaveNothingBehind) {
    circuit_.setScan(3, kMillisecond, 0);
    tAllocationFaultWalk walk;
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        const std::int64_t live = qxbench::liveAllocations();
        tStatus2 status;
        build(status);
        if (!status.isFatal()) bringUp(status);
        if (!walk.struck()) {
            EXPECT_EQ(status.getCode(), 0);
            break;
        }
        EXPECT_TRUE(status.getCode() == -50352 || status.getCode() == -52000) << status.getCode();
        EXPECT_FALSE(circuit_.started());
        EXPECT_FALSE(endpoint_.groupActive(kGroup));
        tearDownController();
        status.clear();  // its description is an allocation of its own
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    EXPECT_GE(walk.failures(), 4u) << "the event, the chain's links, the ring's pages and map";
}

}  // namespace
}  // namespace qxtest
