// The line reservers the signal-conditioning accessory reserves its lines through: port lines by mask
// in the port's masked pool (shared with the supervisors), PFI lines as named terminals.
#include "immedDigFixture.h"

#include "source/qxkavr/kdx3/cdio/tKDX3CDIOImmedDigSupervisor.h"
#include "source/qxkavr/kdx3/dio/pfiLineNames.h"
#include "source/qxkavr/kdx3/dio/tKDX3FrontConnectorDigReserver.h"
#include "source/qxkavr/kdx3/dio/tKDX3PFIDigReserver.h"

#include "qxadub/protons/containers/tBasicString.h"
#include "qxyorrel/status/tGenericStatusDescription.h"
#include "support/expectStatusNew.h"
#include "support/incomingErrorCalls.h"
#include "support/tAllocationFaultWalk.h"

#include <qx/brun/tUsageType.h>

#include <cstring>
#include <string>

namespace {

using namespace qxtest;
using nQXVEXOR100::tKDX3FrontConnectorDigReserver;
using nQXVEXOR100::tKDX3PFIDigReserver;

using tDigReserverTest = tImmedDigFixture;

// A PFI refusal's description: the device's GUID, then the refused line's name as text.
void expectRefusalNames(const tStatus2& status, const nQXVUX100::tGUID& device, const char* line) {
    ASSERT_NE(status.description, nullptr);
    EXPECT_EQ(status.description->getReportableCount(), 2u);
    nQXYORREL_1_0::tGenericStatusDescription expected;
    expected.set(nQXBRUN100::kUsageDeviceGUID, device);
    expected.set(nQXBRUN100::kUsageText, nQXVEXOR100::nQXADUB000::tString(line, line + std::strlen(line)));
    char got[512] = {}, want[512] = {};
    status.description->describe(got, sizeof got);
    expected.describe(want, sizeof want);
    EXPECT_STREQ(got, want);
}

TEST_F(tDigReserverTest, PFILineNamesCountFromZero) {
    for (std::uint32_t i = 0; i < nQXVEXOR100::kPFILineCount; ++i)
        EXPECT_EQ(nQXVEXOR100::pfiLineNames[i], "PFI" + std::to_string(i));
}

TEST_F(tDigReserverTest, FrontConnectorLinesAreTakenFromThePortsMaskedPool) {
    tStatus2 s;
    tKDX3FrontConnectorDigReserver reserver(deviceGUID(), s);
    reserver.reserveLines(0x30, s);
    ASSERT_EQ(reportOf(s), kClean);
    EXPECT_EQ(strategy.getLinesHeld(), 0x30u);
    // A supervisor on one of those lines is refused.
    auto kdx3 = newObject<nQXVEXOR100::tKDX3CDIOImmedDigSupervisor>();
    prepare(*kdx3, "KDX3ImmedDigPrim", 0x10, nQXWOF110::tImmedDigSup::tLineConfiguration{0, 0, 0, 1, 0x10, 0});
    tStatus2 t;
    kdx3->reserve(t);
    EXPECT_EQ(t.getCode(), -200587);
    reserver.releaseLines(0x30, s);
    EXPECT_EQ(reportOf(s), kClean);
    EXPECT_EQ(strategy.getLinesHeld(), 0u);
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
}

TEST_F(tDigReserverTest, BothReserversAreMadeOnThePlatformAllocator) {
    const std::uint32_t indexMap[16] = {};
    expectStatusNew([](tStatus2& s) { return new (s) tKDX3FrontConnectorDigReserver(deviceGUID(), s); });
    expectStatusNew([&](tStatus2& s) { return new (s) tKDX3PFIDigReserver(deviceGUID(), indexMap, 16, s); });
}

// A failed allocation of a reservation takes no line and reports -50352; a release whose identifier
// cannot be made keeps the lines held.
TEST_F(tDigReserverTest, FailedAllocationsOfFrontConnectorLinesChangeNoLine) {
    tStatus2 s;
    tKDX3FrontConnectorDigReserver reserver(deviceGUID(), s);
    tAllocationFaultWalk walk;
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        tStatus2 t;
        reserver.reserveLines(0x30, t);
        if (!walk.struck()) {
            EXPECT_EQ(reportOf(t), kClean);
            break;
        }
        EXPECT_EQ(t.getCode(), -50352);
        EXPECT_EQ(strategy.getLinesHeld(), 0u);
        EXPECT_EQ(qxbench::resourceReservations(), 0u);
    }
    EXPECT_GT(walk.failures(), 0u);
    ASSERT_EQ(strategy.getLinesHeld(), 0x30u);
    qxbench::failNthAllocation(1);
    tStatus2 t;
    reserver.releaseLines(0x30, t);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(t.getCode(), -50352);
    EXPECT_EQ(strategy.getLinesHeld(), 0x30u);
    tStatus2 u;
    reserver.releaseLines(0x30, u);
    EXPECT_EQ(reportOf(u), kClean);
    EXPECT_EQ(strategy.getLinesHeld(), 0u);
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
}

