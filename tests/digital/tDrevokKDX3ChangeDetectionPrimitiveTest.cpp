// Change detection in the polling wait modes over a DI window whose change status a test sets: the
// acknowledge writes, the sticky change error, the code and line of each mode's time-out; the
// sample limit; the byte mask; and the time stamps the reader's sink receives. Then event mode on a
// bound virtual board, through its interrupt path: missed changes, a change during a read, cancel,
// and which settings install the handlers at commit.
#include "source/qxkavp/kdx3/dio/tDrevokKDX3ChangeDetectionPrimitive.h"

#include "support/awaitBlockedWaiters.h"
#include "support/flushEveryWritable.h"
#include "support/makeFailed.h"
#include "support/tBenchTest.h"
#include "support/tClockHook.h"
#include "support/tForwardingAccessor.h"
#include "support/tKDX3BusTest.h"
#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/boft/iTimeStampSink.h>
#include <qx/dub/sync.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace qxtest {
namespace {

using namespace nQXVEXOP100;
using nQXHLOG100::tStatus2;

constexpr const char* kPath = "source/qxkavp/kdx3/dio/tDrevokKDX3ChangeDetectionPrimitive";
constexpr std::uint64_t kChangeStatus = 0x10, kChangeIrq = 0x24;

// Hands out 0x11223344, 0x11223345, ... one per sample.
class tCountingSource : public iChangeSampleSource {
public:
    void readSample(std::uint32_t offset, void* destination, std::uint32_t size, std::uint32_t, std::uint32_t* count,
                    tStatus2&) override {
        const std::uint32_t value = 0x11223344u + next++;
        std::memcpy(static_cast<std::uint8_t*>(destination) + offset, &value, size);
        *count = size;
    }
    std::uint32_t next = 0;
};

class tDrevokKDX3ChangeDetectionPrimitiveTest : public tBenchTest {
protected:
    void SetUp() override {
        tBenchTest::SetUp();
        source_.next = 0;
        primitive_.reset();
        file_ = std::make_unique<qxbench::tRegisterFile>(0x80, "DI window");
        file_->onRead(kChangeStatus,
                      [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return changeStatus.load(); });
        accessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(file_->base(), 0x80, 0x04, nullptr);
        map_ = std::make_unique<nQXKDX3100::tDI>(accessor_.get(), nullptr);
        flushEveryWritable(*map_, map_->InTimer);
        helper_ = std::make_unique<nQXKDX3100::tKDX3DIHelper>(map_.get());
        tStatus2 status;
        primitive_.emplace(helper_.get(), nullptr, status);
        primitive_->setSampleSource(&source_, status);
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        primitive_.reset();
        tBenchTest::TearDown();
    }

    void run(std::int32_t waitMode, std::uint32_t stopAfterLimit = 0, std::uint64_t limit = 0) {
        nQXVEXOR100::tKDX3ChangeDetectionConfig config;
        config.waitMode = waitMode;
        config.pollInterval = 2;
        config.risingEdgeLines = 0x3;
        config.changeSampleSize = 4;
        config.stopAfterLimit = stopAfterLimit;
        config.sampleLimit = limit;
        tStatus2 status;
        primitive_->setSettings(config, status);
        primitive_->commit(status);
        primitive_->start(status);
        ASSERT_EQ(status.getCode(), 0);
    }
    std::vector<std::uint64_t> irqWrites(const std::vector<qxbench::tAccess>& raw) {
        std::vector<std::uint64_t> out;
        for (const tRegisterAccess& a : accessesIn(raw, file_->base(), file_->size()))
            if (a.kind == qxbench::tAccess::kWrite && a.offset == kChangeIrq) out.push_back(a.value);
        return out;
    }

    std::atomic<std::uint32_t> changeStatus{0};
    std::unique_ptr<qxbench::tRegisterFile> file_;
    std::unique_ptr<nQXKDX3100::tDrevokKDX3BusAccessor> accessor_;
    std::unique_ptr<nQXKDX3100::tDI> map_;
    std::unique_ptr<nQXKDX3100::tKDX3DIHelper> helper_;
    tCountingSource source_;
    std::optional<tDrevokKDX3ChangeDetectionPrimitive> primitive_;  // a broker object: not on the plain heap
};

TEST_F(tDrevokKDX3ChangeDetectionPrimitiveTest, PollingModes) {
    struct tCase {
        const char* name;
        std::uint32_t changeStatus;
        std::vector<std::uint64_t> irq;
        bool changeError;
        tReport report;
        std::uint32_t delivered;
    };
    for (const std::int32_t mode : {1, 2, 3}) {
        const std::uint32_t timedOutLine = mode == 1 ? 325 : mode == 2 ? 378 : 439;
        const tCase cases[] = {
            {"change", 0x1, {1}, false, kClean, 1},
            {"change with a change error", 0x3, {1, 2}, true, kClean, 1},
            {"time-out", 0x0, {}, false, {-200474, kPath, timedOutLine}, 0},
            {"time-out with a change error", 0x2, {2}, true, {-200474, kPath, timedOutLine}, 0},
        };
        for (const tCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ": " << c.name);
            TearDown();
            SetUp();
            run(mode);
            changeStatus = c.changeStatus;
            std::uint32_t sample = 0;
            tStatus2 status;
            qxbench::startAccessLog();
            const std::uint32_t got = primitive_->read(1, 20, &sample, nullptr, nullptr, status);
            EXPECT_EQ(irqWrites(qxbench::stopAccessLog()), c.irq);
            EXPECT_EQ(got, c.delivered);
            EXPECT_EQ(reportOf(status), c.report);
            EXPECT_EQ(primitive_->changeErrorFlagged(), c.changeError);
            if (c.delivered == 1) {
                EXPECT_EQ(sample, 0x11223344u);
            }
            tStatus2 check;
            // A hardware change error is reported as a miss, once.
            EXPECT_EQ(primitive_->checkMissedChanges(check), c.changeError);
            EXPECT_FALSE(primitive_->checkMissedChanges(check));
        }
    }
}

