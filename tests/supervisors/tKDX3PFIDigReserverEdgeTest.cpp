// The PFI line reserver's roll-back of a refused reservation gives back only the lines that very
// call took: lines an earlier call of the reserver holds stay reserved.
#include "immedDigFixture.h"

#include "source/qxkavr/kdx3/dio/tKDX3PFIDigReserver.h"

namespace {

using namespace qxtest;
using nQXVEXOR100::tKDX3PFIDigReserver;

using tPFIDigReserverRollBackTest = tImmedDigFixture;

TEST_F(tPFIDigReserverRollBackTest, ARefusedReservationKeepsTheLinesOfAnEarlierOne) {
    tStatus2 s;
    tKDX3PFIDigReserver reserver(deviceGUID(), nullptr, 16, s);
    reserver.reserveLines(0x1, s);
    ASSERT_EQ(reportOf(s), kClean);
    tStatus2 other;
    nQXGOX100::reserveTerminal(deviceGUID(), "PFI1", other);
    ASSERT_EQ(reportOf(other), kClean);

    tStatus2 refused;
    reserver.reserveLines(0x2, refused);
    expectReport(refused, -200022, "qxkavr/kdx3/dio/tKDX3PFIDigReserver", 75);
    EXPECT_TRUE(qxbench::isTerminalReserved(deviceGUID(), "PFI0"));
    EXPECT_TRUE(qxbench::isTerminalReserved(deviceGUID(), "PFI1"));
    EXPECT_EQ(qxbench::reservedTerminals(), 2u);

    nQXGOX100::releaseTerminal(deviceGUID(), "PFI1", other);
    reserver.releaseLines(0x1, s);
    EXPECT_EQ(reportOf(other), kClean);
    EXPECT_EQ(reportOf(s), kClean);
    EXPECT_EQ(qxbench::reservedTerminals(), 0u);
}

}  // namespace
