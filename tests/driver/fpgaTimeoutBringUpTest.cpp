// A board whose FPGA never comes up, brought up again and again: each bring-up times out and leaves
// the driver unloaded with its load-failure pool, and the next builds its board only after the last
// one is gone, so that deleting the driver leaves nothing (no device handle, chip resource,
// registration or allocation).
#include "support/tBoundFamilyDriver.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include <qx/bench/kdx3r.h>
#include <qx/bench/resources.h>
#include <qx/bench/testbench.h>

#include <gtest/gtest.h>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tVexorDriver;
using qxhw::tBoardFamily;

class tFpgaTimeoutBringUp : public tLoadedModuleTest {};

TEST_F(tFpgaTimeoutBringUp, EachBringUpReleasesTheBoardTheLastOneLeft) {
    struct tCase {
        tBoardFamily family;
        std::uint32_t subsystemId;
    };
    for (const tCase& c : {tCase{tBoardFamily::kSolvander, 0x7450}, tCase{tBoardFamily::kTarvel, 0x7440}}) {
        SCOPED_TRACE(familyDriverClassName(c.family));
        {
            // What binding keeps module-wide is made before counting.
            tBoundFamilyDriver warm(c.family, c.subsystemId);
            tStatus2 status;
            warm.create(status);
            warm.operation(tVexorDriver::kOpLoad, status, {1});
        }
        const std::int64_t live = qxbench::liveAllocations();
        {
            tBoundFamilyDriver bound(c.family, c.subsystemId, qxhw::tFpgaReadiness::kNeverConfigured);
            tStatus2 status;
            bound.create(status);
            bound.operation(tVexorDriver::kOpLoad, status, {1});
            ASSERT_EQ(reportOf(status), kClean);
            ASSERT_NE(bound.driver()->getLoadFailurePool(), nullptr);
            for (const std::uint32_t op :
                 {tVexorDriver::kOpReset, tVexorDriver::kOpBringUp, tVexorDriver::kOpBringUp}) {
                SCOPED_TRACE(op);
                tStatus2 again;
                bound.operation(op, again);
                EXPECT_TRUE(again.isFatal());
                EXPECT_EQ(bound.driver()->isUnloaded(), 1u);
                EXPECT_NE(bound.driver()->getLoadFailurePool(), nullptr);
                EXPECT_EQ(qxbench::resourceRegistrations(), 1u) << "the load-failure pool alone";
            }
            bound.destroy();
            EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
            EXPECT_EQ(qxbench::liveKernelResources(), 0u);
        }
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
}

}  // namespace
}  // namespace qxtest
