// The pre-start strobe: the Mode_2 bit 18 pulse, and the wait for Status_1 bit 10 to clear, which
// gives up after a second of the hand clock with -200621 of the polling timer.
#include "support/makeFailed.h"
#include "support/tOutTimerTest.h"
#include "support/tReport.h"

#include <qx/bench/clock.h>

#include "source/qxkavp/kdx3/output/tKDX3OutputPreStartStrobe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXVEXOP100::tKDX3OutputPreStartStrobe;
using tLog = std::vector<std::string>;

const tReport kStillBusy{-200621, "qxkdx3/tHardwarePollingTimer", 62};

class tPreStartStrobeTest : public tOutTimerTest {};

TEST_F(tPreStartStrobeTest, ThePulseWritesMode2WithBit18SetThenClear) {
    tKDX3OutputPreStartStrobe strobe(&helper());
    tStatus2 status;
    helper().timer->Mode_2_Register.setRegister(0x80, &status);  // a bit the pulse keeps
    startLog();
    strobe.pulse(status);
    EXPECT_EQ(stopLog(), (tLog{"w32 0x20 0x40080", "w32 0x20 0x80"}));
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tPreStartStrobeTest, TheIdleWaitEndsWhenBit10ClearsAndGivesUpAfterASecond) {
    struct tCase {
        const char* name;
        std::uint32_t status1;
        bool failedBefore;
        tReport report;
        bool reads;
    };
    const tCase cases[] = {
        {"idle", ~(1u << 10), false, kClean, true},
        {"stuck busy", 1u << 10, false, kStillBusy, true},
        {"stuck busy under an error", 1u << 10, true, {kIncomingError, "test", 1}, false},
    };
    qxbench::setWasteStep(1000000);  // a millisecond per poll: the second passes in a thousand reads
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tKDX3OutputPreStartStrobe strobe(&helper());
        access_->answer(0x00, c.status1);
        tStatus2 status;
        if (c.failedBefore) makeFailed(status);
        startLog();
        strobe.waitIdle(status);
        const tLog log = stopLog();
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(!log.empty(), c.reads);
        if (c.reads) {
            EXPECT_EQ(log.front(), "r32 0x00");
        }
    }
}

// The pulse ends with a read of the block's flush register, so that both Mode_2 writes have reached
// the chip before the caller waits for the strobe; under an incoming error nothing is touched.
TEST_F(tPreStartStrobeTest, ThePulseFlushesTheBlockAfterBothWrites) {
    tKDX3OutputPreStartStrobe strobe(&helper());
    tStatus2 status;
    logFlushes_ = true;
    startLog();
    strobe.pulse(status);
    EXPECT_EQ(stopLog(), (tLog{"w32 0x20 0x40000", "w32 0x20 0x0", "flush"}));
    EXPECT_EQ(status.getCode(), 0);
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    strobe.pulse(failed);
    EXPECT_EQ(stopLog(), tLog{});
    logFlushes_ = false;
}

}  // namespace
}  // namespace qxtest
