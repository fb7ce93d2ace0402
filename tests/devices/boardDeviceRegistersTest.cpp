// What a board device writes and reads on its board: the interrupt groups enabled at build and
// disabled at teardown, the user-mode address enable, the resolver slots, the Solvander FPGA
// endpoint's MSI base, the bridge sizes and the PLL variant the board's signature selects.
#include "support/tBoardDevice.h"
#include "support/tLoadedModuleTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using qxhw::tVirtualFamilyBoard;

class tBoardDeviceRegisters : public tLoadedModuleTest {
protected:
    static tAccessLog barAccesses(tBoardDevice& device, const std::vector<qxbench::tAccess>& log) {
        auto& board = device.board()->board();
        return accessesIn(log, board.bar().base(), board.barSize());
    }
    static std::size_t count(const tAccessLog& log, const tRegisterAccess& access) {
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), access));
    }
};

std::string nameOf(tBoardFamily family) { return qxhw::familyName(family); }

// The build writes 0x7FF to the global interrupt enable (0x78 of the bus interface) once and sets the
// user-mode address enable (0x38 of the board services) to 0x1FF with one 16-bit write; the teardown
// writes 0x7FF0000 there once.
TEST_F(tBoardDeviceRegisters, TheBuildEnablesEveryGroupAndTheTeardownDisablesThem) {
    const auto enable = tVirtualFamilyBoard::kdx3Offset(tVirtualFamilyBoard::kGlobalInterruptEnable);
    const auto userMode = tVirtualFamilyBoard::kdx3Offset(tVirtualFamilyBoard::kBrdServicesUserModeAddressEnable);
    for (tBoardFamily family : kAllFamilies) {
        SCOPED_TRACE(nameOf(family));
        tBoardDevice device(family);
        tStatus2 status;
        qxbench::startAccessLog();
        device.load(status);
        const tAccessLog build = barAccesses(device, qxbench::takeAccessLog());
        ASSERT_EQ(status.code, 0);
        EXPECT_EQ(count(build, W(enable, 0x7FF)), 1u);
        EXPECT_EQ(count(build, W(enable, 0x7FF0000)), 0u);
        EXPECT_EQ(count(build, wr(userMode, 2, 0x1FF)), 1u);
        device.destroy();
        const tAccessLog teardown = barAccesses(device, qxbench::stopAccessLog());
        EXPECT_EQ(count(teardown, W(enable, 0x7FF0000)), 1u);
        EXPECT_EQ(count(teardown, W(enable, 0x7FF)), 0u);
    }
}

// Each dispatcher sits in its slot of the status-push resolver: AI 0, AO 1, the counters 2 to 5, DI 6,
// DO 7, board services 10; slots 8 and 9 stay empty.
TEST_F(tBoardDeviceRegisters, TheDispatchersFillTheirResolverSlotsAndLeaveEightAndNineEmpty) {
    for (tBoardFamily family : kAllFamilies) {
        SCOPED_TRACE(nameOf(family));
        tBoardDevice device(family);
        tStatus2 status;
        device.load(status);
        ASSERT_EQ(status.code, 0);
        device.visit([](auto& d) {
            const nQXKDX3100::iInterruptResolver* expected[11] = {d.aiDispatcher,
                                                                  d.aoDispatcher,
                                                                  d.counterDispatchers[0],
                                                                  d.counterDispatchers[1],
                                                                  d.counterDispatchers[2],
                                                                  d.counterDispatchers[3],
                                                                  d.diDispatcher,
                                                                  d.doDispatcher,
                                                                  nullptr,
                                                                  nullptr,
                                                                  d.generalDispatcher};
            ASSERT_EQ(d.counterCount, 4u);
            for (std::int32_t slot = 0; slot < 11; ++slot) {
                EXPECT_EQ(d.statusPushResolver->getResolver(slot), expected[slot]) << slot;
                if (slot != 8 && slot != 9) {
                    EXPECT_NE(expected[slot], nullptr) << slot;
                }
            }
        });
    }
}

// The Solvander FPGA endpoint's MSI base-address field becomes 0x18 and its MSI enable is set, so
// that its pushed word lands behind the chip's 22 bytes; the chip endpoint's field stays 0.
TEST_F(tBoardDeviceRegisters, TheSolvanderFpgaEndpointPushesBehindTheChipsWords) {
    constexpr std::uint64_t kMSIBase = 0x2208;
    tBoardDevice device(tBoardFamily::kSolvander);
    auto& bar = device.board()->board().bar();
    tStatus2 status;
    device.load(status);
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(device.board()->solvander()->fpga().stored(kMSIBase) & 0xFF, 0x18u);
    EXPECT_TRUE(device.board()->solvander()->fpga().msiEnabled());
    EXPECT_EQ(bar.peek32(tVirtualFamilyBoard::kdx3Offset(kMSIBase)) & 0xFF, 0u);
}

