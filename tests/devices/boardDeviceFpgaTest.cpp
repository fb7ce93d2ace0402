// The Solvander and Tarvel boards and their self-configuring FPGA: an FPGA that never becomes ready
// (at the first, second or last of its signs) leaves the driver's flag at 1 and the device without
// its FPGA functions, with a clean status; a ready one is waited for in the bridge's order; a
// simulated device skips the wait and builds the FPGA part when the driver's flag is 0.
#include "support/tBoardDevice.h"
#include "support/tClockHook.h"
#include "support/tLoadedModuleTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/waitForBoardFpga.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using qxhw::tFpgaReadiness;

class tBoardDeviceFpga : public tLoadedModuleTest {};

struct tReadinessCase {
    const char* name;
    tFpgaReadiness readiness;
};
constexpr tReadinessCase kNeverReady[] = {{"never rebooted (first poll)", tFpgaReadiness::kNeverRebooted},
                                          {"never configured (second poll)", tFpgaReadiness::kNeverConfigured},
                                          {"never booted (last poll)", tFpgaReadiness::kNeverBooted}};

// Where an accessor's window starts: the address its read at offset 0 reaches (16 bits: the stream
// circuit's window starts with the FPGA's 16-bit sample port).
std::uintptr_t windowOf(nQXKDX3100::iKDX3BusAccessor* accessor, bool sixteenBits = false) {
    qxbench::startAccessLog();
    if (sixteenBits) accessor->read16(0, nullptr);
    else accessor->read32(0, nullptr);
    const auto log = qxbench::stopAccessLog();
    return log.empty() ? 0 : log.back().address;
}

// Tarvel: never ready at any of the three signs: the flag and the device member read 1, there are no
// FPGA maps, status-push memory or analog output, and the rest is built with a clean status.
TEST_F(tBoardDeviceFpga, ATarvelFpgaThatNeverBecomesReadyLeavesOutItsFunctions) {
    for (const tReadinessCase& c : kNeverReady) {
        SCOPED_TRACE(c.name);
        tBoardDevice device(tBoardFamily::kTarvel, {.board = {.fpgaReadiness = c.readiness}});
        tStatus2 status;
        device.load(status);
        EXPECT_EQ(reportOf(status), (tReport{0, "", 0}));
        const nQXVEXOP100::tDrevokTarvelDevice& d = *device.tarvel();
        EXPECT_EQ(device.fpgaAbsent(), 1u);
        EXPECT_EQ(d.fpgaTimedOut, 1u);
        for (const void* none :
             {static_cast<const void*>(d.fpgaAccessor), static_cast<const void*>(d.tarvelMap),
              static_cast<const void*>(d.endpointMap), static_cast<const void*>(d.streamCircuitMap),
              static_cast<const void*>(d.streamCircuitAccessor), static_cast<const void*>(d.statusPushMemory),
              static_cast<const void*>(d.aoSubsystem)})
            EXPECT_EQ(none, nullptr);
        EXPECT_NE(d.interruptProxy, nullptr);
        EXPECT_NE(d.calSubsystem, nullptr);
        EXPECT_NE(d.aiSubsystem, nullptr);
        EXPECT_NE(d.dioSubsystem, nullptr);
        tStatus2 attach;
        device.attachInterrupts(attach);
        device.detachInterrupts(attach);
        EXPECT_EQ(attach.code, 0);
    }
}

// A ready FPGA: the reboot state, then the configured bit, then the read command 0x202 at 0x688, then
// the boot-done byte at 0x68C; the FPGA part and the analog output are built.
TEST_F(tBoardDeviceFpga, TheTarvelWaitWritesTheReadCommandAfterTheFirstTwoSigns) {
    tBoardDevice device(tBoardFamily::kTarvel);
    tStatus2 status;
    qxbench::startAccessLog();
    device.load(status);
    auto& board = device.board()->board();
    const tAccessLog log = accessesIn(qxbench::stopAccessLog(), board.bar().base(), 0x1000);
    ASSERT_EQ(reportOf(status), (tReport{0, "", 0}));
    EXPECT_EQ(device.fpgaAbsent(), 0u);
    const auto command = std::find(log.begin(), log.end(), W(0x688, 0x202));
    ASSERT_NE(command, log.end());
    auto readAt = [](std::uint64_t offset) {
        return [offset](const tRegisterAccess& a) { return a.kind == qxbench::tAccess::kRead && a.offset == offset; };
    };
    const auto lastReboot = std::find_if(log.rbegin(), log.rend(), readAt(0x58)).base();
    const auto lastLoad = std::find_if(log.rbegin(), log.rend(), readAt(0x448)).base();
    const auto firstBoot = std::find_if(log.begin(), log.end(), readAt(0x68C));
    EXPECT_LT(lastReboot, lastLoad);
    EXPECT_LT(lastLoad, command + 1);
    EXPECT_LT(command, firstBoot);
    EXPECT_EQ(std::count(log.begin(), log.end(), W(0x688, 0x202)), 1);
    const nQXVEXOP100::tDrevokTarvelDevice& d = *device.tarvel();
    EXPECT_NE(d.statusPushMemory, nullptr);
    EXPECT_NE(d.aoSubsystem, nullptr);
    char* const bar = static_cast<char*>(board.bar().base());
    EXPECT_EQ(windowOf(d.fpgaAccessor), reinterpret_cast<std::uintptr_t>(bar + 0x38000));
    EXPECT_EQ(windowOf(d.streamCircuitAccessor, true), reinterpret_cast<std::uintptr_t>(bar + 0x3C000));
}