// A change the first poll misses is found by a later one, in every polling mode: it lands while the
// read waits (on the first move of the hand clock), and gives one sample and its acknowledge.
TEST_F(tDrevokKDX3ChangeDetectionPrimitiveTest, ALaterPollFindsTheChange) {
    for (const std::int32_t mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        TearDown();
        SetUp();
        run(mode);
        changeStatus = 0;
        const tClockHook lands([] { return true; }, [this] { changeStatus = 1; });
        std::uint32_t sample = 0;
        tStatus2 status;
        const std::uint64_t start = qxbench::clockNanoseconds();
        qxbench::startAccessLog();
        EXPECT_EQ(primitive_->read(1, 100, &sample, nullptr, nullptr, status), 1u);
        EXPECT_EQ(irqWrites(qxbench::stopAccessLog()), (std::vector<std::uint64_t>{1}));
        EXPECT_TRUE(lands.done());
        // The poll that found it ended the wait, long before the time-out.
        EXPECT_LT(qxbench::clockNanoseconds() - start, 100'000'000u);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(sample, 0x11223344u);
    }
}

// Only the sleep mode waits the poll interval (2 ms here) before polling again: a change that lands at
// the first move of the clock is found at once by spinning and yielding, and one interval later when
// sleeping.
TEST_F(tDrevokKDX3ChangeDetectionPrimitiveTest, OnlySleepingWaitsThePollIntervalBetweenPolls) {
    struct tCase {
        std::int32_t mode;
        std::uint64_t atLeast, below;
    };
    for (const tCase& c : {tCase{1, 0, 1'000'000}, tCase{2, 0, 1'000'000}, tCase{3, 2'000'000, 3'000'000}}) {
        SCOPED_TRACE(c.mode);
        TearDown();
        SetUp();
        run(c.mode);
        changeStatus = 0;
        const tClockHook lands([] { return true; }, [this] { changeStatus = 1; });
        std::uint32_t sample = 0;
        tStatus2 status;
        const std::uint64_t start = qxbench::clockNanoseconds();
        EXPECT_EQ(primitive_->read(1, 100, &sample, nullptr, nullptr, status), 1u);
        const std::uint64_t waited = qxbench::clockNanoseconds() - start;
        EXPECT_GE(waited, c.atLeast);
        EXPECT_LT(waited, c.below);
        EXPECT_EQ(reportOf(status), kClean);
    }
}

// A read without a buffer, and a change with no source for its sample, are refused at their lines.
TEST_F(tDrevokKDX3ChangeDetectionPrimitiveTest, AReadNeedsItsBufferAndItsSampleSource) {
    run(1);
    changeStatus = 1;
    tStatus2 noBuffer;
    EXPECT_EQ(primitive_->read(1, 20, nullptr, nullptr, nullptr, noBuffer), 0u);
    expectReport(noBuffer, -50150, kPath, 193);
    tStatus2 status;
    primitive_->setSampleSource(nullptr, status);
    std::uint32_t sample = 7;
    EXPECT_EQ(primitive_->read(1, 20, &sample, nullptr, nullptr, status), 0u);
    expectReport(status, -50150, kPath, 563);
    EXPECT_EQ(sample, 7u);
}

// One sample read for a sink: the sink gets the read's start time and a zero period.
TEST_F(tDrevokKDX3ChangeDetectionPrimitiveTest, ASingleSampleReachesTheTimingSink) {
    run(1);
    changeStatus = 1;
    qxbench::advanceClock(3'000'000);
    const tDUBTime128 before = tDUBSysInfo::getTime(nullptr);
    std::uint32_t sample = 0;
    nQXBOFT100::tTimeStampSink sink;
    tStatus2 status;
    EXPECT_EQ(primitive_->read(1, 100, &sample, nullptr, &sink, status), 1u);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(sample, 0x11223344u);
    EXPECT_EQ(sink.getFirstSampleTime(), before);
    EXPECT_EQ(sink.intervalCalls(), 1u);
}

// Several samples share the read's time-out: once it has run out between two samples the read ends
// with a time-out and keeps the samples taken.
TEST_F(tDrevokKDX3ChangeDetectionPrimitiveTest, SeveralSamplesShareTheReadTimeOut) {
    class tSlowSource : public iChangeSampleSource {
    public:
        void readSample(std::uint32_t offset, void* destination, std::uint32_t size, std::uint32_t,
                        std::uint32_t* count, tStatus2&) override {
            std::memset(static_cast<std::uint8_t*>(destination) + offset, 0x5A, size);
            *count = size;
            qxbench::advanceClock(30'000'000);
        }
    } slow;
    run(1);
    changeStatus = 1;
    tStatus2 status;
    primitive_->setSampleSource(&slow, status);
    std::uint32_t samples[3] = {};
    EXPECT_EQ(primitive_->read(3, 20, samples, nullptr, nullptr, status), 1u);
    expectReport(status, -200474, kPath, 222);
    EXPECT_EQ(samples[0], 0x5A5A5A5Au);
    EXPECT_EQ(samples[1], 0u);
}

