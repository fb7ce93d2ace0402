// Every allocation of a family's load fails in turn: the load stops with -50352 or the code of the
// constructor that could not get its memory, and deleting the device releases everything without a
// report: nothing allocated, mapped, registered or made by the PLL factory is left.
#include "support/tAllocationFaultWalk.h"
#include "support/tBoardDevice.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include <qx/bench/kdx3r.h>

#include <string>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;

class tBoardDeviceAllocation : public tLoadedModuleTest {};

TEST_F(tBoardDeviceAllocation, EveryFailedAllocationOfALoadStopsItAndTheDeviceReleasesAll) {
    for (bool simulated : {false, true}) {
        for (tBoardFamily family : kAllFamilies) {
            SCOPED_TRACE(std::string(qxhw::familyName(family)) + (simulated ? " simulated" : " board"));
            tBoardDevice device(family, {.simulated = simulated});
            const std::int64_t live = qxbench::liveAllocations();
            tAllocationFaultWalk walk(4000);
            while (walk.next()) {
                SCOPED_TRACE(walk.step());
                tStatus2 status;
                device.load(status);
                if (!walk.struck()) {
                    EXPECT_EQ(status.code, 0);
                    break;
                }
                // -52000: an accessor or a lock whose memory the platform refused. A failed allocation
                // is never a clean load.
                EXPECT_TRUE(status.code == -50352 || status.code == -52000) << reportOf(status);
                // The first is the device object itself.
                if (walk.step() == 1) {
                    EXPECT_EQ(reportOf(status), (tReport{-50352, "source/qxkavp/kdx3/tVexorDevice", 40}));
                }
                if (const nQXVEXOP100::tDrevokTarvelDevice* tarvel = device.tarvel()) {
                    // The analog output never exists without the FPGA's status-push memory.
                    if (tarvel->aoSubsystem != nullptr) {
                        EXPECT_NE(tarvel->statusPushMemory, nullptr);
                    }
                }
                device.destroy();
                status.clear();  // its description is an allocation of its own
                EXPECT_EQ(qxbench::liveAllocations(), live);
                EXPECT_EQ(qxbench::livePLLPrimitives(), 0u);
                const auto failures = qxbench::takeFailures();
                ASSERT_TRUE(failures.empty()) << failures.front();
            }
            device.destroy();
            EXPECT_GT(walk.failures(), 100u);
        }
    }
}

// An analog-input subsystem whose constructor could not get some memory is not kept: whatever
// allocation of a load fails, a device that still holds its analog input holds the whole of it (the
// scanning front end, which every family builds last).
TEST_F(tBoardDeviceAllocation, AnAnalogInputThatCouldNotBeBuiltIsNotKept) {
    for (tBoardFamily family : kAllFamilies) {
        SCOPED_TRACE(qxhw::familyName(family));
        tBoardDevice device(family);
        std::uint32_t failedInside = 0;
        tAllocationFaultWalk walk(4000);
        while (walk.next()) {
            SCOPED_TRACE(walk.step());
            tStatus2 status;
            device.load(status);
            if (!walk.struck()) break;
            if (device.device() != nullptr) {
                device.visit([&](auto& d) {
                    if (d.aiSubsystem != nullptr && d.aiSubsystem->frontEnd == nullptr) ++failedInside;
                });
            }
            device.destroy();
        }
        device.destroy();
        EXPECT_EQ(failedInside, 0u) << "loads that kept an analog input without its front end";
    }
}

}  // namespace
}  // namespace qxtest
