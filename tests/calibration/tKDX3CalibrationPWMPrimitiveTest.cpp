// The calibration PWM on the board-services map: which values reach the 32-bit register at 0x20 (a
// change, or the mark reset left; never an unchanged value on a clean register), no block flush, an
// error that touches nothing, and the primitive's life in platform memory behind its interface.
#include "calibration/tBrdServicesFixture.h"

#include "support/makeFailed.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/tKDX3CalibrationPWMPrimitive.h"

#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::iReferenceVoltagePrimitive;
using nQXVEXOP100::tKDX3CalibrationPWMPrimitive;

constexpr nQXQuarl000::tReportSource kCreator("test/creator");

class tCalibrationPWM : public tBrdServicesTest {};

TEST_F(tCalibrationPWM, OnlyAChangedOrStillMarkedValueIsWritten) {
    struct tCase {
        const char* name;
        bool settled;  // the register was flushed since reset
        std::vector<std::uint32_t> values;
        tAccessLog writes;
    };
    const tCase cases[] = {
        {"the same value twice", true, {0x12345678, 0x12345678}, {wr(0x20, 4, 0x12345678)}},
        {"each change", true, {1, 2, 2, 1}, {wr(0x20, 4, 1), wr(0x20, 4, 2), wr(0x20, 4, 1)}},
        {"unchanged and clean", true, {0, 0}, {}},
        {"unchanged but marked by reset", false, {0, 0}, {wr(0x20, 4, 0)}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tBrdServices& m = build();
        tStatus2 status;
        if (c.settled) m.Cal_Pwm_Register.flush(&status, true);
        tKDX3CalibrationPWMPrimitive pwm(&m, status);
        startLog();
        for (const std::uint32_t value : c.values) pwm.setValue(value, status);
        EXPECT_EQ(log(), c.writes);  // and no read of the block's flush register
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(m.Cal_Pwm_Register.getField(0, nullptr), c.values.back());
        EXPECT_FALSE(m.isDirty(tBrdServices::kCal_Pwm_Register));
    }
}

TEST_F(tCalibrationPWM, AnErrorTouchesNeitherShadowNorHardware) {
    tStatus2 status;
    startLog();
    tKDX3CalibrationPWMPrimitive pwm(map_.get(), status);
    EXPECT_EQ(log(), tAccessLog{});  // construction touches no register
    makeFailed(status);
    startLog();
    pwm.setValue(0x55, status);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(map_->Cal_Pwm_Register.getField(0, nullptr), 0u);
    EXPECT_EQ(reportOf(status), (tReport{kIncomingError, "test", 1}));

    tStatus2 unbound;
    tKDX3CalibrationPWMPrimitive none(nullptr, unbound);
    none.setValue(1, unbound);
    expectReport(unbound, -50004, "source/qxkavp/kdx3/tKDX3CalibrationPWMPrimitive", 24);
}

// Made from the platform allocator and destroyed through the interface; an allocator without memory
// gives null and -50352 at the creator's place, an error status gives null and no allocation.
TEST_F(tCalibrationPWM, LivesInPlatformMemoryAndDiesThroughItsInterface) {
    const std::int64_t before = qxbench::liveAllocations();
    tStatus2 status;
    iReferenceVoltagePrimitive* pwm = new (status, kCreator, 7) tKDX3CalibrationPWMPrimitive(map_.get(), status);
    ASSERT_NE(pwm, nullptr);
    EXPECT_EQ(qxbench::liveAllocations(), before + 1);
    pwm->setValue(9, status);
    EXPECT_EQ(map_->Cal_Pwm_Register.getField(0, nullptr), 9u);
    delete pwm;
    EXPECT_EQ(qxbench::liveAllocations(), before);

    qxbench::failNthAllocation(1);
    EXPECT_EQ(new (status, kCreator, 7) tKDX3CalibrationPWMPrimitive(map_.get(), status), nullptr);
    qxbench::clearAllocationFaults();
    expectReport(status, -50352, "test/creator", 7);
    const std::uint64_t attempts = qxbench::allocationAttempts();
    EXPECT_EQ(new (status, kCreator, 8) tKDX3CalibrationPWMPrimitive(map_.get(), status), nullptr);
    EXPECT_EQ(qxbench::allocationAttempts(), attempts);
}

}  // namespace
}  // namespace qxtest
