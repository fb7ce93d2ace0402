// The self test of each family's driver on a board that is bound but not loaded: there is no board
// device to test, which each family reports at its own line.
#include "support/tBoundFamilyDriver.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tVexorDriver;
using qxhw::tBoardFamily;
using tFamilySelfTest = tLoadedModuleTest;

TEST_F(tFamilySelfTest, WithoutABoardDeviceEachFamilyReportsAtItsLine) {
    struct tCase {
        tBoardFamily family;
        std::uint32_t subsystemId;
        const char* file;
        std::uint32_t line;
    } const cases[] = {
        {tBoardFamily::kZenk, 0x7410, "qxkavr/kdx3/tDrevokZenkDriver", 1950},
        {tBoardFamily::kQuenta, 0x7420, "qxkavr/kdx3/tDrevokQuentaDriver", 1962},
        {tBoardFamily::kMalvora, 0x7430, "qxkavr/kdx3/tDrevokMalvoraDriver", 1962},
        {tBoardFamily::kTarvel, 0x7440, "qxkavr/kdx3/tDrevokTarvelDriver", 1998},
        {tBoardFamily::kSolvander, 0x7450, "qxkavr/kdx3/tDrevokSolvanderDriver", 1985},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.file);
        tBoundFamilyDriver bound(c.family, c.subsystemId);
        tStatus2 status;
        bound.create(status);
        ASSERT_EQ(reportOf(status), kClean);
        ASSERT_EQ(bound.driver()->isLoaded(), 0u);
        bound.operation(tVexorDriver::kOpSelfTest, status);
        expectReport(status, -50150, c.file, c.line);
        bound.destroy();
    }
}

}  // namespace
}  // namespace qxtest
