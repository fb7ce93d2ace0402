// Channel 0's bank set-up of the Tarvel analog-output subsystem, run again on a loaded Tarvel board:
// with the board's bus it writes the chip's AO block and flushes it, without a bus it reports the
// missing object and touches nothing.
#include "support/tBoardDevice.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/tDrevokTarvelDevice.h"

#include <qx/bench/testbench.h>

#include <gtest/gtest.h>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;

class tTarvelAOSubsystemChannelZeroBusTest : public tLoadedModuleTest {};

TEST_F(tTarvelAOSubsystemChannelZeroBusTest, WithoutABusNothingIsWrittenAndTheObjectIsMissing) {
    tBoardDevice device(tBoardFamily::kTarvel);
    tStatus2 loaded;
    device.load(loaded);
    ASSERT_EQ(reportOf(loaded), kClean);
    nQXVEXOP100::tDrevokTarvelDevice& tarvel = *device.tarvel();
    ASSERT_NE(tarvel.aoTyped, nullptr);
    struct tCase {
        const char* name;
        nQXKDX3100::tDrevokKDX3Bus* bus;
        tReport report;
        bool writes;
    };
    // A bus refused for want of layouts holds no block: its AO is -50150 at the bus's line.
    tStatus2 refused;
    nQXKDX3100::tDrevokKDX3Bus blockless(0, nullptr, nullptr, nQXVUX100::tGUID(), refused);
    ASSERT_TRUE(refused.isFatal());
    const tCase cases[] = {
        {"the board's bus", tarvel.kdx3Bus(), kClean, true},
        {"no bus", nullptr, {-50004, "source/qxkavp/tarvel/tTarvelAOSubsystem", 52}, false},
        {"a bus without an AO block", &blockless, {-50150, "qxkdx3/tDrevokKDX3Bus", 120}, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        qxbench::startAccessLog();
        tStatus2 status;
        tarvel.aoTyped->initializeChannelZero(c.bus, status);
        const auto log = qxbench::stopAccessLog();
        EXPECT_EQ(reportOf(status), c.report);
        bool wrote = false;
        for (const qxbench::tAccess& a : log) wrote = wrote || a.kind == qxbench::tAccess::kWrite;
        EXPECT_EQ(wrote, c.writes);
        // The bank's write is pushed out to the chip: the block's flush read comes last.
        if (c.writes) {
            ASSERT_FALSE(log.empty());
            EXPECT_EQ(log.back().kind, qxbench::tAccess::kRead);
        }
    }
}

}  // namespace
}  // namespace qxtest
