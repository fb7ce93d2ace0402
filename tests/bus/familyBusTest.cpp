// The family buses: the Quenta and Malvora buses' FPGA path and maps, the Solvander bus's wait for its
// FPGA (over the bridge's four ready signs) and its FPGA part; every allocation of each construction
// failed in turn.
#include "support/builtPrefix.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/tDrevokMalvoraBus.h"
#include "source/qxkavp/kdx3/tDrevokQuentaBus.h"
#include "source/qxkavp/kdx3/tDrevokSolvanderBus.h"

#include <qx/hw/tVirtualFpgaBoards.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tDrevokMalvoraBus;
using nQXVEXOP100::tDrevokQuentaBus;
using nQXVEXOP100::tDrevokSolvanderBus;

template <typename tBus> struct tDeleter {
    void operator()(tBus* bus) const { delete bus; }
};
template <typename tBus> using tOwned = std::unique_ptr<tBus, tDeleter<tBus>>;

// Where an accessor's window starts: the address its 32-bit read at offset 0 reaches.
std::uintptr_t windowOf(nQXKDX3100::iKDX3BusAccessor* accessor) {
    qxbench::startAccessLog();
    accessor->read32(0, nullptr);
    const auto log = qxbench::stopAccessLog();
    return log.empty() ? 0 : log.back().address;
}

// Where an accessor's flush reads.
std::uintptr_t flushOf(nQXKDX3100::iKDX3BusAccessor* accessor) {
    qxbench::startAccessLog();
    accessor->flush();
    const auto log = qxbench::stopAccessLog();
    return log.empty() ? 0 : log.back().address;
}

// More than every allocation of a bus's construction.
constexpr std::uint64_t kAllocationLimit = 400;

class tFamilyBusTest : public tLeakCheckedTest {
protected:
    tFamilyBusTest() : simulatedDevice_(qxhw::tVirtualDeviceIdentity{.deviceNumber = 7}, {}) {}

    // The layout vector allocates; it exists before the leak count starts.
    void useLayout(const nQXKDX3100::tKDX3LayoutDescriptor& layout) {
        layouts_._insert(0, 1);
        layouts_.data()[0] = &layout;
    }

    qxhw::tVirtualDevice simulatedDevice_;
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts_;
    nQXVUX100::tGUID guid_;
};

// ---- Quenta and Malvora --------------------------------------------------------------------------

class tQuentaBusTest : public tFamilyBusTest {
protected:
    tQuentaBusTest() : board_(qxhw::tQuentaFpgaContents::malvora()) { useLayout(nQXKDX3100::kKDX3Layout); }

    template <typename tBus> tOwned<tBus> build(tStatus2& status, bool simulated = false) {
        iDeviceNode* node = simulated ? simulatedDevice_.node() : board_.board().node();
        return tOwned<tBus>(new (status) tBus(simulated ? 1 : 0, node, &layouts_, guid_, status));
    }

    qxhw::tVirtualQuentaBoard board_;
};

