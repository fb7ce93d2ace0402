// A Tarvel DAC: its calibration word output at construction, values sign-extended into the channel's
// direct-data register, nothing for a null code or an error status, and the channel bound.
#include "tarvel/tTarvelFpgaWindow.h"

#include "support/makeFailed.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include "source/qxkavp/tarvel/tTarvelAO_DACPrimitive.h"

#include <gtest/gtest.h>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tTarvelAO_DACPrimitive;

constexpr std::uint64_t direct(std::uint32_t channel) { return 0x30 + 4 * channel; }

class tTarvelDAC : public tLeakCheckedTest {
protected:
    tAccessLog writes() { return fpga_.writesIn(qxbench::stopAccessLog()); }
    tTarvelFpgaWindow fpga_;
};

TEST_F(tTarvelDAC, ValuesGoSignExtendedToTheChannelsDirectData) {
    tStatus2 status;
    qxbench::startAccessLog();
    tTarvelAO_DACPrimitive dac(&fpga_.map(), 63, -3, status);
    const std::int16_t codes[] = {-32768, 0x7FFF, 0};
    for (const std::int16_t& code : codes) EXPECT_EQ(dac.writeValue(&code, status), 1u);
    EXPECT_EQ(dac.writeValue(nullptr, status), 0u);
    tStatus2 failed;
    makeFailed(failed);
    EXPECT_EQ(dac.writeValue(&codes[0], failed), 0u);
    // The life cycle and the settings write nothing.
    dac.commit(status);
    dac.setRefGround(1, status);
    dac.uncommit(status);
    EXPECT_EQ(writes(), (tAccessLog{wr(direct(63), 4, 0xFFFFFFFD), wr(direct(63), 4, 0xFFFF8000),
                                    wr(direct(63), 4, 0x7FFF), wr(direct(63), 4, 0)}));
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tTarvelDAC, AChannelBeyondTheFpgasOrAMissingMapIsRefused) {
    qxbench::startAccessLog();
    tStatus2 beyond;
    tTarvelAO_DACPrimitive far(&fpga_.map(), 64, 5, beyond);
    expectReport(beyond, -50150, "source/qxkavp/tarvel/tTarvelAO_DACPrimitive", 48);
    tStatus2 clean;
    const std::int16_t code = 1;
    EXPECT_EQ(far.writeValue(&code, clean), 0u);
    tStatus2 none;
    tTarvelAO_DACPrimitive orphan(nullptr, 0, 5, none);
    expectReport(none, -50004, "source/qxkavp/tarvel/tTarvelAO_DACPrimitive", 44);
    EXPECT_EQ(writes(), tAccessLog{});
}

}  // namespace
}  // namespace qxtest
