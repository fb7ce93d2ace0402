// A general PWM on the board-services map: the element its index's low byte selects, the low 16
// bits of the value, the one 16-bit write of a change and the block flush after every call, the
// element the array does not have, and an error that touches nothing.
#include "calibration/tBrdServicesFixture.h"

#include "support/makeFailed.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/tKDX3GeneralPWMPrimitive.h"

#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tKDX3GeneralPWMPrimitive;

// The read of the block's flush register.
tRegisterAccess blockFlush() { return rd(0x60, 4, 0); }

class tGeneralPWM : public tBrdServicesTest {
protected:
    // Every element written once, so that only changes are marked.
    void settle() {
        for (auto& element : map_->Gen_PWM_i) element.flush(nullptr, true);
    }
};

TEST_F(tGeneralPWM, AChangeOfTheLowSixteenBitsIsOneWriteAndEveryCallFlushesTheBlock) {
    settle();
    struct tCase {
        const char* name;
        std::uint32_t index;
        std::vector<std::uint32_t> values;
        tAccessLog accesses;
        std::uint16_t shadow;
    };
    const tCase cases[] = {
        {"0x12345, then 0x2345", 0, {0x12345, 0x2345}, {wr(0x24, 2, 0x2345), blockFlush(), blockFlush()}, 0x2345},
        {"element 1", 1, {0xBEEF}, {wr(0x26, 2, 0xBEEF), blockFlush()}, 0xBEEF},
        {"the index's low byte", 0x106, {0xFFFF0007}, {wr(0x30, 2, 0x0007), blockFlush()}, 0x0007},
        {"back and forth",
         0,
         {1, 0x10001, 2},
         {wr(0x24, 2, 1), blockFlush(), blockFlush(), wr(0x24, 2, 2), blockFlush()},
         2},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tKDX3GeneralPWMPrimitive pwm(map_.get(), c.index, status);
        startLog();
        for (const std::uint32_t value : c.values) pwm.setValue(value, status);
        EXPECT_EQ(log(), c.accesses);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(map_->Gen_PWM_i[c.index & 0xFF].getField(0, nullptr), c.shadow);
    }
}

TEST_F(tGeneralPWM, RefusedCallsTouchNothing) {
    struct tCase {
        const char* name;
        std::uint32_t index;
        bool incomingError;
        tReport report;
    };
    const tCase cases[] = {
        {"index 48", 48, false, {-50003, "qxkdx3/tBrdServices", 80}},
        {"index 7, past the array", 7, false, {-50003, "qxkdx3/tBrdServices", 80}},
        {"index 0xFF", 0xFF, false, {-50003, "qxkdx3/tBrdServices", 80}},
        {"incoming error", 0, true, {kIncomingError, "test", 1}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        tStatus2 status;
        startLog();
        tKDX3GeneralPWMPrimitive pwm(map_.get(), c.index, status);
        if (c.incomingError) makeFailed(status);
        pwm.setValue(0x1234, status);
        EXPECT_EQ(log(), tAccessLog{});
        EXPECT_EQ(reportOf(status), c.report);
        for (const auto& element : map_->Gen_PWM_i) EXPECT_EQ(element.shadow, 0u);
        EXPECT_EQ(map_->Cal_Pwm_Register.shadow, 0u);
        EXPECT_EQ(map_->Power_Clock_Configuration_2_Register.shadow, 0u);
    }
    tStatus2 unbound;
    tKDX3GeneralPWMPrimitive none(nullptr, 0, unbound);
    none.setValue(1, unbound);
    expectReport(unbound, -50004, "source/qxkavp/kdx3/tKDX3GeneralPWMPrimitive", 27);
}

}  // namespace
}  // namespace qxtest
