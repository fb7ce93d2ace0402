// The board devices' PLL: the parameter record the factory gets, the Quenta boards' post-flush
// strategy registered with it (and run by a flush), a registration that fails, a rebuild that stops
// before it, and what the teardown gives back; and the Tarvel status-push memory that cannot be
// allocated.
#include "support/tBoardDevice.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include <qx/bench/kdx3r.h>

#include <string>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;

class tBoardDevicePLL : public tLoadedModuleTest {
protected:
    void TearDown() override {
        qxbench::failPLLPostFlushRegistration(0);
        qxbench::failPLLFactory(0);
        tLoadedModuleTest::TearDown();
    }
};

bool quentaFamily(tBoardFamily family) { return family == tBoardFamily::kQuenta || family == tBoardFamily::kMalvora; }

// The factory's record: the general dispatcher, the Triggers map of KDX3 0, the bridge window, the
// bus-kind flag (1 on a plug-in row), the simulated flag and the signature's variant. Only the Quenta
// boards register a post-flush strategy; a flush of theirs runs the clock-manager handshake (0x10,
// then 0x20 to register 0x1C) and clears the FIFO with a clean status.
TEST_F(tBoardDevicePLL, TheFactoryGetsTheBoardsRecordAndTheQuentaBoardsTheirStrategy) {
    for (bool simulated : {false, true}) {
        for (tBoardFamily family : kAllFamilies) {
            SCOPED_TRACE(std::string(qxhw::familyName(family)) + (simulated ? " simulated" : ""));
            tBoardDevice device(family, {.simulated = simulated, .board = {.signature = 0x08050509}});
            tStatus2 status;
            device.load(status);
            ASSERT_EQ(reportOf(status), (tReport{0, "", 0}));
            nQXKDX3R100::tPLLPrimitive* const pll = device.device()->pll;
            ASSERT_NE(pll, nullptr);
            const auto& parameter = pll->getParameters();
            tStatus2 query;
            device.visit([&](auto& d) { EXPECT_EQ(parameter.generalDispatcher, d.generalDispatcher); });
            EXPECT_EQ(parameter.triggers, device.bus()->getTriggers(0, query));
            EXPECT_EQ(parameter.bridgeWindow, device.bus()->getBridgeWindow());
            EXPECT_EQ(parameter.busKindFlag, device.row()->busKind() == 7 ? 1u : 0u);
            EXPECT_EQ(parameter.simulated, simulated ? 1u : 0u);
            // A simulated board's signature is what its host memory holds: 0.
            EXPECT_EQ(parameter.variant, simulated ? 0u : 1u);
            if (!quentaFamily(family)) {
                EXPECT_EQ(pll->getPostFlushStrategy(), nullptr);
                continue;
            }
            device.visit([&](auto& d) {
                if constexpr (requires { d.postFlushStrategy; }) {
                    EXPECT_EQ(pll->getPostFlushStrategy(), d.postFlushStrategy);
                }
            });
            if (simulated) continue;
            qxhw::tQuentaFpga& fpga = device.board()->quenta()->fpga();
            const std::size_t before = fpga.writesAt(0x1C).size();
            EXPECT_TRUE(pll->flush(true, status));
            EXPECT_EQ(reportOf(status), (tReport{0, "", 0}));
            const auto writes = fpga.writesAt(0x1C);
            EXPECT_EQ(std::vector<std::uint8_t>(writes.begin() + static_cast<std::ptrdiff_t>(before), writes.end()),
                      (std::vector<std::uint8_t>{0x10, 0x20}));
        }
    }
}

// Each Quenta family device, by its own class, hands the PLL the strategy it owns.
TEST_F(tBoardDevicePLL, EachQuentaFamilyDeviceRegistersTheStrategyItOwns) {
    const auto registered = [](tBoardFamily family, auto* typed) {
        SCOPED_TRACE(qxhw::familyName(family));
        tBoardDevice device(family);
        tStatus2 status;
        device.load(status);
        ASSERT_EQ(reportOf(status), (tReport{0, "", 0}));
        auto* const d = static_cast<decltype(typed)>(device.device());
        ASSERT_NE(d->postFlushStrategy, nullptr);
        EXPECT_EQ(d->pll->getPostFlushStrategy(), d->postFlushStrategy);
    };
    registered(tBoardFamily::kQuenta, static_cast<nQXVEXOP100::tDrevokQuentaDevice*>(nullptr));
    registered(tBoardFamily::kMalvora, static_cast<nQXVEXOP100::tDrevokMalvoraDevice*>(nullptr));
}

