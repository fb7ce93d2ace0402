// The board devices' builds: every family over its virtual board and simulated, for each variant of
// its catalog row, with the members built and the status; the watchdog wiring of the digital
// subsystems; the bus kinds; initialize without a row.
#include "support/tBoardDevice.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"
#include "support/virtualSlot.h"

#include "qxkdx3/tBrdServices.gen.h"
#include "source/qxkavp/kdx3/cdio/tKDX3CDIOSubsystem.h"
#include "source/qxkavp/kdx3/dio/tVexorDIOSubsystem.h"

#include <cstdint>
#include <iterator>
#include <string>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;

class tBoardDeviceBuild : public tLoadedModuleTest {};

std::string sourceOf(tBoardFamily family) {
    return std::string("source/qxkavp/kdx3/tDrevok") + qxhw::familyName(family) + "Device";
}
bool mandatoryAI(tBoardFamily family) {
    return family == tBoardFamily::kQuenta || family == tBoardFamily::kMalvora || family == tBoardFamily::kSolvander;
}

// Which of the device's objects exist.
struct tMembers {
    bool bus, proxy, calibration, pll, ai, ao, changeDetection, dio, cdio, trigger;  // trigger: with both PWMs
    bool operator==(const tMembers&) const = default;
};
std::ostream& operator<<(std::ostream& out, const tMembers& m) {
    return out << "bus " << m.bus << " proxy " << m.proxy << " cal " << m.calibration << " pll " << m.pll << " ai "
               << m.ai << " ao " << m.ao << " cd " << m.changeDetection << " dio " << m.dio << " cdio " << m.cdio
               << " trigger " << m.trigger;
}
tMembers membersOf(const tBoardDevice& device) {
    const nQXVEXOP100::tVexorDevice& d = *device.device();
    return device.visit([&](auto& f) {
        return tMembers{f.bus != nullptr,
                        f.interruptProxy != nullptr,
                        f.calSubsystem != nullptr,
                        d.pll != nullptr,
                        f.aiSubsystem != nullptr,
                        d.aoSubsystem != nullptr && static_cast<const void*>(d.aoSubsystem) == f.aoTyped,
                        d.changeDetection != nullptr,
                        d.dioSubsystem != nullptr,
                        d.cdioSubsystem != nullptr,
                        d.generalPWM0 != nullptr && d.generalPWM1 != nullptr && d.analogTrigger != nullptr};
    });
}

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

// The slots the driver calls through.
TEST(tVexorDeviceSlots, IsSupportedAndBuildAreSlotsTwoAndThree) {
    EXPECT_EQ(virtualSlot(&nQXVEXOP100::tVexorDevice::isSupported), 2);
    EXPECT_EQ(virtualSlot(&nQXVEXOP100::tVexorDevice::build), 3);
}

enum class tVariant { kAllRecords, kNoAI, kNoCalibration, kNoCDIO, kNoAnalogTrigger };