// The first bridge size is 1 << bits 15:12 of bridge register 0x0C, the second 1 << bits 19:16 of
// 0x10 (Solvander: 256 whatever 0x10 holds); a simulated device's come from its host-memory bridge.
TEST_F(tBoardDeviceRegisters, TheBridgeSizesComeFromTheBridgesCapabilityWords) {
    for (bool simulated : {false, true}) {
        for (tBoardFamily family : kAllFamilies) {
            SCOPED_TRACE(nameOf(family) + (simulated ? " simulated" : ""));
            tBoardDevice device(family, {.simulated = simulated});
            if (!simulated) {
                auto& bar = device.board()->board().bar();
                bar.poke32(0x0C, (bar.peek32(0x0C) & ~0xF000u) | 0x8000u);
                bar.poke32(0x10, (bar.peek32(0x10) & ~0xF0000u) | 0xA0000u);
            }
            tStatus2 status;
            device.load(status);
            ASSERT_EQ(reportOf(status), (tReport{0, "", 0}));
            // The simulated bridge holds 0x50389030 at 0x0C and 0x02090004 at 0x10.
            const std::uint32_t first = simulated ? 512 : 256;
            const std::uint32_t second = family == tBoardFamily::kSolvander ? 256 : simulated ? 512 : 1024;
            device.visit([&](auto& d) {
                EXPECT_EQ(d.firstBridgeSize, first);
                EXPECT_EQ(d.secondBridgeSize, second);
            });
        }
    }
}

// The PLL variant over the signatures around the table: 2 for 0x08050501, 1 for 0x08050509, 0 for the
// others; and the bus-kind flag 1 on a plug-in row, 0 on a PXI Express row.
TEST_F(tBoardDeviceRegisters, ThePLLVariantFollowsTheBoardSignature) {
    for (std::uint32_t signature = 0x08050500; signature <= 0x0805050A; ++signature) {
        SCOPED_TRACE(signature);
        const std::uint32_t expected = signature == 0x08050501 ? 2 : signature == 0x08050509 ? 1 : 0;
        EXPECT_EQ(nQXVEXOP100::pllVariantOf(signature), expected);
        tBoardDevice device(tBoardFamily::kZenk, {.board = {.signature = signature}});
        tStatus2 status;
        device.load(status);
        ASSERT_EQ(status.code, 0);
        device.visit([&](auto& d) { EXPECT_EQ(d.pllVariant, expected); });
    }
    // Each family reads it; the test rows' buses: Zenk, Malvora, Solvander PXI Express, the others plug-in.
    for (tBoardFamily family : kAllFamilies) {
        SCOPED_TRACE(nameOf(family));
        tBoardDevice device(family, {.board = {.signature = 0x08050509}});
        tStatus2 status;
        device.load(status);
        ASSERT_EQ(status.code, 0);
        const std::uint32_t plugIn = device.row()->busKind() == 7 ? 1 : 0;
        device.visit([&](auto& d) {
            EXPECT_EQ(d.pllVariant, 1u);
            EXPECT_EQ(d.pllOnPlugInBus, plugIn);
        });
    }
}

// Whether the PLL variant of a signature can be worked out at compile time: a read outside the variant
// table cannot, so this tells a lookup that stays inside its table from one that reads past an end.
template <std::uint32_t kSignature> constexpr bool kVariantReadInsideTheTable = requires {
    typename std::integral_constant<std::uint32_t, nQXVEXOP100::pllVariantOf(kSignature)>;
};

// The lookup reads no entry outside its table: not for the signatures just beside either end of it,
// nor for the lowest and highest signature.
TEST_F(tBoardDeviceRegisters, ThePLLVariantLookupStaysInsideItsTable) {
    EXPECT_TRUE(kVariantReadInsideTheTable<0x08050500>);
    EXPECT_TRUE(kVariantReadInsideTheTable<0x08050501>);
    EXPECT_TRUE(kVariantReadInsideTheTable<0x08050509>);
    EXPECT_TRUE(kVariantReadInsideTheTable<0x0805050A>);
    EXPECT_TRUE(kVariantReadInsideTheTable<0x00000000>);
    EXPECT_TRUE(kVariantReadInsideTheTable<0xFFFFFFFF>);
}

}  // namespace
}  // namespace qxtest
