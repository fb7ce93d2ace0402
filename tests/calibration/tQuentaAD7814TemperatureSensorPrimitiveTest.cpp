// The Quenta board's AD7814 sensor over the virtual board FPGA: the conversion sequence and its
// 16-bit reading, the read made at construction, the time-out on the hand clock, a register error in
// the middle of the poll, and the simulated device that touches nothing.
#include "calibration/tFpgaSensorFixture.h"

#include "support/makeFailed.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/tQuentaAD7814TemperatureSensorPrimitive.h"

#include <qx/bench/clock.h>

#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tQuentaAD7814TemperatureSensorPrimitive;
using nQXVEXORLP100::tQuenta;
using nQXVEXORLP100::tQuentaFPGARegisterAccessor;

constexpr const char* kSensorSource = "source/qxkavp/kdx3/tQuentaAD7814TemperatureSensorPrimitive";
constexpr std::int32_t kUntouched = 0x5A5A;
constexpr nQXQuarl000::tReportSource kCreator("test/creator");

class tQuentaSensor : public tFpgaSensorTest<tQuenta> {
protected:
    tQuentaSensor() : tFpgaSensorTest(qxhw::tQuentaFpgaContents{}) {}

    // A sensor on a real board (its construction read done and checked) or on a simulated one.
    std::unique_ptr<tQuentaAD7814TemperatureSensorPrimitive> sensor(std::uint32_t simulated = 0) {
        tStatus2 status;
        std::unique_ptr<tQuentaAD7814TemperatureSensorPrimitive> made(
            new (status, kCreator, 1) tQuentaAD7814TemperatureSensorPrimitive(map_.get(), simulated, status));
        EXPECT_EQ(reportOf(status), kClean);
        return made;
    }
};

TEST_F(tQuentaSensor, ReadingIsTheHighByteOverTheLowByteAfterTheDoneBit) {
    build();
    const auto s = sensor();
    struct tCase {
        std::uint8_t high, low;
        std::uint32_t runningPolls;
        std::int32_t value;
    };
    const tCase cases[] = {
        {0x12, 0x34, 0, 0x1234},
        {0x12, 0x34, 5, 0x1234},
        {0xFF, 0xFE, 1, 0xFFFE},  // all sixteen bits, no sign taken
        {0x00, 0x80, 0, 0x0080},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.value);
        fpga_.setTemperature(c.high, c.low);
        fpga_.setConversionPolls(c.runningPolls);
        std::int32_t value = kUntouched;
        tStatus2 status;
        startLog();
        EXPECT_TRUE(s->read(&value, 7, status));  // any channel
        EXPECT_EQ(fpgaLog(), conversion(c.runningPolls, c.high, c.low));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(reportOf(status), kClean);
    }
}

TEST_F(tQuentaSensor, ConstructionOnARealBoardReadsOnceAndFailsWithTheSensor) {
    build();
    fpga_.setTemperature(0x01, 0x02);
    startLog();
    sensor();
    EXPECT_EQ(fpgaLog(), conversion(0, 0x01, 0x02));

    fpga_.setConversionPolls(qxhw::tQuentaFpga::kConversionNeverDone);
    tStatus2 status;
    tQuentaAD7814TemperatureSensorPrimitive failing(map_.get(), 0, status);
    expectReport(status, -50152, kSensorSource, 52);
}

TEST_F(tQuentaSensor, ADoneBitThatNeverRisesTimesOutAfterTenMilliseconds) {
    build();
    const auto s = sensor();
    fpga_.setConversionPolls(qxhw::tQuentaFpga::kConversionNeverDone);
    const std::uint64_t polls = fpga_.conversionPolls();
    const std::uint64_t start = qxbench::clockNanoseconds();
    std::int32_t value = kUntouched;
    tStatus2 status;
    EXPECT_FALSE(s->read(&value, 1, status));
    expectReport(status, -50152, kSensorSource, 52);
    EXPECT_EQ(value, kUntouched);
    const std::uint64_t waited = qxbench::clockNanoseconds() - start;
    EXPECT_GE(waited, kTimeoutNs);
    EXPECT_LT(waited, kTimeoutNs + 20 * kPollStep);
    EXPECT_GT(fpga_.conversionPolls() - polls, 50u);  // polled all along, without pausing
}

