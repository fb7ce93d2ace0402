// Change detection in the polling wait modes over a DI window whose change status a test sets: the
// acknowledge writes, the sticky change error, the code and line of each mode's time-out; the
// sample limit; the byte mask; and the time stamps the reader's sink receives.
#include "source/qxkavp/kdx3/dio/tDrevokKDX3ChangeDetectionPrimitive.h"

#include "support/flushEveryWritable.h"
#include "support/tBenchTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <qx/boft/iTimeStampSink.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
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
    void readSample(std::uint32_t offset, void* destination, std::uint32_t size, std::uint32_t,
                    std::uint32_t* count, tStatus2&) override {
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
        file_->onRead(kChangeStatus, [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return changeStatus.load(); });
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

}  // namespace
}  // namespace qxtest