TEST_F(tDigReserverTest, PFILinesFollowTheIndexMap) {
    const std::uint32_t indexMap[16] = {7, 6, 5, 4, 3, 2, 1, 0, 8, 9, 10, 11, 12, 13, 14, 15};
    tStatus2 s;
    tKDX3PFIDigReserver reserver(deviceGUID(), indexMap, 16, s);
    // Bits above 15 are not looked at.
    reserver.reserveLines(0x10003, s);
    ASSERT_EQ(reportOf(s), kClean);
    EXPECT_TRUE(qxbench::isTerminalReserved(deviceGUID(), "PFI7"));
    EXPECT_TRUE(qxbench::isTerminalReserved(deviceGUID(), "PFI6"));
    EXPECT_EQ(qxbench::reservedTerminals(), 2u);
    reserver.releaseLines(0x10003, s);
    EXPECT_EQ(reportOf(s), kClean);
    EXPECT_EQ(qxbench::reservedTerminals(), 0u);
}

// An index map entry past the names is refused and rolled back like a held terminal.
TEST_F(tDigReserverTest, AnIndexMapEntryPastTheNamesIsRefused) {
    const std::uint32_t indexMap[16] = {0, 16};
    tStatus2 s;
    tKDX3PFIDigReserver reserver(deviceGUID(), indexMap, 16, s);
    reserver.reserveLines(0x3, s);
    expectReport(s, -200022, "qxkavr/kdx3/dio/tKDX3PFIDigReserver", 75);
    expectRefusalNames(s, deviceGUID(), "");
    EXPECT_EQ(qxbench::reservedTerminals(), 0u);
}

// A line held elsewhere is refused with the device and the line's name; the lines taken before it
// go back.
TEST_F(tDigReserverTest, AHeldPFILineIsRefusedNamingTheDeviceAndTheLine) {
    tStatus2 other;
    nQXGOX100::reserveTerminal(deviceGUID(), "PFI2", other);
    ASSERT_EQ(reportOf(other), kClean);
    tStatus2 s;
    tKDX3PFIDigReserver reserver(deviceGUID(), nullptr, 16, s);
    reserver.reserveLines(0x5, s);
    expectReport(s, -200022, "qxkavr/kdx3/dio/tKDX3PFIDigReserver", 75);
    expectRefusalNames(s, deviceGUID(), "PFI2");
    EXPECT_FALSE(qxbench::isTerminalReserved(deviceGUID(), "PFI0"));
    nQXGOX100::releaseTerminal(deviceGUID(), "PFI2", other);
    EXPECT_EQ(reportOf(other), kClean);
    EXPECT_EQ(qxbench::reservedTerminals(), 0u);
}

// A release goes through every line of the mask, reporting a line not held but releasing the rest.
TEST_F(tDigReserverTest, PFIReleaseGoesThroughEveryLine) {
    tStatus2 s;
    tKDX3PFIDigReserver reserver(deviceGUID(), nullptr, 16, s);
    reserver.reserveLines(0x4, s);
    tStatus2 t;
    reserver.releaseLines(0x5, t);
    EXPECT_EQ(t.getCode(), -50150);
    EXPECT_EQ(qxbench::reservedTerminals(), 0u);
}

// The PFI line reserver's roll-back of a refused reservation gives back only the lines that very
// call took: lines an earlier call of the reserver holds stay reserved.
TEST_F(tDigReserverTest, ARefusedPFIReservationKeepsTheLinesOfAnEarlierOne) {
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

// A release of lines whose index map entry names no line still releases the others, and reports the
// entry.
TEST_F(tDigReserverTest, APFIReleaseOfALineTheMapCannotNameReleasesTheRest) {
    const std::uint32_t indexMap[16] = {0, 16, 2};
    tStatus2 s;
    tKDX3PFIDigReserver reserver(deviceGUID(), indexMap, 16, s);
    reserver.reserveLines(0x5, s);
    ASSERT_EQ(reportOf(s), kClean);
    ASSERT_EQ(qxbench::reservedTerminals(), 2u);
    tStatus2 t;
    reserver.releaseLines(0x7, t);
    expectReport(t, -50150, "qxkavr/kdx3/dio/tKDX3PFIDigReserver", 48);
    EXPECT_EQ(qxbench::reservedTerminals(), 0u);
}

// Handed an error, the front-connector reserver neither builds the lines' identifier (no allocation)
// nor reaches the manager: the lines held stay held, the free ones free.
TEST_F(tDigReserverTest, FrontConnectorCallsHandedAnErrorAllocateNothingAndChangeNoLine) {
    tStatus2 s;
    tKDX3FrontConnectorDigReserver reserver(deviceGUID(), s);
    reserver.reserveLines(0x30, s);
    ASSERT_EQ(reportOf(s), kClean);
    expectEachKeepsTheIncomingError({{"reserveLines",
                                      [&](tStatus2& failed) {
                                          qxbench::clearAllocationFaults();
                                          reserver.reserveLines(0x0C, failed);
                                      }},
                                     {"releaseLines",
                                      [&](tStatus2& failed) {
                                          qxbench::clearAllocationFaults();
                                          reserver.releaseLines(0x30, failed);
                                      }}},
                                    [&] {
                                        EXPECT_EQ(qxbench::allocationAttempts(), 0u);
                                        EXPECT_EQ(strategy.getLinesHeld(), 0x30u);
                                    });
    reserver.releaseLines(0x30, s);
    EXPECT_EQ(reportOf(s), kClean);
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
}

}  // namespace
