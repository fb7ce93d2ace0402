// The Malvora board's ADT75 sensor over the virtual board FPGA: its 12-bit reading, the one channel
// it takes, a construction that reads nothing, and the time-out on the hand clock, which a simulated
// device (its FPGA accessor disabled) runs into as well.
#include "calibration/tFpgaSensorFixture.h"

#include "support/makeFailed.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/tMalvoraADT75TemperatureSensorPrimitive.h"

#include <qx/bench/clock.h>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tMalvoraADT75TemperatureSensorPrimitive;
using nQXVEXORLP100::tMalvora;

// Refusals are compared in full, code, source name and number, so the numbers expected below have
// to follow the checks in that source.
constexpr const char* kSensorSource = "source/qxkavp/kdx3/tMalvoraADT75TemperatureSensorPrimitive";
// No reading can equal this: it has bits set above the low twelve. A value still holding it after
// a read was therefore not written.
constexpr std::int32_t kUntouched = 0x5A5A;

class tMalvoraSensor : public tFpgaSensorTest<tMalvora> {
protected:
    tMalvoraSensor() : tFpgaSensorTest(qxhw::tQuentaFpgaContents::malvora()) {}
};

// One sensor serves all the rows, so each read has to run a conversion of its own rather than
// repeat an earlier result.
TEST_F(tMalvoraSensor, ReadingKeepsTwelveBitsOfTheHighByteOverTheLowByte) {
    build();
    startLog();
    tMalvoraADT75TemperatureSensorPrimitive sensor(map_.get());
    EXPECT_EQ(fpgaLog(), tAccessLog{});  // construction reads nothing
    struct tCase {
        std::uint8_t high, low;
        std::uint32_t runningPolls;
        std::int32_t value;
    };
    // The two bytes are joined and the top four bits dropped: 0xF3 over 0x21 is 0xF321, which
    // gives 0x321. A reading of 0xFFF stays positive and is not extended as a sign.
    const tCase cases[] = {
        {0xF3, 0x21, 0, 0x321},
        {0x0F, 0xFF, 2, 0xFFF},
        {0x12, 0x34, 0, 0x234},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.value);
        fpga_.setTemperature(c.high, c.low);
        // The second row keeps the conversion running for two polls, and the expected log is built
        // from the same count, so a poll too many or too few shows up.
        fpga_.setConversionPolls(c.runningPolls);
        std::int32_t value = kUntouched;
        tStatus2 status;
        startLog();
        EXPECT_TRUE(sensor.read(&value, 1, status));
        EXPECT_EQ(fpgaLog(), conversion(c.runningPolls, c.high, c.low));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(reportOf(status), kClean);
    }
}

TEST_F(tMalvoraSensor, RefusedReadsTouchNeitherTheValueNorTheFpga) {
    build();
    tMalvoraADT75TemperatureSensorPrimitive sensor(map_.get());
    struct tCase {
        const char* name;
        std::uint32_t channel;
        bool nullValue;
        bool incomingError;
        tReport report;
    };
    // Each row has one reason to be refused: the null value comes with the accepted channel 1, and
    // the incoming error with arguments that would otherwise read.
    const tCase cases[] = {
        {"channel 0", 0, false, false, {-50150, kSensorSource, 31}},
        {"channel 2", 2, false, false, {-50150, kSensorSource, 31}},
        {"null value", 1, true, false, {-50150, kSensorSource, 27}},
        {"incoming error", 1, false, true, {kIncomingError, "test", 1}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        if (c.incomingError) makeFailed(status);
        std::int32_t value = kUntouched;
        startLog();
        EXPECT_FALSE(sensor.read(c.nullValue ? nullptr : &value, c.channel, status));
        EXPECT_EQ(fpgaLog(), tAccessLog{});
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(value, kUntouched);
    }
    // The constructor takes no status, so a missing map can only be reported by the read. The
    // pointer and the channel are good here, which leaves the map as the only reason.
    tMalvoraADT75TemperatureSensorPrimitive unbound(nullptr);
    std::int32_t value = kUntouched;
    tStatus2 status;
    EXPECT_FALSE(unbound.read(&value, 1, status));
    expectReport(status, -50004, kSensorSource, 35);
}

// A done bit that never rises, and a simulated device, whose disabled accessor is neither written
// nor polled: both end after the 10 ms time-out.
TEST_F(tMalvoraSensor, AConversionThatNeverEndsTimesOutAfterTenMilliseconds) {
    struct tCase {
        const char* name;
        std::uint32_t disabled;
        bool accessed;
    };
    const tCase cases[] = {{"real board", 0, true}, {"simulated device", 1, false}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.disabled);
        fpga_.setConversionPolls(qxhw::tQuentaFpga::kConversionNeverDone);
        tMalvoraADT75TemperatureSensorPrimitive sensor(map_.get());
        const std::uint64_t start = qxbench::clockNanoseconds();
        std::int32_t value = kUntouched;
        tStatus2 status;
        startLog();
        EXPECT_FALSE(sensor.read(&value, 1, status));
        const tAccessLog accesses = fpgaLog();
        expectReport(status, -50152, kSensorSource, 41);
        EXPECT_EQ(value, kUntouched);
        const std::uint64_t waited = qxbench::clockNanoseconds() - start;
        // The wait may overrun the time-out, but by less than 20 poll steps. The lower bound
        // catches a read that gives up early.
        EXPECT_GE(waited, kTimeoutNs);
        EXPECT_LT(waited, kTimeoutNs + 20 * kPollStep);
        if (c.accessed) {
            // On the real board the log opens with the write that starts the conversion and ends
            // with a poll that still reads 0x00. More than two entries means that it polled
            // repeatedly.
            ASSERT_GT(accesses.size(), 2u);
            EXPECT_EQ(accesses.front(), wr(0x17, 1, 0x01));
            EXPECT_EQ(accesses.back(), rd(0x17, 1, 0x00));
        } else {
            EXPECT_EQ(accesses, tAccessLog{});
        }
        // Each case builds anew with its own disabled flag, so the map and then the accessor are
        // released first.
        map_.reset();
        accessor_.reset();
    }
}

}  // namespace
}  // namespace qxtest