// A registration the PLL refuses stops the build with its code, the strategy kept; the teardown
// takes it from the PLL and deletes it, and releases the PLL: nothing is left.
TEST_F(tBoardDevicePLL, ARefusedRegistrationStopsTheBuildAndTheTeardownReleasesTheStrategy) {
    for (tBoardFamily family : {tBoardFamily::kQuenta, tBoardFamily::kMalvora}) {
        SCOPED_TRACE(qxhw::familyName(family));
        tBoardDevice device(family);
        qxbench::failPLLPostFlushRegistration(-50150);
        tStatus2 status;
        device.load(status);
        qxbench::failPLLPostFlushRegistration(0);
        EXPECT_EQ(status.code, -50150);
        device.visit([&](auto& d) {
            if constexpr (requires { d.postFlushStrategy; }) {
                EXPECT_NE(d.postFlushStrategy, nullptr);
            }
        });
        EXPECT_EQ(device.device()->pll->getPostFlushStrategy(), nullptr);
        EXPECT_EQ(device.device()->aoSubsystem, nullptr);
        device.destroy();
        EXPECT_EQ(qxbench::livePLLPrimitives(), 0u);
    }
}

// A second build whose first step, the descriptor push, finds no memory stops there: each later step
// is entered under the error and changes nothing, so the strategy stays the device's and the PLL's,
// and the teardown releases it (the fixture sees nothing leak).
TEST_F(tBoardDevicePLL, ABuildStoppedBeforeTheStrategyStepKeepsTheStrategy) {
    const auto rebuilt = [](tBoardFamily family, auto* typed, const char* file) {
        SCOPED_TRACE(qxhw::familyName(family));
        tBoardDevice device(family);
        tStatus2 status;
        device.load(status);
        ASSERT_EQ(reportOf(status), (tReport{0, "", 0}));
        auto* const d = static_cast<decltype(typed)>(device.device());
        nQXVEXOP100::tQuentaPLLPostFlushStrategy* const strategy = d->postFlushStrategy;
        ASSERT_NE(strategy, nullptr);
        qxbench::failNthAllocation(1);
        d->build(status);
        qxbench::clearAllocationFaults();
        EXPECT_EQ(reportOf(status), (tReport{-50352, file, 118}));
        EXPECT_EQ(d->postFlushStrategy, strategy);
        EXPECT_EQ(d->pll->getPostFlushStrategy(), strategy);
        device.destroy();
        EXPECT_EQ(qxbench::livePLLPrimitives(), 0u);
    };
    rebuilt(tBoardFamily::kQuenta, static_cast<nQXVEXOP100::tDrevokQuentaDevice*>(nullptr),
            "source/qxkavp/kdx3/tDrevokQuentaDevice");
    rebuilt(tBoardFamily::kMalvora, static_cast<nQXVEXOP100::tDrevokMalvoraDevice*>(nullptr),
            "source/qxkavp/kdx3/tDrevokMalvoraDevice");
}

// A Tarvel status-push memory manager that cannot be allocated: -50352 with the Tarvel source, no
// manager, and the analog output is not built over it.
TEST_F(tBoardDevicePLL, ATarvelStatusPushMemoryWithoutMemoryReportsAndBuildsNoAnalogOutput) {
    tBoardDevice device(tBoardFamily::kTarvel);
    tStatus2 status;
    device.load(status);
    ASSERT_EQ(status.code, 0);
    nQXVEXOP100::tDrevokTarvelDevice& tarvel = *device.tarvel();
    delete tarvel.aoSubsystem;
    tarvel.aoSubsystem = nullptr;
    tarvel.aoTyped = nullptr;
    delete tarvel.statusPushMemory;
    tarvel.statusPushMemory = nullptr;
    tarvel.pageList.destroy(status);

    qxbench::failNthAllocation(1);
    tarvel.createStatusPushMemory(status);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(reportOf(status), (tReport{-50352, "source/qxkavp/kdx3/tDrevokTarvelDevice", 131}));
    EXPECT_EQ(tarvel.statusPushMemory, nullptr);
}

// A factory that answers with a warning and makes no PLL: the families whose analog input needs the
// PLL refuse at their analog-input line; the others build no analog input and their analog output
// refuses the missing PLL. No analog input is built over a null PLL.
TEST_F(tBoardDevicePLL, AWarningWithoutAPLLBuildsNoAnalogInput) {
    struct tCase {
        tBoardFamily family;
        tReport report;
    };
    const tReport output{-50004, "source/qxkavp/kdx3/output/tKDX3OutputTimingControllerPrimitive", 120};
    const tCase cases[] = {
        {tBoardFamily::kZenk, output},
        {tBoardFamily::kQuenta, {-50150, "source/qxkavp/kdx3/tDrevokQuentaDevice", 301}},
        {tBoardFamily::kMalvora, {-50150, "source/qxkavp/kdx3/tDrevokMalvoraDevice", 301}},
        {tBoardFamily::kSolvander, {-50150, "source/qxkavp/kdx3/tDrevokSolvanderDevice", 301}},
        {tBoardFamily::kTarvel, output},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(qxhw::familyName(c.family));
        tBoardDevice device(c.family);
        qxbench::failPLLFactory(7);
        tStatus2 status;
        device.load(status);
        qxbench::failPLLFactory(0);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(device.device()->pll, nullptr);
        device.visit([](auto& d) { EXPECT_EQ(d.aiSubsystem, nullptr); });
        device.destroy();
        EXPECT_EQ(qxbench::livePLLPrimitives(), 0u);
    }
}

}  // namespace
}  // namespace qxtest