// The bus, then the FPGA accessor on port 1 (its window taken), then the Quenta map over it, and for
// Malvora its own map over the same accessor; teardown gives port 1 back before the bus goes.
TEST_F(tQuentaBusTest, BuildsTheFpgaPathAndMapsOverTheBussConfigurationPort) {
    tStatus2 status;
    auto malvora = build<tDrevokMalvoraBus>(status);
    ASSERT_EQ(status.getCode(), 0);
    ASSERT_NE(malvora->fpgaAccessor, nullptr);
    ASSERT_NE(malvora->quenta, nullptr);
    ASSERT_NE(malvora->malvora, nullptr);
    EXPECT_EQ(malvora->fpgaAccessor->portHelper, malvora->bus.getConfigPortHelper());
    EXPECT_EQ(malvora->quenta->accessor, malvora->fpgaAccessor);
    EXPECT_EQ(malvora->malvora->accessor, malvora->fpgaAccessor);
    EXPECT_TRUE(board_.ports().windowEnabled(1));
    EXPECT_EQ(malvora->quenta->Scratch.readField(1, &status), 0u);
    malvora->malvora->Scratch.writeField(1, 0x5A, &status, false);
    EXPECT_EQ(malvora->quenta->Scratch.readField(1, &status), 0x5Au);
    EXPECT_EQ(board_.fpga().lostTransfers(), 0u);

    // The port's window goes before the bus stops its interrupt word buffer.
    qxbench::startAccessLog();
    malvora.reset();
    const tAccessLog log =
        accessesIn(qxbench::stopAccessLog(), board_.board().bar().base(), board_.board().barSize());
    const auto windowGone = std::find(log.begin(), log.end(), W(0xC4, 0));
    const auto bufferStopped = std::find(log.begin(), log.end(), W(0x3B4, 0));
    ASSERT_NE(windowGone, log.end());
    ASSERT_NE(bufferStopped, log.end());
    EXPECT_LT(windowGone - log.begin(), bufferStopped - log.begin());
    EXPECT_FALSE(board_.ports().windowEnabled(1));
    EXPECT_EQ(status.getCode(), 0);
}

// A simulated device: the accessor is built disabled, and the maps over it touch nothing.
TEST_F(tQuentaBusTest, ASimulatedDeviceGetsADisabledFpgaAccessor) {
    tStatus2 status;
    auto quenta = build<tDrevokQuentaBus>(status, true);
    ASSERT_EQ(status.getCode(), 0);
    ASSERT_NE(quenta->fpgaAccessor, nullptr);
    EXPECT_NE(quenta->fpgaAccessor->disabled, 0u);
    EXPECT_EQ(quenta->fpgaAccessor->window, nullptr);
    ASSERT_NE(quenta->quenta, nullptr);
    EXPECT_EQ(quenta->quenta->CalCtrlStat.readRegister(&status), 0xCCu);
    EXPECT_EQ(board_.fpga().transfers(), 0u);
}

// Every allocation of either construction failed in turn: the build stops there with the members
// before it kept and those after it null, and deleting the bus leaves nothing behind. The buses' own
// allocations are reported at their lines: the bus object at 38, the FPGA accessor at 61 and the
// Quenta map at 72 of the Quenta bus, the Malvora map at 29 of the Malvora bus.
TEST_F(tQuentaBusTest, EveryAllocationFailureKeepsWhatWasBuiltBefore) {
    const std::string quentaFile = "source/qxkavp/kdx3/tDrevokQuentaBus";
    const std::string malvoraFile = "source/qxkavp/kdx3/tDrevokMalvoraBus";
    struct tCase {
        const char* name;
        std::function<std::vector<const void*>(tStatus2&,
                                               std::unique_ptr<tDrevokQuentaBus, tDeleter<tDrevokQuentaBus>>&)>
            build;
        std::size_t members;
    };
    const tCase cases[] = {
        {"Quenta",
         [this](tStatus2& s, auto& out) {
             out.reset(build<tDrevokQuentaBus>(s).release());
             return out ? std::vector<const void*>{out->fpgaAccessor, out->quenta} : std::vector<const void*>{};
         },
         2},
        {"Malvora",
         [this](tStatus2& s, auto& out) {
             auto malvora = build<tDrevokMalvoraBus>(s);
             std::vector<const void*> members;
             if (malvora) members = {malvora->fpgaAccessor, malvora->quenta, malvora->malvora};
             out.reset(malvora.release());
             return members;
         },
         3},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::size_t> prefixes;
        std::vector<tReport> own;
        for (tAllocationFaultWalk walk(kAllocationLimit); walk.next();) {
            SCOPED_TRACE(walk.step());
            const std::int64_t live = qxbench::liveAllocations();
            tStatus2 status;
            std::unique_ptr<tDrevokQuentaBus, tDeleter<tDrevokQuentaBus>> bus;
            const auto members = c.build(status, bus);
            if (!walk.struck()) {
                EXPECT_EQ(status.getCode(), 0);
                EXPECT_EQ(builtPrefix(members), c.members);
                break;
            }
            EXPECT_LT(status.getCode(), 0);
            prefixes.push_back(members.empty() ? 0 : builtPrefix(members));
            EXPECT_LT(prefixes.back(), c.members);
            const tReport report = reportOf(status);
            if (report.file == quentaFile || report.file == malvoraFile) {
                const tReport ownReports[] = {
                    {-50352, quentaFile, 61}, {-50352, quentaFile, 72}, {-50352, malvoraFile, 29}};
                const tReport busReport{-50352, quentaFile, 38};
                EXPECT_EQ(report, bus == nullptr ? busReport : ownReports[prefixes.back()]);
                own.push_back(report);
            }
            bus.reset();
            status.clear();  // its report's description
            EXPECT_EQ(qxbench::liveAllocations(), live);
            EXPECT_FALSE(board_.ports().windowEnabled(1));
        }
        // The members are built in their order, and a failure meets each of them.
        EXPECT_TRUE(std::is_sorted(prefixes.begin(), prefixes.end()));
        ASSERT_FALSE(prefixes.empty());
        EXPECT_EQ(prefixes.back(), c.members - 1);
        // The bus object's own memory and each member's.
        EXPECT_EQ(own.size(), 1 + c.members);
    }
}

