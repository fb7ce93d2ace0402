// A load whose analog-output subsystem cannot be built whole keeps none of it: after any failed
// allocation of a board load, the device's analog-output members are both null or both hold a
// subsystem with every part built (translator, FIFO, timing and single-point controllers, each DAC).
#include "support/tAllocationFaultWalk.h"
#include "support/tBoardDevice.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include <qx/bench/testbench.h>

#include <string>
#include <type_traits>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tKDX3AOSubsystem;

class tBoardDeviceAnalogOutputFailure : public tLoadedModuleTest {};

// Whether the subsystem has every part its build makes.
bool whole(tKDX3AOSubsystem& ao) {
    if (ao.getTranslator() == nullptr || ao.getFIFO() == nullptr || ao.getTimingController() == nullptr ||
        ao.getHWTSPController() == nullptr || ao.getDACs() == nullptr)
        return false;
    tStatus2 status;
    for (std::uint32_t i = 0; i < ao.getDACs()->getCount(); ++i) {
        if (ao.getDAC(i, status) == nullptr) return false;
    }
    return status.isNotFatal();
}

TEST_F(tBoardDeviceAnalogOutputFailure, AFailedLoadKeepsNoHalfBuiltAnalogOutput) {
    for (tBoardFamily family : {tBoardFamily::kZenk, tBoardFamily::kQuenta}) {
        SCOPED_TRACE(qxhw::familyName(family));
        tBoardDevice device(family);
        std::uint64_t partial = 0, built = 0;
        tAllocationFaultWalk walk(4000);
        while (walk.next()) {
            SCOPED_TRACE(walk.step());
            tStatus2 status;
            device.load(status);
            if (!walk.struck()) {
                EXPECT_EQ(status.code, 0);
                break;
            }
            ASSERT_TRUE(status.isFatal());
            // A device whose construction failed is gone already.
            if (device.device() != nullptr)
                device.visit([&](auto& d) {
                    if constexpr (std::is_same_v<typename std::remove_reference_t<decltype(d)>::tAOSubsystem,
                                                 tKDX3AOSubsystem>) {
                        EXPECT_EQ(d.aoSubsystem, static_cast<nQXVEXOP100::iKDX3AOSubsystem*>(d.aoTyped));
                        if (d.aoTyped == nullptr) return;
                        ++built;
                        if (!whole(*d.aoTyped)) ++partial;
                    }
                });
            device.destroy();
            status.clear();
        }
        device.destroy();
        EXPECT_EQ(partial, 0u) << "failed loads that kept a half-built analog output";
        EXPECT_GT(built, 0u) << "no failure struck after the analog output was built";
    }
}

}  // namespace
}  // namespace qxtest
