// Each family driver's own reports, provoked through the framework's path on a board of the family:
// the code, the family's report source and the line it gives, for every failure a bound board can
// show cheaply.
#include "support/tBoundFamilyDriver.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/resources.h>
#include <qx/bench/testbench.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tVexorDriver;
using qxhw::tBoardFamily;
using tFamilyDriverReports = tLoadedModuleTest;

// Initialized while the device tree answers nothing: the base finds no row and leaves the status clean,
// so the family reports the missing row (-50150).
void initializeWithoutRow(tBoundFamilyDriver& bound, tStatus2& status) {
    qxbench::setDeviceTreePresent(false);
    bound.create(status);
    qxbench::setDeviceTreePresent(true);
}

// Bound cleanly, then the load's first allocation (the board device's memory) fails (-50352).
void loadWithoutDeviceMemory(tBoundFamilyDriver& bound, tStatus2& status) {
    bound.create(status);
    ASSERT_EQ(reportOf(status), kClean);
    qxbench::failNthAllocation(1);
    bound.operation(tVexorDriver::kOpLoad, status, {1});
    qxbench::clearAllocationFaults();
    EXPECT_EQ(bound.driver()->holdsBoard(), false);
}

// Bound cleanly, then initialized again while the resource library is down, so that the driver keeps
// no manager: the load's first pool has nowhere to go (-50004).
void loadWithoutManager(tBoundFamilyDriver& bound, tStatus2& status) {
    bound.create(status);
    ASSERT_EQ(reportOf(status), kClean);
    qxbench::failResourceManager(-50001);
    tStatus2 again;
    bound.driver()->initialize(bound.guid(), static_cast<std::int32_t>(tBoundFamilyDriver::kDeviceNumber), again);
    qxbench::failResourceManager(0);
    ASSERT_EQ(bound.driver()->getResourceManager(), nullptr);
    bound.operation(tVexorDriver::kOpLoad, status, {1});
}

TEST_F(tFamilyDriverReports, EachFamilyReportsItsFailuresAtItsOwnLines) {
    struct tFamily {
        tBoardFamily family;
        std::uint32_t subsystemId;
        const char* file;
        std::uint32_t noRowLine, deviceMemoryLine;
    } const families[] = {
        {tBoardFamily::kZenk, 0x7410, "qxkavr/kdx3/tDrevokZenkDriver", 149, 178},
        {tBoardFamily::kQuenta, 0x7420, "qxkavr/kdx3/tDrevokQuentaDriver", 152, 181},
        {tBoardFamily::kMalvora, 0x7430, "qxkavr/kdx3/tDrevokMalvoraDriver", 152, 181},
        {tBoardFamily::kTarvel, 0x7440, "qxkavr/kdx3/tDrevokTarvelDriver", 155, 186},
        {tBoardFamily::kSolvander, 0x7450, "qxkavr/kdx3/tDrevokSolvanderDriver", 151, 181},
    };
    struct tFailure {
        const char* what;
        void (*provoke)(tBoundFamilyDriver&, tStatus2&);
        std::int32_t code;
        std::uint32_t tFamily::*line;
    } const failures[] = {
        {"no catalog row", initializeWithoutRow, -50150, &tFamily::noRowLine},
        {"no memory for the board device", loadWithoutDeviceMemory, -50352, &tFamily::deviceMemoryLine},
        {"no manager for the pools", loadWithoutManager, -50004, &tFamily::noRowLine},
    };
    for (const tFamily& f : families) {
        for (const tFailure& failure : failures) {
            SCOPED_TRACE(std::string(f.file) + ", " + failure.what);
            tBoundFamilyDriver bound(f.family, f.subsystemId);
            tStatus2 status;
            failure.provoke(bound, status);
            expectReport(status, failure.code, f.file, f.*failure.line);
            bound.destroy();
        }
    }
}

}  // namespace
}  // namespace qxtest