// ---- Solvander -----------------------------------------------------------------------------------

class tSolvanderBusTest : public tFamilyBusTest {
protected:
    tSolvanderBusTest() { useLayout(nQXKDX3100::kKDX3LayoutSolvander); }

    tOwned<tDrevokSolvanderBus> build(tStatus2& status, bool simulated = false) {
        iDeviceNode* node = simulated ? simulatedDevice_.node() : board_.board().node();
        return tOwned<tDrevokSolvanderBus>(
            new (status) tDrevokSolvanderBus(simulated ? 1 : 0, node, &layouts_, guid_, &flag_, status));
    }

    static std::vector<const void*> fpgaPart(const tDrevokSolvanderBus& bus) {
        return {bus.fpgaAccessor,     bus.fpgaMap,          bus.streamCircuitAccessor,
                bus.streamCircuitMap, bus.endpointAccessor, bus.endpointMap};
    }

    // The accesses of the four ready signs, in order.
    tAccessLog readySigns() {
        tAccessLog signs;
        for (const tRegisterAccess& a :
             accessesIn(qxbench::takeAccessLog(), board_.board().bar().base(), board_.board().barSize()))
            if (a.offset == 0x58 || a.offset == 0x448 || a.offset == 0x688 || a.offset == 0x68C) signs.push_back(a);
        return signs;
    }

    qxhw::tVirtualSolvanderBoard board_;
    std::uint32_t flag_ = 7;
};