// A simulated Tarvel device does not wait: with the driver's flag 0 it builds the FPGA part at
// 0x38000 and 0x3C000 of its host-memory bridge, with the fixed geometry of eleven groups; with the
// flag 1 it builds without it.
TEST_F(tBoardDeviceFpga, ASimulatedTarvelTakesTheDriversFlag) {
    for (std::uint32_t flag : {0u, 1u}) {
        SCOPED_TRACE(flag);
        tBoardDevice device(tBoardFamily::kTarvel, {.simulated = true, .fpgaAbsent = flag});
        tStatus2 status;
        device.load(status);
        ASSERT_EQ(reportOf(status), (tReport{0, "", 0}));
        const nQXVEXOP100::tDrevokTarvelDevice& d = *device.tarvel();
        EXPECT_EQ(d.fpgaTimedOut, flag);
        if (flag != 0) {
            EXPECT_EQ(d.fpgaAccessor, nullptr);
            EXPECT_EQ(d.statusPushMemory, nullptr);
            EXPECT_EQ(d.aoSubsystem, nullptr);
            continue;
        }
        auto* const bridge = static_cast<char*>(device.bus()->getBridgeWindow()->base);
        EXPECT_EQ(windowOf(d.fpgaAccessor), reinterpret_cast<std::uintptr_t>(bridge + 0x38000));
        EXPECT_EQ(windowOf(d.streamCircuitAccessor), reinterpret_cast<std::uintptr_t>(bridge + 0x3C000));
        ASSERT_NE(d.statusPushMemory, nullptr);
        tStatus2 last, beyond;
        d.statusPushMemory->getGroupByteOffset(10, last);
        d.statusPushMemory->getGroupByteOffset(11, beyond);
        EXPECT_EQ(last.code, 0);
        EXPECT_EQ(beyond.code, -50003);
        EXPECT_NE(d.aoSubsystem, nullptr);
    }
}

// Solvander: an FPGA that never becomes ready leaves the flag at 1 and a device with its bus and
// calibration subsystem only, with a clean status; attach, detach and the FPGA self test touch
// nothing and report nothing.
TEST_F(tBoardDeviceFpga, ASolvanderWithoutFpgaStopsAfterItsCalibration) {
    for (const tReadinessCase& c : kNeverReady) {
        SCOPED_TRACE(c.name);
        tBoardDevice device(tBoardFamily::kSolvander, {.board = {.fpgaReadiness = c.readiness}});
        tStatus2 status;
        device.load(status);
        EXPECT_EQ(reportOf(status), (tReport{0, "", 0}));
        EXPECT_EQ(device.fpgaAbsent(), 1u);
        const nQXVEXOP100::tDrevokSolvanderDevice& d = *device.solvander();
        EXPECT_NE(d.bus, nullptr);
        EXPECT_NE(d.calSubsystem, nullptr);
        EXPECT_EQ(d.bus->fpgaMap, nullptr);
        for (const void* none : {static_cast<const void*>(d.interruptProxy), static_cast<const void*>(d.pll),
                                 static_cast<const void*>(d.aiSubsystem), static_cast<const void*>(d.aoSubsystem),
                                 static_cast<const void*>(d.dioSubsystem), static_cast<const void*>(d.generalPWM0)})
            EXPECT_EQ(none, nullptr);
        EXPECT_EQ(d.firstBridgeSize, 0u);
        tStatus2 calls;
        qxbench::startAccessLog();
        device.attachInterrupts(calls);
        device.detachInterrupts(calls);
        device.testFpgaScratchRegister(calls);
        EXPECT_TRUE(qxbench::stopAccessLog().empty());
        EXPECT_EQ(calls.code, 0);
    }
}