TEST_F(tDrevokKDX3ChangeDetectionPrimitiveTest, StopsAfterTheSampleLimit) {
    run(1, 1, 3);
    changeStatus = 1;
    std::uint32_t samples[5] = {};
    tStatus2 status;
    EXPECT_EQ(primitive_->read(5, 100, samples, nullptr, nullptr, status), 3u);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(samples[2], 0x11223346u);
    EXPECT_EQ(samples[3], 0u);
    EXPECT_EQ(primitive_->read(1, 100, samples, nullptr, nullptr, status), 0u);
    expectReport(status, -200278, kPath, 199);
    tStatus2 restarted;
    primitive_->stop(restarted);
    primitive_->start(restarted);
    EXPECT_EQ(primitive_->read(1, 100, samples, nullptr, nullptr, restarted), 1u);
}

// An all-zero mask delivers zero samples, counted as any other; the sink gets the read's start time
// and a zero period.
TEST_F(tDrevokKDX3ChangeDetectionPrimitiveTest, ZeroMaskAndTheTimingSink) {
    run(2);
    changeStatus = 1;
    qxbench::advanceClock(5'000'000);
    const tDUBTime128 before = tDUBSysInfo::getTime(nullptr);
    const std::uint8_t mask[4] = {0, 0, 0, 0};
    std::uint32_t samples[2] = {7, 7};
    nQXBOFT100::tTimeStampSink sink;
    tStatus2 status;
    EXPECT_EQ(primitive_->read(2, 100, samples, mask, &sink, status), 2u);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(samples[0], 0u);
    EXPECT_EQ(samples[1], 0u);
    EXPECT_EQ(sink.getFirstSampleTime(), before);
    EXPECT_EQ(sink.getSampleInterval(), (tDUBTime128{0, 0}));
    EXPECT_EQ(sink.intervalCalls(), 1u);
}

// Cancelled before a polling read, the read ends at its first poll whether the change is there or
// not: no sample is taken and nothing is acknowledged.
TEST_F(tDrevokKDX3ChangeDetectionPrimitiveTest, ACancelledPollingReadTakesNoSample) {
    for (const std::uint32_t flagged : {1u, 0u}) {
        SCOPED_TRACE(flagged ? "change flagged" : "no change");
        TearDown();
        SetUp();
        run(1);
        changeStatus = flagged;
        tStatus2 status;
        primitive_->cancel(status);
        std::uint32_t sample = 7;
        qxbench::startAccessLog();
        EXPECT_EQ(primitive_->read(1, 20, &sample, nullptr, nullptr, status), 0u);
        EXPECT_EQ(irqWrites(qxbench::stopAccessLog()), std::vector<std::uint64_t>{});
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(sample, 7u);
        EXPECT_EQ(source_.next, 0u);
    }
}

TEST_F(tDrevokKDX3ChangeDetectionPrimitiveTest, UnsupportedOperations) {
    tStatus2 arm, disarm, second;
    primitive_->arm(arm);
    primitive_->disarm(disarm);
    std::uint32_t sample = 0;
    EXPECT_EQ(primitive_->readSecond(1, 0, &sample, nullptr, nullptr, second), 0u);
    expectReport(arm, -50256, "source/qxkavp/kdx3/dio/tKDX3ChangeDetectionPrimitive", 91);
    expectReport(disarm, -50256, "source/qxkavp/kdx3/dio/tKDX3ChangeDetectionPrimitive", 100);
    expectReport(second, -200455, kPath, 546);
}

// ---- event mode on the virtual board

// The port lines as the resource layer's source reads them: the DI block's static input register.
// `during`, when set, runs once inside the next read, after the value was taken.
class tPortSampleSource : public iChangeSampleSource {
public:
    explicit tPortSampleSource(nQXKDX3100::tDI* di) : di_(di) {}
    void readSample(std::uint32_t offset, void* destination, std::uint32_t size, std::uint32_t, std::uint32_t* count,
                    tStatus2& status) override {
        const std::uint32_t value = di_->Static_Digital_Input_Register.readField(0, &status);
        std::memcpy(static_cast<std::uint8_t*>(destination) + offset, &value, size);
        *count = size;
        if (during) std::exchange(during, {})();
    }
    std::function<void()> during;

private:
    nQXKDX3100::tDI* di_;
};

class tRecordingPeer : public iChangeDetectionPeer {
public:
    void notifyChange(const std::uint64_t*, std::uint32_t) override { ++changes; }
    void notifyStopped() override { ++stopped; }
    void notifyStarted() override { ++started; }
    std::atomic<int> changes{0};
    std::atomic<int> stopped{0};
    std::atomic<int> started{0};
};

constexpr std::uint32_t kWatched = 0x3;  // port lines 0 and 1, both edges