// A ready FPGA: each sign read once, in order, the flag cleared, and the FPGA part built over the
// FPGA's region of the BAR: the composite over 0x40000 (flush 0), the stream circuit over 0x44000
// (flush 0x800), the endpoint over 0x40000 (flush 0x2200).
TEST_F(tSolvanderBusTest, AReadyFpgaGetsItsAccessorsAndMapsAtItsRegion) {
    qxbench::startAccessLog();
    tStatus2 status;
    auto bus = build(status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(readySigns(), (tAccessLog{R(0x58, 2), rd(0x448, 4, 0x20), W(0x688, 0x202), R(0x68C, 0xF0)}));
    qxbench::stopAccessLog();
    EXPECT_EQ(flag_, 0u);
    EXPECT_FALSE(bus->isFpgaAbsent());
    EXPECT_EQ(builtPrefix(fpgaPart(*bus)), 6u);
    const auto bar = reinterpret_cast<std::uintptr_t>(board_.board().bar().base());
    EXPECT_EQ(windowOf(bus->fpgaAccessor), bar + 0x40000);
    EXPECT_EQ(flushOf(bus->fpgaAccessor), bar + 0x40000);
    EXPECT_EQ(windowOf(bus->streamCircuitAccessor), bar + 0x44000);
    EXPECT_EQ(flushOf(bus->streamCircuitAccessor), bar + 0x44800);
    EXPECT_EQ(windowOf(bus->endpointAccessor), bar + 0x40000);
    EXPECT_EQ(flushOf(bus->endpointAccessor), bar + 0x42200);
    EXPECT_EQ(bus->fpgaMap->accessor, bus->fpgaAccessor);
    EXPECT_EQ(bus->streamCircuitMap->accessor, bus->streamCircuitAccessor);
    EXPECT_EQ(bus->endpointMap->accessor, bus->endpointAccessor);
    bus->fpgaMap->QxCommonRegMap.ScratchReg.writeField(0, 0x1234ABCD, &status, false);
    EXPECT_EQ(board_.fpga().stored(0x0C), 0x1234ABCDu);
    EXPECT_EQ(status.getCode(), 0);
}

// One sign that never shows: the wait ends after 15 seconds of the hand clock, each later sign read
// once, the flag set, no FPGA part and no error. One that shows at the wait's last read counts as
// ready; one a read later does not.
TEST_F(tSolvanderBusTest, TheFpgaIsAbsentOnlyWhenASignStillFailsAtItsLastRead) {
    struct tSign {
        const char* name;
        std::uint32_t offset;
        std::function<void(std::uint32_t)> showAfter;  // polls before the sign shows (kForever: never)
    };
    const tSign signs[] = {
        {"reboot state", 0x58,
         [this](std::uint32_t polls) {
             board_.board().reboot().setState(0);
             board_.board().reboot().setStateAfter(2, polls);
         }},
        {"FPGA configured", 0x448, [this](std::uint32_t polls) { board_.fpgaLoad().setConfiguredPolls(polls); }},
        // The data register shows what it held until the read completes.
        {"boot status", 0x68C,
         [this](std::uint32_t polls) {
             board_.board().bar().poke32(0x68C, 0);
             board_.board().configAccessPath().setCompletionPolls(polls);
         }},
    };
    for (const tSign& sign : signs) {
        SCOPED_TRACE(sign.name);
        std::uint64_t lastPoll = 0;
        {
            SCOPED_TRACE("never");
            qxbench::resetClock();
            sign.showAfter(qxhw::iPortDevice::kForever);
            qxbench::startAccessLog();
            tStatus2 status;
            auto bus = build(status);
            const tAccessLog log = readySigns();
            qxbench::stopAccessLog();
            EXPECT_EQ(status.getCode(), 0);
            EXPECT_EQ(flag_, 1u);
            EXPECT_TRUE(bus->isFpgaAbsent());
            EXPECT_EQ(builtPrefix(fpgaPart(*bus)), 0u);
            EXPECT_GE(qxbench::clockNanoseconds(), 15'000'000'000u);
            EXPECT_LT(qxbench::clockNanoseconds(), 15'100'000'000u);
            lastPoll = static_cast<std::uint64_t>(std::count_if(
                log.begin(), log.end(), [&](const tRegisterAccess& a) { return a.offset == sign.offset; }));
            EXPECT_GT(lastPoll, 1000u);
            // The signs after the one that failed are each read once, after the command.
            for (std::uint32_t later : {0x448u, 0x68Cu}) {
                if (later <= sign.offset) continue;
                EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                        [&](const tRegisterAccess& a) { return a.offset == later; }),
                          1);
            }
            EXPECT_EQ(std::count(log.begin(), log.end(), W(0x688, 0x202)), 1);
        }
        for (const std::uint64_t late : {lastPoll - 1, lastPoll}) {
            SCOPED_TRACE(late == lastPoll ? "a read after the last" : "at the last read");
            qxbench::resetClock();
            sign.showAfter(static_cast<std::uint32_t>(late));
            tStatus2 status;
            auto bus = build(status);
            EXPECT_EQ(status.getCode(), 0);
            const bool ready = late < lastPoll;
            EXPECT_EQ(flag_, ready ? 0u : 1u);
            EXPECT_EQ(builtPrefix(fpgaPart(*bus)), ready ? 6u : 0u);
        }
        sign.showAfter(0);
    }
}

// A simulated device waits for nothing and keeps the driver's flag: set, no FPGA part; clear, the
// FPGA part over the host memory that stands in for the BAR.
TEST_F(tSolvanderBusTest, ASimulatedDeviceKeepsTheDriversFlag) {
    for (const std::uint32_t driverFlag : {1u, 0u}) {
        SCOPED_TRACE(driverFlag);
        flag_ = driverFlag;
        board_.board().reboot().setState(0);  // the real board is not ready: no one asks it
        qxbench::startAccessLog();
        tStatus2 status;
        auto bus = build(status, true);
        EXPECT_TRUE(readySigns().empty());
        qxbench::stopAccessLog();
        ASSERT_EQ(status.getCode(), 0);
        EXPECT_EQ(flag_, driverFlag);
        EXPECT_EQ(builtPrefix(fpgaPart(*bus)), driverFlag != 0 ? 0u : 6u);
        if (driverFlag == 0) {
            EXPECT_EQ(windowOf(bus->fpgaAccessor),
                      reinterpret_cast<std::uintptr_t>(bus->bus.getBridgeWindow()->base) + 0x40000);
        }
    }
}

// No flag to write: -50004 once the bus is built, and no wait.
TEST_F(tSolvanderBusTest, ANullFlagIsAMissingObject) {
    tStatus2 status;
    tOwned<tDrevokSolvanderBus> bus(
        new (status) tDrevokSolvanderBus(0, board_.board().node(), &layouts_, guid_, nullptr, status));
    expectReport(status, -50004, "source/qxkavp/kdx3/tDrevokSolvanderBus", 66);
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(builtPrefix(fpgaPart(*bus)), 0u);
    EXPECT_EQ(board_.board().reboot().polls(), 0u);
}

// Every allocation of the construction failed in turn: the FPGA part stops there with the members
// before it kept, and nothing is left. The bus's own allocations are reported at its lines: the bus
// object at 41, each object of the FPGA part at 97.
TEST_F(tSolvanderBusTest, EveryAllocationFailureKeepsWhatWasBuiltBefore) {
    const std::string file = "source/qxkavp/kdx3/tDrevokSolvanderBus";
    std::vector<std::size_t> prefixes;
    std::vector<std::uint32_t> lines;
    for (tAllocationFaultWalk walk(kAllocationLimit); walk.next();) {
        SCOPED_TRACE(walk.step());
        const std::int64_t live = qxbench::liveAllocations();
        tStatus2 status;
        auto bus = build(status);
        if (!walk.struck()) {
            EXPECT_EQ(status.getCode(), 0);
            EXPECT_EQ(builtPrefix(fpgaPart(*bus)), 6u);
            break;
        }
        EXPECT_LT(status.getCode(), 0);
        prefixes.push_back(bus ? builtPrefix(fpgaPart(*bus)) : 0);
        EXPECT_LT(prefixes.back(), 6u);
        const tReport report = reportOf(status);
        if (report.file == file) {
            EXPECT_EQ(report, (tReport{-50352, file, bus != nullptr ? 97u : 41u}));
            lines.push_back(report.line);
        }
        bus.reset();
        status.clear();  // its report's description
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    EXPECT_TRUE(std::is_sorted(prefixes.begin(), prefixes.end()));
    ASSERT_FALSE(prefixes.empty());
    EXPECT_EQ(prefixes.back(), 5u);
    // The bus object's own memory, then each of the six objects of the FPGA part.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), 41u), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), 97u), 6);
}

}  // namespace
}  // namespace qxtest