// The accessor fails while the sensor polls: the poll ends at once with that error, and the read
// neither stores the all-ones answer nor reports success.
TEST_F(tQuentaSensor, ARegisterErrorInThePollEndsTheReadWithFalse) {
    build();
    const auto s = sensor();
    fpga_.setConversionPolls(qxhw::tQuentaFpga::kConversionNeverDone);
    tStatus2 refused;
    makeFailed(refused);
    tQuentaFPGARegisterAccessor failed(helper_, 0, &refused);
    tQuentaFPGARegisterAccessor* const working = map_->accessor;
    const std::uint64_t failAt = qxbench::clockNanoseconds() + 3 * kPollStep;
    const std::uint64_t listener = qxbench::addClockListener([&](std::uint64_t now) {
        if (now >= failAt) map_->accessor = &failed;
    });
    std::int32_t value = kUntouched;
    tStatus2 status;
    const bool read = s->read(&value, 1, status);
    qxbench::removeClockListener(listener);
    map_->accessor = working;
    EXPECT_FALSE(read);
    expectReport(status, -50150, "qxkavrlp/vexory/tQuentaFPGARegisterAccessor", 120);
    EXPECT_EQ(value, kUntouched);
    EXPECT_LT(qxbench::clockNanoseconds(), failAt + 5 * kPollStep);  // no wait for the time-out
}

TEST_F(tQuentaSensor, ASimulatedSensorReadsZeroWithoutAnyAccess) {
    build(1);
    startLog();
    const auto s = sensor(1);
    std::int32_t value = kUntouched;
    tStatus2 status;
    EXPECT_TRUE(s->read(&value, 1, status));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(fpga_.transfers(), 0u);
}

TEST_F(tQuentaSensor, RefusedReadsTouchNothing) {
    build();
    const auto s = sensor();
    struct tCase {
        const char* name;
        bool incomingError;
        bool nullValue;
        tReport report;
    };
    const tCase cases[] = {
        {"null value", false, true, {-50150, kSensorSource, 38}},
        {"incoming error", true, false, {kIncomingError, "test", 1}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        if (c.incomingError) makeFailed(status);
        std::int32_t value = kUntouched;
        startLog();
        EXPECT_FALSE(s->read(c.nullValue ? nullptr : &value, 1, status));
        EXPECT_EQ(fpgaLog(), tAccessLog{});
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(value, kUntouched);
    }
    tStatus2 status;
    std::int32_t value = kUntouched;
    tQuentaAD7814TemperatureSensorPrimitive unbound(nullptr, 1, status);
    tQuentaAD7814TemperatureSensorPrimitive real(nullptr, 0, status);
    expectReport(status, -50004, kSensorSource, 46);
    tStatus2 again;
    EXPECT_FALSE(real.read(&value, 1, again));
    EXPECT_EQ(value, kUntouched);
}

// Made from the platform allocator and destroyed through the interface; an allocator without memory
// gives null and -50352 at the creator's place, and nothing is read.
TEST_F(tQuentaSensor, LivesInPlatformMemoryAndDiesThroughItsInterface) {
    build();
    const std::int64_t before = qxbench::liveAllocations();
    tStatus2 status;
    nQXVEXOP100::iTemperatureSensorPrimitive* made =
        new (status, kCreator, 3) tQuentaAD7814TemperatureSensorPrimitive(map_.get(), 1, status);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(qxbench::liveAllocations(), before + 1);
    delete made;
    EXPECT_EQ(qxbench::liveAllocations(), before);

    startLog();
    qxbench::failNthAllocation(1);
    EXPECT_EQ(new (status, kCreator, 3) tQuentaAD7814TemperatureSensorPrimitive(map_.get(), 0, status), nullptr);
    qxbench::clearAllocationFaults();
    expectReport(status, -50352, "test/creator", 3);
    EXPECT_EQ(fpgaLog(), tAccessLog{});
}

}  // namespace
}  // namespace qxtest
