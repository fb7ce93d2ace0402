// The Solvander board's sensor interface in the virtual board FPGA's window: the low ten bits of the
// first sensor's status word, the read made at construction, and the simulated device that touches
// nothing.
#include "vexory/tBoardFpgaFixture.h"

#include "support/makeFailed.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/tSolvanderTemperatureSensorPrimitive.h"

#include <qx/hw/solvanderFpga.h>

#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tSolvanderTemperatureSensorPrimitive;
using nQXVEXORLP100::tSolvanderFpgaRegMap;
using qxhw::tSolvanderFpga;

constexpr const char* kSensorSource = "source/qxkavp/kdx3/tSolvanderTemperatureSensorPrimitive";
constexpr std::int32_t kUntouched = 0x5A5A;

class tSolvanderSensor : public tBoardFpgaTest {
protected:
    tSolvanderSensor()
        : tBoardFpgaTest(0x60000, tSolvanderFpga::kWindowOffset, tSolvanderFpga::kWindowSize, 0), fpga_(bar_) {}
    void SetUp() override {
        tBoardFpgaTest::SetUp();
        tStatus2 status;
        map_ = std::make_unique<tSolvanderFpgaRegMap>(&accessor_, &status);
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        map_.reset();
        tBoardFpgaTest::TearDown();
    }

    tSolvanderFpga fpga_;
    std::unique_ptr<tSolvanderFpgaRegMap> map_;
};

TEST_F(tSolvanderSensor, ReadingIsTheLowTenBitsOfTheFirstStatusWord) {
    fpga_.setTemperatureWord(1, 0x111);  // the other sensors are not the board's reading
    fpga_.setTemperatureWord(2, 0x222);
    struct tCase {
        std::uint32_t word;
        std::int32_t value;
    };
    const tCase cases[] = {
        {0xFFFFFC05, 5},  // every bit from 10 up set
        {0x000003FF, 0x3FF},
        {0x00000400, 0},
        {0x000002A5, 0x2A5},
    };
    tStatus2 made;
    fpga_.setTemperatureWord(0, cases[0].word);
    startLog();
    tSolvanderTemperatureSensorPrimitive sensor(map_.get(), 0, made);
    EXPECT_EQ(log(), tAccessLog{rd(0x210, 4, cases[0].word)});  // the read at construction
    EXPECT_EQ(reportOf(made), kClean);
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.word);
        fpga_.setTemperatureWord(0, c.word);
        std::int32_t value = kUntouched;
        tStatus2 status;
        startLog();
        EXPECT_TRUE(sensor.read(&value, 3, status));  // any channel
        EXPECT_EQ(log(), tAccessLog{rd(0x210, 4, c.word)});
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(reportOf(status), kClean);
    }
}

TEST_F(tSolvanderSensor, ASimulatedSensorReadsZeroWithoutAnyAccess) {
    fpga_.setTemperatureWord(0, 0x155);
    tStatus2 status;
    startLog();
    tSolvanderTemperatureSensorPrimitive sensor(map_.get(), 1, status);
    std::int32_t value = kUntouched;
    EXPECT_TRUE(sensor.read(&value, 1, status));
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(value, 0);
    EXPECT_EQ(reportOf(status), kClean);
}

TEST_F(tSolvanderSensor, RefusedReadsTouchNothing) {
    tStatus2 made;
    tSolvanderTemperatureSensorPrimitive sensor(map_.get(), 0, made);
    struct tCase {
        const char* name;
        bool incomingError;
        bool nullValue;
        tReport report;
    };
    const tCase cases[] = {
        {"null value", false, true, {-50150, kSensorSource, 36}},
        {"incoming error", true, false, {kIncomingError, "test", 1}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        if (c.incomingError) makeFailed(status);
        std::int32_t value = kUntouched;
        startLog();
        EXPECT_FALSE(sensor.read(c.nullValue ? nullptr : &value, 1, status));
        EXPECT_EQ(log(), tAccessLog{});
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(value, kUntouched);
    }
    tStatus2 status;
    tSolvanderTemperatureSensorPrimitive unbound(nullptr, 0, status);
    expectReport(status, -50004, kSensorSource, 44);
}

// Called past the base's checks with a status already in error, the reading touches neither the
// sensor nor the value and answers false.
TEST_F(tSolvanderSensor, TheSensorReadRefusesAnIncomingError) {
    fpga_.setTemperatureWord(0, 0x155);
    tStatus2 made;
    tSolvanderTemperatureSensorPrimitive sensor(map_.get(), 0, made);
    tStatus2 status;
    makeFailed(status);
    std::int32_t value = kUntouched;
    startLog();
    EXPECT_FALSE(sensor.readSensor(&value, status));
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(value, kUntouched);
    EXPECT_EQ(reportOf(status), (tReport{kIncomingError, "test", 1}));
}

// A simulated sensor refuses an incoming error too: it answers false and leaves the value alone.
TEST_F(tSolvanderSensor, ASimulatedSensorRefusesAnIncomingError) {
    tStatus2 made;
    tSolvanderTemperatureSensorPrimitive sensor(map_.get(), 1, made);
    tStatus2 status;
    makeFailed(status);
    std::int32_t value = kUntouched;
    EXPECT_FALSE(sensor.read(&value, 1, status));
    EXPECT_EQ(value, kUntouched);
    EXPECT_EQ(reportOf(status), (tReport{kIncomingError, "test", 1}));
}

}  // namespace
}  // namespace qxtest