class tChangeDetectionOnTheBoard : public tWiredKDX3BusTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTest::SetUp());
        tStatus2 status;
        source_.emplace(bus_->getDI(0, status));
        build(&wired_.di(), status);
        ASSERT_EQ(reportOf(status), kClean);
    }
    void TearDown() override {
        primitive_.reset();
        tWiredKDX3BusTest::TearDown();
    }
    void build(nQXKDX3100::tKDX3DIInterruptDispatcher* dispatcher, tStatus2& status) {
        primitive_.reset();
        primitive_.emplace(bus_->getDIHelper(0, status), dispatcher, status);
        primitive_->setSampleSource(&*source_, status);
    }
    // A sample limit other than 0 stops the reads after that many samples.
    void commit(std::uint32_t useInterrupts, std::int32_t waitMode, tStatus2& status, std::uint64_t limit = 0) {
        nQXVEXOR100::tKDX3ChangeDetectionConfig config;
        config.useInterrupts = useInterrupts;
        config.waitMode = waitMode;
        config.risingEdgeLines = kWatched;
        config.fallingEdgeLines = kWatched;
        config.changeSampleSize = 4;
        config.stopAfterLimit = limit != 0 ? 1 : 0;
        config.sampleLimit = limit;
        primitive_->setSettings(config, status);
        primitive_->commit(status);
    }
    // Committed for event mode and started.
    void run() {
        tStatus2 status;
        commit(1, 0, status);
        primitive_->start(status);
        ASSERT_EQ(reportOf(status), kClean);
    }
    void end() {
        tStatus2 status;
        primitive_->stop(status);
        primitive_->uncommit(status);
        EXPECT_EQ(reportOf(status), kClean);
    }
    // The bench drives lines 0 and 1 to levels; the change interrupts reach the handlers.
    void change(std::uint32_t levels) {
        board_.lines().driveLines(kWatched, levels);
        qxbench::deliverPendingInterrupts();
    }
    std::uint32_t readOne(std::uint32_t timeout, tStatus2& status, std::uint32_t* got = nullptr) {
        std::uint32_t sample = 0;
        const std::uint32_t n = primitive_->read(1, timeout, &sample, nullptr, nullptr, status);
        if (got != nullptr) *got = sample;
        return n;
    }

    std::optional<tPortSampleSource> source_;
    std::optional<tDrevokKDX3ChangeDetectionPrimitive> primitive_;  // a broker object: not on the plain heap
};

// Two changes before a read, whether the first was acknowledged before the second (two change
// interrupts) or not (a change interrupt and a change error): the read delivers the newest port
// value and checkMissedChanges answers true once. One change per read is no miss.
TEST_F(tChangeDetectionOnTheBoard, TwoChangesBetweenReadsFlagAMissOnce) {
    for (const bool acknowledgedBetween : {true, false}) {
        SCOPED_TRACE(acknowledgedBetween ? "acknowledged between" : "second before the acknowledge");
        board_.lines().driveLines(kWatched, 0);
        run();
        tStatus2 status;
        change(0x1);
        EXPECT_EQ(readOne(10, status), 1u);
        EXPECT_FALSE(primitive_->checkMissedChanges(status));

        if (acknowledgedBetween) {
            change(0x3);
            change(0x2);
        } else {
            board_.lines().driveLines(kWatched, 0x3);
            board_.lines().driveLines(kWatched, 0x2);
            qxbench::deliverPendingInterrupts();
        }
        std::uint32_t sample = 0;
        EXPECT_EQ(readOne(10, status, &sample), 1u);
        EXPECT_EQ(sample & kWatched, 0x2u);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_TRUE(primitive_->checkMissedChanges(status));
        EXPECT_FALSE(primitive_->checkMissedChanges(status));

        // Consumed by the check: the next read waits for a new change.
        change(0x0);
        EXPECT_EQ(readOne(10, status, &sample), 1u);
        EXPECT_EQ(sample & kWatched, 0x0u);
        EXPECT_FALSE(primitive_->checkMissedChanges(status));
        EXPECT_EQ(reportOf(status), kClean);
        end();
    }
}

// A change that lands while a read takes its sample is not consumed by it: the next read delivers
// it at once, and neither read counts a miss.
TEST_F(tChangeDetectionOnTheBoard, AChangeDuringAReadIsDeliveredByTheNextRead) {
    board_.lines().driveLines(kWatched, 0);
    run();
    tStatus2 status;
    change(0x1);
    source_->during = [this] { change(0x3); };
    std::uint32_t first = 0, second = 0;
    EXPECT_EQ(readOne(10, status, &first), 1u);
    EXPECT_EQ(first & kWatched, 0x1u);
    EXPECT_EQ(readOne(10, status, &second), 1u);
    EXPECT_EQ(second & kWatched, 0x3u);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_FALSE(primitive_->checkMissedChanges(status));
    // Nothing is left: a third read times out.
    EXPECT_EQ(readOne(10, status), 0u);
    expectReport(status, -200474, kPath, 476);
    end();
}

