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

// The device finds its row by the board's identity (device id 0xC4C4, the row's subsystem id) and
// builds from it; a simulated device of the family alike.
TEST_F(tBoardDeviceBuild, TheDeviceFindsItsCatalogRowByTheBoardsIdentity) {
    for (bool simulated : {false, true}) {
        for (tBoardFamily family : kAllFamilies) {
            SCOPED_TRACE(std::string(qxhw::familyName(family)) + (simulated ? " simulated" : " board"));
            tBoardDevice device(family, {.simulated = simulated, .catalogRow = true});
            tStatus2 status;
            device.construct(status);
            ASSERT_NE(device.device(), nullptr);
            ASSERT_NE(device.device()->catalog, nullptr);
            EXPECT_EQ(device.device()->catalog->productKey, (qxhw::defaultSubsystemId(family) << 16) + 0xC4C4u);
            device.initialize(status);
            EXPECT_EQ(reportOf(status), (tReport{0, "", 0}));
        }
    }
}

}  // namespace
}  // namespace qxtest
