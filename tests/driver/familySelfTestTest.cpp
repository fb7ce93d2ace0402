// The reports each family's driver makes at its own lines: an initialize that finds no catalog row or
// a row of a bus it does not drive, and the self test of a board that is bound but not loaded (there is
// no board device to test).
#include "support/tBoundFamilyDriver.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include "qxkavrlp/tCapsList.h"

#include <qx/bench/dubBench.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tVexorDriver;
using qxhw::tBoardFamily;
using tFamilySelfTest = tLoadedModuleTest;

struct tFamilyLines {
    tBoardFamily family;
    std::uint32_t subsystemId;
    const char* file;
    std::uint32_t noRow, busKind, selfTest;
};
constexpr tFamilyLines kFamilies[] = {
    {tBoardFamily::kZenk, 0x7410, "qxkavr/kdx3/tDrevokZenkDriver", 149, 156, 1950},
    {tBoardFamily::kQuenta, 0x7420, "qxkavr/kdx3/tDrevokQuentaDriver", 152, 159, 1962},
    {tBoardFamily::kMalvora, 0x7430, "qxkavr/kdx3/tDrevokMalvoraDriver", 152, 159, 1962},
    {tBoardFamily::kTarvel, 0x7440, "qxkavr/kdx3/tDrevokTarvelDriver", 155, 162, 1998},
    {tBoardFamily::kSolvander, 0x7450, "qxkavr/kdx3/tDrevokSolvanderDriver", 151, 158, 1985},
};

// The USB product id of the catalog's USB-attached row (bus kind 4).
constexpr std::uint32_t kUSBProductId = 0x7460;

// Without a device tree the base finds no row and leaves the status clean: the family reports it. A
// board whose node names the USB row is refused for its bus kind.
TEST_F(tFamilySelfTest, AnInitializeWithoutARowOrOnAUSBRowReportsAtTheFamilysLine) {
    for (const tFamilyLines& c : kFamilies) {
        SCOPED_TRACE(c.file);
        {
            tBoundFamilyDriver bound(c.family, c.subsystemId);
            qxbench::setDeviceTreePresent(false);
            tStatus2 status;
            bound.create(status);
            qxbench::setDeviceTreePresent(true);
            expectReport(status, -50150, c.file, c.noRow);
            EXPECT_EQ(bound.driver()->getCaps(), nullptr);
        }
        tBoundFamilyDriver bound(c.family, c.subsystemId);
        qxbench::setU32Property(bound.board().node(), nQXVEXORLP100::tCapsList::kProductIdProperty, kUSBProductId);
        tStatus2 status;
        bound.create(status);
        expectReport(status, -50150, c.file, c.busKind);
        ASSERT_NE(bound.driver()->getCaps(), nullptr);
        EXPECT_EQ(bound.driver()->getCaps()->busKind(), 4u);
    }
}

TEST_F(tFamilySelfTest, WithoutABoardDeviceEachFamilyReportsAtItsLine) {
    for (const tFamilyLines& c : kFamilies) {
        SCOPED_TRACE(c.file);
        tBoundFamilyDriver bound(c.family, c.subsystemId);
        tStatus2 status;
        bound.create(status);
        ASSERT_EQ(reportOf(status), kClean);
        ASSERT_EQ(bound.driver()->isLoaded(), 0u);
        bound.operation(tVexorDriver::kOpSelfTest, status);
        expectReport(status, -50150, c.file, c.selfTest);
        bound.destroy();
    }
}

}  // namespace
}  // namespace qxtest