// Each family over each variant of its row: the members built and the status. Without an AI record
// Quenta, Malvora and Solvander stop with -50150 after the PLL; Zenk and Tarvel build without analog
// input (and Zenk without the trigger and its PWMs: the trigger entry lives in the AI record). Tarvel
// has no trigger.
TEST_F(tBoardDeviceBuild, EachFamilyBuildsWhatItsRowHolds) {
    struct tCase {
        const char* name;
        tVariant variant;
        tMembers members;         // Zenk's; the others differ as said above
        tMembers mandatoryFails;  // Quenta, Malvora, Solvander where they stop
    };
    constexpr tMembers kAll{true, true, true, true, true, true, true, true, true, true};
    const tCase cases[] = {
        {"all records", tVariant::kAllRecords, kAll, kAll},
        {"no AI",
         tVariant::kNoAI,
         {true, true, false, true, false, true, true, true, true, false},
         {true, true, false, true, false, false, false, false, false, false}},
        {"no calibration",
         tVariant::kNoCalibration,
         {true, true, false, true, true, true, true, true, true, true},
         {true, true, false, true, true, true, true, true, true, true}},
        {"no CDIO",
         tVariant::kNoCDIO,
         {true, true, true, true, true, true, true, true, false, true},
         {true, true, true, true, true, true, true, true, false, true}},
        {"no analog trigger",
         tVariant::kNoAnalogTrigger,
         {true, true, true, true, true, true, true, true, true, false},
         {true, true, true, true, true, true, true, true, true, false}},
    };
    for (const tCase& c : cases) {
        for (tBoardFamily family : kAllFamilies) {
            SCOPED_TRACE(std::string(qxhw::familyName(family)) + ", " + c.name);
            nQXVEXORLP100::tDeviceCaps row = *familyTestRow(family);
            nQXVEXORLP100::tAICaps ai = *row.analogInput;
            switch (c.variant) {
            case tVariant::kAllRecords: break;
            case tVariant::kNoAI:
                // The flash layouts are sized by the AI record: a row without it has no calibration.
                row.analogInput = nullptr, row.eeprom = nullptr, row.calibration = nullptr;
                break;
            case tVariant::kNoCalibration: row.eeprom = nullptr, row.calibration = nullptr; break;
            case tVariant::kNoCDIO: row.correlatedDigitalIO = nullptr; break;
            case tVariant::kNoAnalogTrigger:
                ai.analogTrigger = nullptr;
                row.analogInput = &ai;
                break;
            }
            tBoardDevice device(family, {.row = &row});
            tStatus2 status;
            device.load(status);
            ASSERT_NE(device.device(), nullptr);
            const bool fails = c.variant == tVariant::kNoAI && mandatoryAI(family);
            tMembers expected = fails ? c.mandatoryFails : c.members;
            if (family == tBoardFamily::kTarvel) expected.trigger = false;
            EXPECT_EQ(membersOf(device), expected);
            EXPECT_EQ(reportOf(status), fails ? (tReport{-50150, sourceOf(family), 301}) : (tReport{0, "", 0}));
        }
    }
}

// The build hands the correlated subsystem's watchdog observers to the static port's watchdog
// handler: an expiry it delivers reaches the correlated output engine.
TEST_F(tBoardDeviceBuild, AWatchdogExpiryReachesTheCorrelatedOutputEngine) {
    for (tBoardFamily family : kAllFamilies) {
        SCOPED_TRACE(qxhw::familyName(family));
        tBoardDevice device(family);
        tStatus2 status;
        device.load(status);
        ASSERT_EQ(reportOf(status), (tReport{0, "", 0}));
        nQXVEXOP100::tVexorDevice& d = *device.device();
        ASSERT_NE(d.dioSubsystem, nullptr);
        ASSERT_NE(d.cdioSubsystem, nullptr);
        nQXVEXOP100::tKDX3CDOTimingControllerPrimitive* const cdo = d.cdioSubsystem->getOutputTiming(status);
        ASSERT_NE(cdo, nullptr);
        EXPECT_EQ(cdo->getWatchdogExpired(), 0u);
        d.dioSubsystem->getWatchdogHandler()->handleSecondary();
        EXPECT_EQ(cdo->getWatchdogExpired(), 1u);
    }
}

// A row on a bus kind the families do not take (4, USB): -50150 at initialize and nothing built. A
// device without a row: -50004 and nothing built.
TEST_F(tBoardDeviceBuild, AnUnsupportedBusKindOrAMissingRowBuildsNothing) {
    const nQXVEXORLP100::tBusCaps usb{4, {}, {}, nullptr};
    for (bool withRow : {true, false}) {
        for (tBoardFamily family : kAllFamilies) {
            SCOPED_TRACE(std::string(qxhw::familyName(family)) + (withRow ? ", bus kind 4" : ", no row"));
            nQXVEXORLP100::tDeviceCaps row = *familyTestRow(family);
            row.bus = &usb;
            tBoardDevice device(family, {.row = &row});
            tStatus2 status;
            device.construct(status);
            ASSERT_NE(device.device(), nullptr);
            if (!withRow) device.device()->catalog = nullptr;
            device.initialize(status);
            const bool tarvel = family == tBoardFamily::kTarvel;
            const std::string source = tarvel ? sourceOf(family) : "source/qxkavp/kdx3/tVexorDevice";
            const tReport expected =
                withRow ? tReport{-50150, source, tarvel ? 99u : 91u} : tReport{-50004, source, tarvel ? 96u : 88u};
            EXPECT_EQ(reportOf(status), expected);
            EXPECT_EQ(membersOf(device), (tMembers{}));
            device.visit([](auto& d) { EXPECT_EQ(d.descriptors.size(), 0u); });
        }
    }
}

