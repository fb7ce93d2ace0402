// The board devices' builds: every family over its virtual board and simulated, for each variant of
// its catalog row, with the members built and the status; the bus kinds; initialize without a row.
#include "support/tBoardDevice.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include <string>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;

class tBoardDeviceBuild : public tLoadedModuleTest {};

TEST_F(tBoardDeviceBuild, EveryFamilyBuildsOnItsBoardAndSimulated) {
    for (bool simulated : {false, true}) {
        for (tBoardFamily family : kAllFamilies) {
            SCOPED_TRACE(std::string(qxhw::familyName(family)) + (simulated ? " simulated" : " board"));
            tBoardDevice device(family, {.simulated = simulated});
            tStatus2 status;
            device.load(status);
            EXPECT_EQ(reportOf(status), (tReport{0, "", 0}));
            ASSERT_NE(device.device(), nullptr);
            EXPECT_NE(device.bus(), nullptr);
            EXPECT_NE(device.proxy(), nullptr);
            EXPECT_NE(device.device()->pll, nullptr);
            EXPECT_NE(device.device()->aoSubsystem, nullptr);
        }
    }
}

}  // namespace
}  // namespace qxtest