// A read whose wait for the change event timed out took no sample: it does not count towards the
// sample limit, so the next change is still delivered, and only then is the limit reached.
TEST_F(tChangeDetectionOnTheBoard, AReadThatTimedOutLeavesTheSampleLimitAsItWas) {
    board_.lines().driveLines(kWatched, 0);
    tStatus2 status;
    commit(1, 0, status, 1);
    primitive_->start(status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(readOne(10, status), 0u);
    expectReport(status, -200474, kPath, 476);

    tStatus2 next;
    change(0x1);
    std::uint32_t sample = 0;
    EXPECT_EQ(readOne(10, next, &sample), 1u);
    EXPECT_EQ(sample & kWatched, 0x1u);
    EXPECT_EQ(reportOf(next), kClean);
    EXPECT_EQ(readOne(10, next), 0u);
    expectReport(next, -200278, kPath, 199);
    end();
}

// Cancel from another thread ends a read blocked on the change event: it returns no sample and no
// A change error noticed by checkMissedChanges before any read consumes the change counted with it:
// the next read waits for a new change instead of delivering the old one again.
TEST_F(tChangeDetectionOnTheBoard, AMissCheckedBeforeAReadConsumesTheChangesCountedSoFar) {
    board_.lines().driveLines(kWatched, 0);
    run();
    tStatus2 status;
    board_.lines().driveLines(kWatched, 0x1);
    board_.lines().driveLines(kWatched, 0x3);  // before the acknowledge: a change error
    qxbench::deliverPendingInterrupts();
    EXPECT_TRUE(primitive_->checkMissedChanges(status));
    EXPECT_EQ(readOne(10, status), 0u);
    expectReport(status, -200474, kPath, 476);

    tStatus2 next;
    change(0x2);
    std::uint32_t sample = 0;
    EXPECT_EQ(readOne(10, next, &sample), 1u);
    EXPECT_EQ(sample & kWatched, 0x2u);
    EXPECT_EQ(reportOf(next), kClean);
    EXPECT_FALSE(primitive_->checkMissedChanges(next));
    end();
}

// error.
TEST_F(tChangeDetectionOnTheBoard, CancelEndsABlockedRead) {
    run();
    std::uint32_t got = 99;
    tStatus2 readStatus;
    const std::uint64_t before = qxbench::clockNanoseconds();
    std::thread reader([&] { got = readOne(1000, readStatus); });
    // The reader's timed wait moves the hand clock as it looks at the event: then it is blocked.
    EXPECT_TRUE(eventually([before] { return qxbench::clockNanoseconds() != before; })) << "the read never waited";
    tStatus2 status;
    primitive_->cancel(status);
    reader.join();
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(reportOf(readStatus), kClean);
    end();
}

// Commit installs the change and change-error handlers in DI sources 0 and 1 when interrupts are
// asked for in a wait mode that waits on the event (0, or a value outside the polling modes), or a
// linked primitive wants every change; without a dispatcher only the linked case would, and there
// is nowhere to install. Uncommit takes them out again.
TEST_F(tChangeDetectionOnTheBoard, CommitInstallMatrix) {
    struct tCase {
        std::uint32_t useInterrupts;
        std::int32_t waitMode;
        bool linked, dispatcher, installed;
    } const cases[] = {
        {1, 0, false, true, true},  {1, 7, false, true, true},  {0, 0, false, true, false},
        {1, 1, false, true, false}, {1, 2, false, true, false}, {1, 3, false, true, false},
        {0, 0, true, true, true},   {0, 2, true, true, true},   {1, 0, false, false, false},
        {0, 1, true, false, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "useInterrupts " << c.useInterrupts << ", mode " << c.waitMode
                                        << (c.linked ? ", linked" : "") << (c.dispatcher ? "" : ", no dispatcher"));
        tStatus2 status;
        build(c.dispatcher ? &wired_.di() : nullptr, status);
        tRecordingPeer peer;
        if (c.linked) primitive_->setLinkedPrimitive(&peer, status);
        commit(c.useInterrupts, c.waitMode, status);
        ASSERT_EQ(reportOf(status), kClean);
        EXPECT_EQ(primitive_->handlersInstalled(), c.installed);
        for (const std::uint32_t source : {0u, 1u}) {
            const auto* record = wired_.di().getInterruptData(source);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->loadSecondary() != nullptr, c.installed) << "source " << source;
        }
        if (c.installed && c.linked) {
            // Every change reaches the linked primitive, whatever the wait mode.
            primitive_->start(status);
            change(board_.lines().pins() & kWatched ? 0 : 1);
            EXPECT_EQ(peer.changes.load(), 1);
            primitive_->stop(status);
        }
        primitive_->uncommit(status);
        EXPECT_EQ(reportOf(status), kClean);
        for (const std::uint32_t source : {0u, 1u})
            EXPECT_EQ(wired_.di().getInterruptData(source)->loadSecondary(), nullptr) << "source " << source;
    }
}


// Started in event mode, the primitive goes (or is committed again for polling first) and leaves no
// handler behind: a change on the board afterwards reaches none (the dispatcher counts each call it
// makes).
TEST_F(tChangeDetectionOnTheBoard, GoingItTakesItsHandlersOutOfTheDIRecords) {
    for (const bool recommitForPolling : {false, true}) {
        SCOPED_TRACE(recommitForPolling ? "committed again for polling, then destroyed" : "destroyed while started");
        tStatus2 status;
        build(&wired_.di(), status);
        run();
        if (recommitForPolling) {
            commit(1, 1, status);
            EXPECT_FALSE(primitive_->handlersInstalled());
        }
        primitive_.reset();
        EXPECT_EQ(reportOf(status), kClean);
        for (const std::uint32_t source : {0u, 1u})
            ASSERT_EQ(wired_.di().getInterruptData(source)->loadSecondary(), nullptr) << "source " << source;
        const std::uint32_t before = wired_.di().getInterruptData(0)->secondaryCount.load();
        change(board_.lines().pins() & kWatched ? 0 : 1);
        EXPECT_EQ(wired_.di().getInterruptData(0)->secondaryCount.load(), before);
    }
}

