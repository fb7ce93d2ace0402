// Operation 1 with memory running out at each of its allocations in turn, on a device of every family:
// the reset reports the failure, keeps no more than the load-failure pool registered, and once memory
// is back a tear-down and a bring-up load the device whole with nothing of the failure left over.
// The devices are simulated, so that the walk's hundreds of loads cost little; the bind walk fails
// the same load's allocations on the families' boards.
#include "support/tAllocationFaultWalk.h"
#include "support/tFamilyBoardTest.h"

#include <qx/bench/testbench.h>
#include <qx/gox/routing.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace qxtest::driver {
namespace {

class tResetAllocationFaultTest : public tFamilyBoardTest {};

TEST_F(tResetAllocationFaultTest, EveryFailedAllocationOfAResetReportsAndTheNextBringUpIsWhole) {
    const struct {
        const char* row;
        tBoardFamily family;
        std::uint32_t subsystemId;
    } rows[] = {
        {"QN-4101", tBoardFamily::kQuenta, 0x7420},    {"ML-5101", tBoardFamily::kMalvora, 0x7430},
        {"ZK-3101", tBoardFamily::kZenk, 0x7410},      {"TV-6101", tBoardFamily::kTarvel, 0x7440},
        {"SV-7161", tBoardFamily::kSolvander, 0x7450},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        plugInSimulated(row.family, row.subsystemId);
        const std::int64_t unbound = qxbench::liveAllocations();
        createAndBind();
        tStatus2 loaded;
        load(loaded);
        ASSERT_EQ(reportOf(loaded), kClean);
        // Reset once before counting: what a reset keeps module-wide stays until the module goes.
        operation(tVexorDriver::kOpReset, loaded);
        ASSERT_EQ(reportOf(loaded), kClean);
        const std::int64_t live = qxbench::liveAllocations();
        const std::size_t registrations = qxbench::resourceRegistrations();
        std::set<std::int32_t> codes;
        for (tAllocationFaultWalk walk(4000); walk.next();) {
            std::int32_t code = 0;
            {
                tStatus2 status;  // its description goes before the allocations are counted
                operation(tVexorDriver::kOpReset, status);
                code = status.code;
            }
            if (!walk.struck()) {
                EXPECT_EQ(code, 0);
                break;
            }
            SCOPED_TRACE(walk.step());
            codes.insert(code);
            EXPECT_LE(qxbench::resourceRegistrations(), 1u);
            if (driver_->getLoadFailurePool() != nullptr) {
                EXPECT_EQ(driver_->getLoadFailurePool()->getCode(), code);
                EXPECT_EQ(nQXGOX210::findNode(boardGUID()), nullptr);
            }
            // Memory back: the tear-down takes what the failed bring-up built, the bring-up loads it all.
            tStatus2 tornDown, broughtUp;
            operation(tVexorDriver::kOpTearDown, tornDown);
            EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
            EXPECT_FALSE(driver_->holdsBoard());
            operation(tVexorDriver::kOpBringUp, broughtUp);
            EXPECT_EQ(reportOf(broughtUp), kClean);
            EXPECT_EQ(driver_->isLoaded(), 1u);
            EXPECT_EQ(qxbench::resourceRegistrations(), registrations);
            EXPECT_NE(nQXGOX210::findNode(boardGUID()), nullptr);
            tornDown.clear();
            EXPECT_EQ(qxbench::liveAllocations(), live);
            if (HasFailure()) break;
        }
        // Memory, or a sync object whose memory ran out.
        EXPECT_EQ(codes, (std::set<std::int32_t>{-52000, -50352}));
        expectNothingLeftAfterDelete(unbound);
        unplug();
    }
}

}  // namespace
}  // namespace qxtest::driver