// A simulated Solvander device keeps the driver's flag: 0 builds the FPGA part and everything else.
TEST_F(tBoardDeviceFpga, ASimulatedSolvanderBuildsItsFpgaPartWhenTheFlagIsClear) {
    tBoardDevice device(tBoardFamily::kSolvander, {.simulated = true});
    tStatus2 status;
    device.load(status);
    ASSERT_EQ(reportOf(status), (tReport{0, "", 0}));
    EXPECT_EQ(device.fpgaAbsent(), 0u);
    EXPECT_NE(device.solvander()->bus->fpgaMap, nullptr);
    EXPECT_NE(device.solvander()->aiSubsystem, nullptr);
}


// The driver's flag cleared again after the bus gave up on the FPGA (at the first read of bridge
// register 0xC0 once it is set, while the calibration is read): the device goes on to its interrupts,
// finds no FPGA endpoint to program (-50004 at line 171) and builds nothing from the PLL on.
TEST_F(tBoardDeviceFpga, ASolvanderWhoseFlagClearsAfterTheBusGaveUpFindsNoFpgaEndpoint) {
    tBoardDevice device(tBoardFamily::kSolvander, {.board = {.fpgaReadiness = tFpgaReadiness::kNeverBooted}});
    tStatus2 status;
    device.construct(status);
    ASSERT_NE(device.solvander(), nullptr);
    std::uint32_t* const flag = device.solvander()->fpgaAbsent;
    qxbench::tRegisterFile& bar = device.board()->board().bar();
    bool cleared = false;
    bar.onRead(0xC0, [&bar, flag, &cleared](std::uint64_t offset, std::uint8_t) -> std::uint64_t {
        if (*flag != 0) {
            *flag = 0;
            cleared = true;
        }
        return bar.peek32(offset);
    });
    device.initialize(status);
    ASSERT_TRUE(cleared);
    EXPECT_EQ(reportOf(status), (tReport{-50004, "source/qxkavp/kdx3/tDrevokSolvanderDevice", 171}));
    const nQXVEXOP100::tDrevokSolvanderDevice& d = *device.solvander();
    EXPECT_EQ(d.bus->endpointMap, nullptr);
    EXPECT_EQ(d.pll, nullptr);
    EXPECT_EQ(d.aiSubsystem, nullptr);
}

// The wait itself, handed an error or no bridge: false at once, and no bridge register is read or
// written.
TEST_F(tBoardDeviceFpga, TheWaitHandedAnErrorOrNoBridgeReadsNothing) {
    std::vector<std::uint32_t> bridge(0x400, 0);  // a bridge window whose FPGA is never ready
    qxbench::startAccessLog();
    tStatus2 failed;
    failed.setCode(-1, "test", "test", 1);
    EXPECT_FALSE(nQXVEXOP100::waitForBoardFpga(bridge.data(), failed));
    tStatus2 status;
    EXPECT_FALSE(nQXVEXOP100::waitForBoardFpga(nullptr, status));
    EXPECT_TRUE(qxbench::stopAccessLog().empty());
    EXPECT_EQ(failed.getCode(), -1);
    EXPECT_EQ(reportOf(status), kClean);
}

// The hand clock running backwards while the FPGA wait sleeps: the timer's warning (+50202) reaches
// the load's status as the platform's code, without a location; the wait then runs its full time and
// the FPGA counts as absent, the rest of the device is built.
TEST_F(tBoardDeviceFpga, AClockThatRunsBackwardsInTheFpgaWaitIsPassedOnAsAWarning) {
    for (tBoardFamily family : {tBoardFamily::kTarvel, tBoardFamily::kSolvander}) {
        SCOPED_TRACE(qxhw::familyName(family));
        tBoardDevice device(family, {.board = {.fpgaReadiness = tFpgaReadiness::kNeverRebooted}});
        qxbench::resetClock();
        qxbench::advanceClock(1'000'000'000);  // the wait starts 1 s after the clock's origin
        tClockHook backwards([] { return qxbench::clockNanoseconds() > 1'500'000'000; },
                             [] { qxbench::resetClock(); });
        tStatus2 status;
        device.load(status);
        EXPECT_TRUE(backwards.done());
        EXPECT_EQ(reportOf(status), (tReport{50202, "", 0}));
        EXPECT_EQ(device.fpgaAbsent(), 1u);
    }
}

}  // namespace
}  // namespace qxtest