// Under an incoming error no operation acts: the constructor opens no event, the settings and the
// commit take nothing (a commit that wants no handlers keeps the error too), cancel and a new sample
// source are not kept, a read consumes no pending change, start clears no miss and tells the linked
// primitive nothing, stop keeps it, and uncommit leaves the handlers in. The error stays each time.
TEST_F(tChangeDetectionOnTheBoard, AnIncomingErrorLeavesEveryOperationUndone) {
    const tReport incoming{kIncomingError, "test", 1};
    {
        primitive_.reset();
        tStatus2 failed;
        makeFailed(failed);
        qxbench::clearAllocationFaults();
        build(&wired_.di(), failed);
        EXPECT_EQ(qxbench::allocationAttempts(), 0u) << "an event opened under the error";
        EXPECT_EQ(reportOf(failed), incoming);
    }
    tStatus2 status;
    build(&wired_.di(), status);
    tRecordingPeer peer;
    commit(0, 1, status);
    ASSERT_EQ(reportOf(status), kClean);
    {
        tStatus2 failed;
        makeFailed(failed);
        commit(1, 0, failed);
        EXPECT_EQ(reportOf(failed), incoming);
        EXPECT_FALSE(primitive_->handlersInstalled());
        // The settings handed in under the error were not taken: the polling ones stay.
        primitive_->commit(status);
        EXPECT_FALSE(primitive_->handlersInstalled());
    }
    {
        // Settings that want the handlers, committed under the error: none are installed.
        nQXVEXOR100::tKDX3ChangeDetectionConfig config;
        config.useInterrupts = 1;
        config.changeSampleSize = 4;
        primitive_->setSettings(config, status);
        tStatus2 failed;
        makeFailed(failed);
        primitive_->commit(failed);
        EXPECT_EQ(reportOf(failed), incoming);
        EXPECT_FALSE(primitive_->handlersInstalled());
        EXPECT_EQ(wired_.di().getInterruptData(0)->loadSecondary(), nullptr);
    }
    primitive_->setLinkedPrimitive(&peer, status);
    commit(1, 0, status);
    board_.lines().driveLines(kWatched, 0);
    primitive_->start(status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_TRUE(primitive_->handlersInstalled());
    ASSERT_EQ(peer.started.load(), 1);

    const auto underError = [&](const char* name, const std::function<void(tStatus2&)>& run) {
        SCOPED_TRACE(name);
        tStatus2 failed;
        makeFailed(failed);
        run(failed);
        EXPECT_EQ(reportOf(failed), incoming);
    };
    underError("cancel", [&](tStatus2& s) { primitive_->cancel(s); });
    underError("sample source", [&](tStatus2& s) { primitive_->setSampleSource(nullptr, s); });
    change(0x1);
    underError("read", [&](tStatus2& s) {
        std::uint32_t sample = 7;
        EXPECT_EQ(primitive_->read(1, 10, &sample, nullptr, nullptr, s), 0u);
        EXPECT_EQ(sample, 7u);
    });
    // The change is still there for a clean read, which is neither cancelled nor without its source.
    std::uint32_t sample = 0;
    EXPECT_EQ(readOne(10, status, &sample), 1u);
    EXPECT_EQ(sample & kWatched, 0x1u);
    EXPECT_EQ(reportOf(status), kClean);

    // A second change before the acknowledge: a change error, a miss to report.
    board_.lines().driveLines(kWatched, 0x3);
    board_.lines().driveLines(kWatched, 0x2);
    qxbench::deliverPendingInterrupts();
    underError("start", [&](tStatus2& s) { primitive_->start(s); });
    EXPECT_EQ(peer.started.load(), 1);
    underError("miss check", [&](tStatus2& s) { EXPECT_FALSE(primitive_->checkMissedChanges(s)); });
    EXPECT_TRUE(primitive_->checkMissedChanges(status));

    underError("stop", [&](tStatus2& s) { primitive_->stop(s); });
    EXPECT_EQ(peer.stopped.load(), 0);
    underError("uncommit", [&](tStatus2& s) { primitive_->uncommit(s); });
    EXPECT_TRUE(primitive_->handlersInstalled());
    for (const std::uint32_t source : {0u, 1u})
        EXPECT_NE(wired_.di().getInterruptData(source)->loadSecondary(), nullptr) << "source " << source;
    end();
    EXPECT_EQ(peer.stopped.load(), 1);
}

// Start tells the linked primitive, and stop tells it and lets it go: a later run tells it nothing.
TEST_F(tChangeDetectionOnTheBoard, StartAndStopTellTheLinkedPrimitive) {
    tStatus2 status;
    tRecordingPeer peer;
    primitive_->setLinkedPrimitive(&peer, status);
    commit(0, 0, status);
    primitive_->start(status);
    EXPECT_EQ(peer.started.load(), 1);
    EXPECT_EQ(peer.stopped.load(), 0);
    primitive_->stop(status);
    EXPECT_EQ(peer.started.load(), 1);
    EXPECT_EQ(peer.stopped.load(), 1);
    primitive_->start(status);
    primitive_->stop(status);
    EXPECT_EQ(peer.started.load(), 1) << "let go at the first stop";
    EXPECT_EQ(peer.stopped.load(), 1) << "let go at the first stop";
    primitive_->uncommit(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// The linked primitive hears each change with the count of changes before it, and each change error
// with the count of change errors before it: the two counts are kept apart.
TEST_F(tChangeDetectionOnTheBoard, TheLinkedPrimitiveGetsTheCountBeforeEachChangeAndEachChangeError) {
    class tCountingPeer : public tRecordingPeer {
    public:
        void notifyChange(const std::uint64_t* before, std::uint32_t) override { counts.push_back(*before); }
        std::vector<std::uint64_t> counts;
    } peer;
    board_.lines().driveLines(kWatched, 0);
    tStatus2 status;
    primitive_->setLinkedPrimitive(&peer, status);
    run();
    change(0x1);
    change(0x3);
    EXPECT_EQ(peer.counts, (std::vector<std::uint64_t>{0, 1}));
    for (std::uint32_t round = 0; round < 2; ++round) {
        // A second change before the first is acknowledged: a change and a change error.
        board_.lines().driveLines(kWatched, round == 0 ? 0x2 : 0x1);
        board_.lines().driveLines(kWatched, round == 0 ? 0x0 : 0x3);
        qxbench::deliverPendingInterrupts();
    }
    EXPECT_EQ(peer.counts, (std::vector<std::uint64_t>{0, 1, 2, 0, 3, 1}));
    end();
}

// A read for a sink that takes no sample leaves the sink alone and keeps its time-out report.
TEST_F(tDrevokKDX3ChangeDetectionPrimitiveTest, AReadThatTakesNoSampleLeavesTheSinkAlone) {
    for (const std::uint32_t count : {1u, 2u}) {
        SCOPED_TRACE(count);
        run(1);
        std::uint32_t samples[2] = {7, 7};
        nQXBOFT100::tTimeStampSink sink;
        tStatus2 status;
        EXPECT_EQ(primitive_->read(count, 20, samples, nullptr, &sink, status), 0u);
        expectReport(status, -200474, kPath, 325);
        EXPECT_EQ(sink.intervalCalls(), 0u);
        EXPECT_EQ(sink.getFirstSampleTime(), (tDUBTime128{0, 0}));
        EXPECT_EQ(samples[0], 7u);
        tStatus2 stopped;
        primitive_->stop(stopped);
    }
}

// A primitive made by name has no DI helper, dispatcher or change event: its life cycle runs on a
// clean status and touches nothing.
TEST_F(tDrevokKDX3ChangeDetectionPrimitiveTest, AMadeByNamePrimitiveRunsItsLifeCycleWithoutItsParts) {
    std::optional<tDrevokKDX3ChangeDetectionPrimitive> made;
    made.emplace();
    nQXVEXOR100::tKDX3ChangeDetectionConfig config;
    config.risingEdgeLines = 0x3;
    config.useInterrupts = 1;
    tStatus2 status;
    made->setSettings(config, status);
    made->commit(status);
    qxbench::startAccessLog();
    made->start(status);
    made->cancel(status);
    made->stop(status);
    made->uncommit(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(qxbench::stopAccessLog().empty());
}

// A sink that refuses one of its two operations with -7400 and keeps what the other is given.
class tRefusingTimeStampSink : public nQXBOFT100::tTimeStampSink {
public:
    explicit tRefusingTimeStampSink(bool refusesTheInterval) : refusesTheInterval_(refusesTheInterval) {}
    void setFirstSampleTime(const tDUBTime128* time, tStatus2& status) override {
        if (!refusesTheInterval_) refuse(status);
        tTimeStampSink::setFirstSampleTime(time, status);
    }
    void setSampleInterval(const tDUBTime128* interval, tStatus2& status) override {
        if (refusesTheInterval_) refuse(status);
        tTimeStampSink::setSampleInterval(interval, status);
    }

private:
    static void refuse(tStatus2& status) { status.setCode(-7400, "qxtest", "sink", 1); }
    bool refusesTheInterval_;
};

// A sink that refuses the read's start time or its period: the read keeps its samples and passes
// the sink's refusal on, for one sample and for several.
TEST_F(tDrevokKDX3ChangeDetectionPrimitiveTest, ATimingSinksRefusalReachesTheReader) {
    for (const std::uint32_t count : {1u, 2u}) {
        for (const bool refusesTheInterval : {false, true}) {
            SCOPED_TRACE(testing::Message() << count << (refusesTheInterval ? " interval" : " start time"));
            TearDown();
            SetUp();
            run(1);
            changeStatus = 1;
            std::uint32_t samples[2] = {};
            tRefusingTimeStampSink sink(refusesTheInterval);
            tStatus2 status;
            EXPECT_EQ(primitive_->read(count, 100, samples, nullptr, &sink, status), count);
            EXPECT_EQ(reportOf(status), (tReport{-7400, "sink", 1}));
            EXPECT_EQ(samples[count - 1], 0x11223344u + count - 1);
        }
    }
}

// A commit again with settings that want no handlers reports a failure to take out those of the
// commit before: here the DI dispatcher's block accessor has no lock (its lock record was the
// allocation that failed), which the first commit's install reported already.
TEST_F(tDrevokKDX3ChangeDetectionPrimitiveTest, ARecommitPassesOnTheFailureToTakeOutItsHandlers) {
    qxbench::failNthAllocation(1);
    tStatus2 lockless;
    nQXKDX3100::tDrevokKDX3BusAccessor accessor(file_->base(), 0x80, 0x04, &lockless);
    qxbench::clearAllocationFaults();
    ASSERT_EQ(lockless.getCode(), -52000);
    nQXKDX3100::tDI map(&accessor, nullptr);
    tStatus2 status;
    nQXKDX3100::tKDX3DIInterruptDispatcher dispatcher(&map, status);
    primitive_.emplace(helper_.get(), &dispatcher, status);
    primitive_->setSampleSource(&source_, status);
    ASSERT_EQ(reportOf(status), kClean);
    const tReport noLock{-52000, "qxkdx3/tDrevokKDX3BusAccessor", 88};

    nQXVEXOR100::tKDX3ChangeDetectionConfig config;
    config.useInterrupts = 1;
    config.changeSampleSize = 4;
    tStatus2 installed;
    primitive_->setSettings(config, installed);
    primitive_->commit(installed);
    EXPECT_EQ(reportOf(installed), noLock);
    ASSERT_TRUE(primitive_->handlersInstalled());

    config.waitMode = 1;
    tStatus2 recommitted;
    primitive_->setSettings(config, recommitted);
    primitive_->commit(recommitted);
    EXPECT_EQ(reportOf(recommitted), noLock);
    EXPECT_FALSE(primitive_->handlersInstalled());
    EXPECT_EQ(dispatcher.getInterruptData(0)->loadSecondary(), nullptr);
    primitive_.reset();
}

// The time-out is checked only between samples: one that runs out while the last sample is taken
// ends a read that has all its samples, and the read reports nothing.
TEST_F(tDrevokKDX3ChangeDetectionPrimitiveTest, ATimeOutDuringTheLastSampleIsNoTimeOut) {
    class tSlowLastSource : public iChangeSampleSource {
    public:
        void readSample(std::uint32_t offset, void* destination, std::uint32_t size, std::uint32_t,
                        std::uint32_t* count, tStatus2&) override {
            std::memset(static_cast<std::uint8_t*>(destination) + offset, 0x5A, size);
            *count = size;
            if (++calls == 2) qxbench::advanceClock(30'000'000);
        }
        std::uint32_t calls = 0;
    } slowLast;
    run(1);
    changeStatus = 1;
    tStatus2 status;
    primitive_->setSampleSource(&slowLast, status);
    std::uint32_t samples[2] = {};
    EXPECT_EQ(primitive_->read(2, 20, samples, nullptr, nullptr, status), 2u);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(samples[1], 0x5A5A5A5Au);
}


// A poll whose read of the change status fails ends the read at once with that failure: the sleeping
// mode does not wait its poll interval (2 ms here) before it gives up, and no sample is taken.
TEST_F(tDrevokKDX3ChangeDetectionPrimitiveTest, AFailedFirstPollEndsTheReadWithoutWaiting) {
    class tStatusReadRefused : public tForwardingAccessor {
    public:
        using tForwardingAccessor::tForwardingAccessor;
        std::uint32_t read32(std::uint32_t o, tStatus2* s) override {
            if (o != kChangeStatus) return inner_.read32(o, s);
            refuse(s);
            return 0;
        }
    } refusing(*accessor_);
    run(3);
    changeStatus = 0;
    map_->accessor = &refusing;
    std::uint32_t sample = 7;
    tStatus2 status;
    const std::uint64_t start = qxbench::clockNanoseconds();
    EXPECT_EQ(primitive_->read(1, 20, &sample, nullptr, nullptr, status), 0u);
    EXPECT_LT(qxbench::clockNanoseconds() - start, 1'000'000u);
    map_->accessor = accessor_.get();
    EXPECT_EQ(reportOf(status), (tReport{-50400, "test/accessor", 1}));
    EXPECT_EQ(sample, 7u);
    EXPECT_EQ(source_.next, 0u);
}

// The mask is applied byte by byte to the sample's own bytes only: a byte of the reader's buffer
// just past the sample is left as it was, even where the mask's next byte is zero.
TEST_F(tDrevokKDX3ChangeDetectionPrimitiveTest, TheMaskStaysWithinTheSample) {
    run(1);
    changeStatus = 1;
    const std::uint8_t mask[5] = {0xFF, 0x0F, 0xF0, 0x00, 0x00};
    std::uint8_t buffer[5] = {7, 7, 7, 7, 0xEE};
    tStatus2 status;
    EXPECT_EQ(primitive_->read(1, 20, buffer, mask, nullptr, status), 1u);
    EXPECT_EQ(reportOf(status), kClean);
    const std::uint8_t expected[5] = {0x44, 0x03, 0x20, 0x00, 0xEE};
    EXPECT_EQ(std::memcmp(buffer, expected, sizeof expected), 0)
        << std::hex << +buffer[0] << " " << +buffer[1] << " " << +buffer[2] << " " << +buffer[3] << " " << +buffer[4];
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// A polling read that times out ends with its last poll: the change status register keeps what that
// poll read (no access after the time-out report leaves the error's all ones in its shadow).
TEST_F(tDrevokKDX3ChangeDetectionPrimitiveTest, ATimedOutPollingReadEndsWithItsLastPoll) {
    for (const std::int32_t mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        TearDown();
        SetUp();
        run(mode);
        changeStatus = 0;
        std::uint32_t sample = 7;
        tStatus2 status;
        EXPECT_EQ(primitive_->read(1, 20, &sample, nullptr, nullptr, status), 0u);
        EXPECT_EQ(status.getCode(), -200474);
        EXPECT_EQ(map_->DI_ChangeDetectStatusRegister.shadow, 0u);
        EXPECT_EQ(sample, 7u);
        EXPECT_EQ(source_.next, 0u);
    }
}

// A primitive fresh from its constructor is not cancelled: committed and read before any start, a
// polling read takes the change the board flags.
TEST_F(tDrevokKDX3ChangeDetectionPrimitiveTest, AReadBeforeAnyStartIsNotCancelled) {
    nQXVEXOR100::tKDX3ChangeDetectionConfig config;
    config.waitMode = 1;
    config.pollInterval = 2;
    config.changeSampleSize = 4;
    tStatus2 status;
    primitive_->setSettings(config, status);
    primitive_->commit(status);
    ASSERT_EQ(status.getCode(), 0);
    changeStatus = 1;
    std::uint32_t sample = 0;
    EXPECT_EQ(primitive_->read(1, 20, &sample, nullptr, nullptr, status), 1u);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(sample, 0x11223344u);
}

}  // namespace
}  // namespace qxtest