// Without the device tree no family device is built: -50352 at the base's line, and the half-built
// device is deleted.
TEST_F(tBoardDeviceBuild, WithoutTheDeviceTreeNoDeviceIsBuilt) {
    struct tTreeAbsent {
        tTreeAbsent() { qxbench::setDeviceTreePresent(false); }
        ~tTreeAbsent() { qxbench::setDeviceTreePresent(true); }
    };
    for (tBoardFamily family : kAllFamilies) {
        SCOPED_TRACE(qxhw::familyName(family));
        tBoardDevice device(family);
        tStatus2 status;
        {
            const tTreeAbsent absent;
            device.construct(status);
        }
        EXPECT_EQ(reportOf(status), (tReport{-50352, "source/qxkavp/kdx3/tVexorDevice", 67}));
        EXPECT_EQ(device.device(), nullptr);
    }
}

// The PLL step checks the bus kind itself, for a row that changed after initialize: Zenk and Solvander
// report -50150 at line 262 of their source and build nothing from the PLL on.
TEST_F(tBoardDeviceBuild, ThePLLStepRefusesABusKindOfItsOwn) {
    const nQXVEXORLP100::tBusCaps usb{4, {}, {}, nullptr};
    for (tBoardFamily family : {tBoardFamily::kZenk, tBoardFamily::kSolvander}) {
        SCOPED_TRACE(qxhw::familyName(family));
        nQXVEXORLP100::tDeviceCaps row = *familyTestRow(family);
        row.eeprom = nullptr;  // no calibration storage to read before the PLL
        tBoardDevice device(family, {.row = &row});
        tStatus2 status;
        device.construct(status);
        ASSERT_NE(device.device(), nullptr);
        row.bus = &usb;
        device.visit([&](auto& d) { d.build(status); });
        EXPECT_EQ(reportOf(status), (tReport{-50150, sourceOf(family), 262}));
        const tMembers members = membersOf(device);
        EXPECT_TRUE(members.bus);
        EXPECT_FALSE(members.pll);
        EXPECT_FALSE(members.ai);
    }
}

// A build that stopped before the interrupt proxy (the bus found no bridge): attach and detach
// report -50004 with the family's source; deleting the device releases what there is.
TEST_F(tBoardDeviceBuild, AttachAfterABuildThatStoppedBeforeTheProxyReports) {
    for (tBoardFamily family : kAllFamilies) {
        SCOPED_TRACE(qxhw::familyName(family));
        tBoardDevice device(family);
        device.board()->board().bar().poke32(0x00, 0x12345678);
        tStatus2 status;
        device.load(status);
        EXPECT_TRUE(status.isFatal());
        ASSERT_NE(device.device(), nullptr);
        EXPECT_EQ(device.proxy(), nullptr);
        for (bool attach : {true, false}) {
            tStatus2 call;
            if (attach) device.attachInterrupts(call);
            else device.detachInterrupts(call);
            EXPECT_EQ(reportOf(call), (tReport{-50004, sourceOf(family), 377})) << attach;
        }
        qxbench::takeFailures();
    }
}

// The trigger's two general PWMs are channels 0 and 1 of the board services: each value lands in its
// own channel and no other.
TEST_F(tBoardDeviceBuild, TheGeneralPWMsAreChannelsZeroAndOne) {
    for (tBoardFamily family : kAllFamilies) {
        SCOPED_TRACE(qxhw::familyName(family));
        tBoardDevice device(family);
        tStatus2 status;
        device.load(status);
        ASSERT_EQ(reportOf(status), (tReport{0, "", 0}));
        const nQXVEXOP100::tVexorDevice& d = *device.device();
        if (d.generalPWM0 == nullptr || d.generalPWM1 == nullptr) continue;
        nQXKDX3100::tBrdServices* const services = device.bus()->getBrdServices(0, status);
        ASSERT_NE(services, nullptr);
        for (auto& channel : services->Gen_PWM_i) channel.setRegister(0, &status);
        d.generalPWM0->setValue(0x1111, status);
        d.generalPWM1->setValue(0x2222, status);
        EXPECT_EQ(reportOf(status), (tReport{0, "", 0}));
        for (std::uint32_t i = 0; i < std::size(services->Gen_PWM_i); ++i)
            EXPECT_EQ(services->Gen_PWM_i[i].getField(0, nullptr), i == 0 ? 0x1111u : i == 1 ? 0x2222u : 0u) << i;
    }
}

}  // namespace
}  // namespace qxtest
