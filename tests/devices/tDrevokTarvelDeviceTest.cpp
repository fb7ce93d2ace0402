// The Tarvel board device's teardown: the status-push memory's pages are given back with the memory,
// before the analog input, the calibration, the interrupt wiring and the bus go.
#include "support/tBoardDevice.h"
#include "support/tLoadedModuleTest.h"
#include "support/tRegisterWriteWatch.h"

#include <cstdint>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using qxhw::tVirtualFamilyBoard;

class tDrevokTarvelDeviceTest : public tLoadedModuleTest {};

// At the teardown's disable of every interrupt group (0x7FF0000 to the global interrupt enable), the
// pages of the status-push memory are already freed and unmapped.
TEST_F(tDrevokTarvelDeviceTest, TheStatusPushPagesAreFreedBeforeTheInterruptsAreReleased) {
    constexpr std::uint64_t kDisableAll = 0x7FF0000;
    tBoardDevice device(tBoardFamily::kTarvel);
    tStatus2 status;
    device.load(status);
    ASSERT_EQ(status.code, 0);
    const nQXVEXOP100::tDrevokTarvelDevice* tarvel = device.tarvel();
    ASSERT_NE(tarvel->pageList.getSize(), 0u);
    ASSERT_TRUE(tarvel->pageList.isMappedToKernel());
    struct tSeen {
        std::uint64_t size;
        bool mapped;
        bool operator==(const tSeen&) const = default;
    };
    std::vector<tSeen> seen;
    tRegisterWriteWatch watch(
        device.board()->board().bar(), tVirtualFamilyBoard::kdx3Offset(tVirtualFamilyBoard::kGlobalInterruptEnable),
        4, [&](std::uint64_t value) {
            if (value == kDisableAll)
                seen.push_back({tarvel->pageList.getSize(), tarvel->pageList.isMappedToKernel()});
        });
    device.destroy();
    EXPECT_EQ(seen, (std::vector<tSeen>{{0, false}}));
}

}  // namespace
}  // namespace qxtest
