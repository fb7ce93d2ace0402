// The five family drivers over their virtual boards, bound through the real path: the board in the
// device tree with its GUID, the driver created by class name, initialize, operation 8. What the
// driver registers is read from the recording manager, what it handed to the chip resource library
// from the resources themselves.
#include "support/brokerObject.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tFamilyBoardTest.h"
#include "support/tFrameworkSide.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include "source/qxkavr/kdx3/tDrevokFamilyDriver.h"
#include "source/qxkavr/kdx3/tDrevokMalvoraDriver.h"
#include "source/qxkavr/kdx3/tDrevokQuentaDriver.h"
#include "source/qxkavr/kdx3/tDrevokSolvanderDriver.h"
#include "source/qxkavr/kdx3/tDrevokTarvelDriver.h"
#include "source/qxkavr/kdx3/tDrevokZenkDriver.h"

#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/kdx3r.h>
#include <qx/bench/kernelLayer.h>
#include <qx/bench/resources.h>
#include <qx/hw/familyCalibrationImages.h>
#include <qx/hw/solvanderFpga.h>
#include <qx/hw/tarvelFpga.h>
#include <qx/hw/tVirtualFamilyBoard.h>
#include <qx/hw/tVirtualKDX3Board.h>
#include <qx/kdx3r/tKernelResource.h>
#include <qx/ven/iControlParameterBlock.h>
#include <qx/ven/tGeneralIdentifier.h>
#include <qx/vux/tClass.h>
#include <qx/wof/resourceNames.h>
#include <qx/wof/tImmedDigResourcePool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qxtest::driver {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tVexorDriver;
using qxhw::tBoardFamily;

class tFamilyDriverTest : public tFamilyBoardTest {
protected:
    // The family's board plugged in, the driver created, bound and told to load.
    void plugInAndLoad(tBoardFamily family, std::uint32_t subsystemId, tStatus2& status) {
        plugIn(family, subsystemId);
        createAndBind();
        load(status);
    }
    // The driver deleted, the board unplugged and the manager gone, for the next case of a table.
    void endCase() {
        destroyDriver();
        board_.reset();
        manager_.reset();
    }
};

// ---- The registration order of each group, as a board of the row's kind lists it ----------------
using tNames = std::vector<std::string>;
void add(tNames& names, const char* name, std::uint32_t number) {
    names.push_back(std::string(name) + "/" + std::to_string(number));
}

struct tRowShape {
    bool trigger, temperature, inputHWTSP;
    std::uint32_t dacs, banks;  // dacs 0: no analog-output record
    bool prax;
};
tNames expectedRegistrations(const tRowShape& row) {
    tNames n;
    if (row.trigger) add(n, "AnalogTrigger", 0);
    add(n, "DMAMappedIO", 0);
    if (row.temperature) add(n, "TemperatureSensor", 0);
    add(n, "AIScanningFrontEnd", 0);
    add(n, "AITimingController", 0);
    add(n, "KernelTransferResource", 0);
    if (row.inputHWTSP) add(n, "InputHWTSPControllerPrimitive", 0);
    add(n, "TransferMappedIO", 0);
    if (row.dacs != 0) {
        for (std::uint32_t j = 0; j < row.banks; ++j) add(n, "AOBank", j);
        for (std::uint32_t i = 0; i < row.dacs; ++i) add(n, "AO_DAC", i);
        add(n, "AOTiming", 0);
        add(n, "KernelTransferResource", 6);
        add(n, "OutputHWTSPControllerPrimitive", 0);
        add(n, "AOMappedIO", 0);
        add(n, "TransferMappedIO", 6);
    }
    for (std::uint32_t i = 0; i < 4; ++i) {
        add(n, "CounterResource", i);
        add(n, "KernelTransferResource", i + 1);
        add(n, "TransferMappedIO", i + 1);
    }
    add(n, "FREQOUTResource", 0);
    add(n, "PLLResource", 0);
    add(n, "DigitalInputResource", 0);
    add(n, "TriggerResource", 0);
    add(n, "ImmedDigWriteRedirector", 0);
    add(n, "ChangeDetectionPrim", 0);
    add(n, "KDX3ImmedDigPrim", 0);
    add(n, "ImmedDigPrim", 0);
    add(n, "ImmedDigPrim", 1);
    add(n, "ImmedDigLatchedPrim", 0);
    add(n, "ImmedDigLatchedPrim", 1);
    if (row.prax) {
        add(n, "PRAXHWTimingController", 2);
        add(n, "PRAXSWTimingController", 2);
        add(n, "ImmedDigPrim", 2);
        add(n, "PRAXCommRoutingPrim", 2);
    }
    add(n, "WatchdogInterruptHandler", 0);
    add(n, "WatchdogPrim", 0);
    add(n, "CDITiming", 0);
    add(n, "KernelTransferResource", 5);
    add(n, "InputHWTSPControllerPrimitive", 1);
    add(n, "CDOTiming", 0);
    add(n, "KernelTransferResource", 7);
    add(n, "OutputHWTSPControllerPrimitive", 1);
    add(n, "ProgPowerupPrim", 0);  // every row here has the second power-up kind
    add(n, "TransferMappedIO", 5);
    add(n, "DOMappedIO", 0);
    add(n, "TransferMappedIO", 7);
    add(n, "tEEPROM", 0);
    add(n, "CalibrationPWM", 0);
    return n;
}

struct tGoldenCase {
    const char* row;
    tBoardFamily family;
    std::uint32_t subsystemId;
    tRowShape shape;
};
const tGoldenCase kGoldenCases[] = {
    {"QN-4101 plug-in, accessory lines, 4 DACs", tBoardFamily::kQuenta, 0x7420, {true, true, true, 4, 0, true}},
    {"QN-4161 PXI Express, accessory lines, no analog output",
     tBoardFamily::kQuenta,
     0x8422,
     {true, true, true, 0, 0, true}},
    {"ML-5101 plug-in, 2 DACs", tBoardFamily::kMalvora, 0x7430, {true, true, true, 2, 0, true}},
    {"ZK-3101 with trigger, 2 DACs", tBoardFamily::kZenk, 0x7410, {true, false, true, 2, 0, true}},
    {"ZK-3102 without analog output", tBoardFamily::kZenk, 0x7411, {false, false, true, 0, 0, true}},
    {"TV-6101 32 DACs in banks of 4", tBoardFamily::kTarvel, 0x7440, {false, false, true, 32, 8, false}},
    {"TV-6102 8 DACs in two banks of 4", tBoardFamily::kTarvel, 0x7443, {false, false, true, 8, 2, false}},
    {"SV-7161 four AI identifiers", tBoardFamily::kSolvander, 0x7450, {true, true, false, 2, 0, false}},
};

TEST_F(tFamilyDriverTest, OperationEightRegistersEveryGroupInOrder) {
    for (const tGoldenCase& c : kGoldenCases) {
        SCOPED_TRACE(c.row);
        tStatus2 status;
        plugInAndLoad(c.family, c.subsystemId, status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(driver_->isLoaded(), 1u);
        EXPECT_EQ(registered(), expectedRegistrations(c.shape));
        destroyDriver();
        EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
        EXPECT_EQ(qxbench::liveKernelResources(), 0u);
        board_.reset();
        manager_.reset();
    }
}

// ---- What the chip resource library was handed --------------------------------------------------
struct tStreamCase {
    std::uint32_t number;
    std::uint8_t circuit;
    std::uint32_t dma;
    std::uint16_t second;  // 0xFFFF: the device's bridge value B
    std::uint32_t input, limit;
    std::uint8_t kind;
};

TEST_F(tFamilyDriverTest, StreamsCarryTheirChannelConfiguration) {
    plugIn(tBoardFamily::kQuenta, 0x7420);
    createAndBind();
    tStatus2 status;
    load(status);
    ASSERT_EQ(reportOf(status), kClean);
    // Counter streams take the counter block's stream parameter, AO and CDO the bus record's two.
    const tStreamCase cases[] = {
        {0, 0, 0, 0xFFFF, 1, 0xFFFFFFFF, 0},
        {1, 1, 1, 128, 1, 0xFFFFFFFF, 2},
        {2, 2, 2, 128, 1, 0xFFFFFFFF, 2},
        {3, 3, 3, 128, 1, 0xFFFFFFFF, 2},
        {4, 4, 4, 128, 1, 0xFFFFFFFF, 2},
        {5, 5, 5, 0xFFFF, 1, 0xFFFFFFFF, 0},
        {6, 6, 6, 0, 0, 0, 4},
        {7, 7, 7, 0, 0, 0, 4},
    };
    const nQXVEXORLP100::tDeviceCaps* const row = driver_->getCaps();
    const std::uint16_t aoSecond = (*row->bus->streamParameters)[0];
    const std::uint16_t cdoSecond = (*row->bus->streamParameters)[1];
    auto* const quenta = static_cast<nQXVEXOR100::tDrevokQuentaDriver*>(driver_);
    const std::uint16_t bridgeB = quenta->getDevice()->secondBridgeSize;
    for (const tStreamCase& c : cases) {
        SCOPED_TRACE(c.number);
        nQXKDX3R100::tKernelResource* const stream = resource("KernelTransferResource", c.number);
        ASSERT_NE(stream, nullptr);
        const nQXKDX3R100::tStreamChannelConfig& config = stream->streamConfig;
        EXPECT_EQ(config.streamCircuit, c.circuit);
        EXPECT_EQ(config.dmaChannel, c.dma);
        EXPECT_EQ(config.bridgeValueB, bridgeB);
        const std::uint16_t second = c.second == 0xFFFF ? bridgeB
                                     : c.number == 6    ? aoSecond
                                     : c.number == 7    ? cdoSecond
                                                        : c.second;
        EXPECT_EQ(config.secondTransferValue, second);
        EXPECT_EQ(config.inputFlag, c.input);
        EXPECT_EQ(config.inputLimit, c.limit);
        EXPECT_EQ(config.streamKind, c.kind);
        EXPECT_EQ(stream->transfer.bridgeValueA, quenta->getDevice()->firstBridgeSize);
        EXPECT_NE(stream->transfer.streamCircuit, nullptr);
        EXPECT_NE(stream->transfer.dmaChannel, nullptr);
        EXPECT_EQ(stream->counter, driver_->getReservationCounter());
    }
    // Analog input and output, and the correlated streams, have their notifiers; counters none.
    EXPECT_NE(resource("KernelTransferResource", 0)->transfer.notifier, nullptr);
    EXPECT_EQ(resource("KernelTransferResource", 1)->transfer.notifier, nullptr);
    EXPECT_NE(resource("KernelTransferResource", 6)->transfer.notifier, nullptr);
    // Counter i's resource: its index, the PLL, the dispatcher of counter i.
    for (std::uint32_t i = 0; i < 4; ++i) {
        nQXKDX3R100::tKernelResource* const counter = resource("CounterResource", i);
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->counterParameter.counterIndex, i);
        EXPECT_EQ(counter->counterParameter.pll, quenta->getDevice()->pll);
        EXPECT_EQ(counter->counterParameter.interruptDispatcher, quenta->getDevice()->counterDispatchers[i]);
        EXPECT_EQ(counter->counterParameter.config.streamCircuit, i + 1);
    }
}

struct tWindowCase {
    const char* name;
    std::uint32_t number;
    std::uint32_t offset;  // from the BAR's base
    std::uint32_t size, flag, registerOffset, registerBytes, flush, streamFlag;
};

TEST_F(tFamilyDriverTest, WindowsLieWhereTheirRecordsPutThem) {
    const tWindowCase quenta[] = {
        {"DMAMappedIO", 0, 0x400000, 0x1000, 0, 0, 0x1000, 0, 0},
        {"TransferMappedIO", 0, 0x20000 + 0x5000, 0x1000, 1, 0xC00, 0x90, 0x4, 1},
        {"AOMappedIO", 0, 0x20000 + 0x14000, 0x1000, 0, 0x400, 0x70, 0x58, 0},
        {"TransferMappedIO", 6, 0x20000 + 0x11000, 0x1000, 1, 0xC70, 0x40, 0, 1},
        {"TransferMappedIO", 1, 0x20000 + 0x7000, 0x1000, 1, 0xC00, 0x40, 0xC, 1},
        {"TransferMappedIO", 2, 0x20000 + 0x7000 + 0x2000, 0x1000, 1, 0xC00, 0x40, 0xC, 1},
        {"TransferMappedIO", 4, 0x20000 + 0x7000 + 3 * 0x2000, 0x1000, 1, 0xC00, 0x40, 0xC, 1},
        {"TransferMappedIO", 5, 0x20000 + 0xF000, 0x1000, 1, 0xC00, 0x80, 0x4, 0},
        {"DOMappedIO", 0, 0x20000 + 0x15000, 0x1000, 0, 0x4AC, 0x32, 0, 1},
        {"TransferMappedIO", 7, 0x20000 + 0x13000, 0x1000, 1, 0xC34, 0x80, 0, 1},
    };
    const tWindowCase solvander[] = {{"TransferMappedIO", 0, 0x40000 + 0x5000, 0x1000, 1, 0xC00, 0x90, 0x4, 1}};
    // The Tarvel AO window serves both AO names.
    const tWindowCase tarvel[] = {{"AOMappedIO", 0, 0x3D000, 0x1000, 1, 0xC00, 0x200, 0x1C, 0},
                                  {"TransferMappedIO", 6, 0x3D000, 0x1000, 1, 0xC00, 0x200, 0x1C, 0}};
    struct {
        tBoardFamily family;
        std::uint32_t subsystemId;
        std::vector<tWindowCase> windows;
    } boards[] = {{tBoardFamily::kQuenta, 0x7420, {std::begin(quenta), std::end(quenta)}},
                  {tBoardFamily::kSolvander, 0x7450, {std::begin(solvander), std::end(solvander)}},
                  {tBoardFamily::kTarvel, 0x7440, {std::begin(tarvel), std::end(tarvel)}},
                  {tBoardFamily::kTarvel, 0x7443, {std::begin(tarvel), std::end(tarvel)}}};
    for (auto& b : boards) {
        SCOPED_TRACE(std::string(qxhw::familyName(b.family)) + " " + std::to_string(b.subsystemId));
        plugIn(b.family, b.subsystemId);
        createAndBind();
        tStatus2 status;
        load(status);
        ASSERT_EQ(reportOf(status), kClean);
        for (const tWindowCase& w : b.windows) {
            SCOPED_TRACE(std::string(w.name) + "/" + std::to_string(w.number));
            nQXKDX3R100::tKernelResource* const window = resource(w.name, w.number);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->window.address, barBase() + w.offset);
            EXPECT_EQ(window->window.size, w.size);
            EXPECT_EQ(window->window.flagWord, w.flag);
            EXPECT_EQ(window->window.registerOffset, w.registerOffset);
            EXPECT_EQ(window->window.registerBytes, w.registerBytes);
            EXPECT_EQ(window->window.flushWord, w.flush);
            EXPECT_EQ(window->window.streamFlag, w.streamFlag);
        }
        if (b.family == tBoardFamily::kTarvel) {
            EXPECT_EQ(resource("AOMappedIO", 0), resource("TransferMappedIO", 6));
        }
        endCase();
    }
}

// ---- Reservations count in the driver's reservation count ---------------------------------------
TEST_F(tFamilyDriverTest, ReservationsMoveTheReservationCountUpAndBack) {
    plugIn(tBoardFamily::kQuenta, 0x7420);
    createAndBind();
    tStatus2 status;
    load(status);
    ASSERT_EQ(reportOf(status), kClean);
    const tSyncAtomicU32* const count = driver_->getReservationCounter();
    struct {
        const char* name;
        std::uint32_t number;
    } pools[] = {{"KDX3ImmedDigPrim", 0}, {"ImmedDigLatchedPrim", 1}, {"KernelTransferResource", 0},
                 {"TransferMappedIO", 5}, {"CounterResource", 2},     {"TriggerResource", 0}};
    for (const auto& p : pools) {
        SCOPED_TRACE(p.name);
        const std::uint32_t before = count->load();
        tStatus2 reservation;
        ASSERT_NE(reserve(p.name, p.number, reservation), nullptr);
        EXPECT_EQ(reportOf(reservation), kClean);
        const bool counts = std::string(p.name) != "TransferMappedIO";  // windows count nothing
        EXPECT_EQ(count->load(), before + (counts ? 1u : 0u));
        release(p.name, p.number, reservation);
        EXPECT_EQ(reportOf(reservation), kClean);
        EXPECT_EQ(count->load(), before);
    }
    // The whole port held: a second reservation of it is refused and counts nothing.
    tStatus2 first;
    ASSERT_NE(reserve("KDX3ImmedDigPrim", 0, first), nullptr);
    const std::uint32_t held = count->load();
    tStatus2 second;
    EXPECT_EQ(reserve("KDX3ImmedDigPrim", 0, second), nullptr);
    EXPECT_EQ(second.code, -50103);
    EXPECT_EQ(count->load(), held);
    release("KDX3ImmedDigPrim", 0, first);
}

// ---- Tear-down, bring-up, deletion ---------------------------------------------------------------
TEST_F(tFamilyDriverTest, TearDownUnregistersRestoresTheLinesAndResetsTheChipAndBringUpRegistersAgain) {
    plugIn(tBoardFamily::kQuenta, 0x7420);
    createAndBind();
    tStatus2 status;
    load(status);
    ASSERT_EQ(reportOf(status), kClean);
    const tNames loaded = registered();
    // Four port lines driven: the restore then turns the lines that read low back to inputs.
    {
        tStatus2 reservation;
        nQXVEN100::iLeafResourcePool* const pool = reserve("KDX3ImmedDigPrim", 0, reservation);
        ASSERT_NE(pool, nullptr);
        using tPortPool = nQXVEXOR100::tDrevokQuentaDriver::tPortPool;
        auto* const port = static_cast<tPortPool*>(pool->___TEXHUNDynamicCast(&tPortPool::___classID));
        ASSERT_NE(port, nullptr);
        qxbench::startAccessLog();
        port->getResource()->setLineDirection(0xF, 1, reservation);
        release("KDX3ImmedDigPrim", 0, reservation);
        ASSERT_EQ(reportOf(reservation), kClean);
    }
    std::uintptr_t direction = 0;
    for (const qxbench::tAccess& a : qxbench::stopAccessLog())
        // The lines the board's stored power-up states drive at load stay driven beside the four.
        if (a.kind == qxbench::tAccess::kWrite && a.width == 4 && (a.value & 0xF) == 0xF) direction = a.address;
    ASSERT_NE(direction, 0u);

    manager_->clearCalls();
    qxbench::startAccessLog();
    operation(tVexorDriver::kOpTearDown, status);
    const std::vector<qxbench::tAccess> log = qxbench::stopAccessLog();
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
    EXPECT_EQ(qxbench::liveKernelResources(), 0u);
    EXPECT_EQ(driver_->isLoaded(), 0u);
    // The four lines read low and become inputs; lines the power-up states drive high stay outputs.
    const auto restored = std::find_if(log.begin(), log.end(), [&](const qxbench::tAccess& a) {
        return a.kind == qxbench::tAccess::kWrite && a.address == direction && a.width == 4;
    });
    ASSERT_NE(restored, log.end());
    EXPECT_EQ(restored->value & 0xF, 0u);
    const qxbench::tAccess restore = *restored;
    const qxbench::tAccess reset{qxbench::tAccess::kWrite, barBase() + 0x20000 + 0x64, 2, 1};
    const auto at = [&](const qxbench::tAccess& access) {
        return std::find(log.begin(), log.end(), access) - log.begin();
    };
    EXPECT_LT(at(reset), static_cast<std::ptrdiff_t>(log.size()));
    EXPECT_LT(at(restore), at(reset)) << "the lines are restored before the chip is reset";

    manager_->clearCalls();
    operation(tVexorDriver::kOpBringUp, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(registered(), loaded);

    // Torn down once more and deleted: the deletion unloads nothing a second time.
    operation(tVexorDriver::kOpTearDown, status);
    ASSERT_EQ(reportOf(status), kClean);
    qxbench::startAccessLog();
    destroyDriver();
    for (const qxbench::tAccess& a : qxbench::stopAccessLog()) EXPECT_NE(a, reset);
}

TEST_F(tFamilyDriverTest, SelfTestRunsOnEveryFamily) {
    for (const tGoldenCase& c : kGoldenCases) {
        SCOPED_TRACE(c.row);
        tStatus2 status;
        plugInAndLoad(c.family, c.subsystemId, status);
        operation(tVexorDriver::kOpSelfTest, status);
        EXPECT_EQ(reportOf(status), kClean);
        endCase();
    }
}

TEST_F(tFamilyDriverTest, ASolvanderBoardWhoseFpgaNeverBecomesReadyHasOnlyTheLoadFailurePool) {
    plugIn(tBoardFamily::kSolvander, 0x7450, qxhw::tFpgaReadiness::kNeverConfigured);
    createAndBind();
    tStatus2 status;
    load(status);
    EXPECT_EQ(reportOf(status), kClean);
    ASSERT_NE(driver_->getLoadFailurePool(), nullptr);
    EXPECT_EQ(driver_->getLoadFailurePool()->getCode(), -201166);
    EXPECT_EQ(qxbench::resourceRegistrations(), 1u);
    // Of the groups only analog output and calibration are built; the ones that need the FPGA hold
    // nothing.
    using tSolvander = nQXVEXOR100::tDrevokSolvanderDriver;
    EXPECT_EQ(static_cast<tSolvander*>(driver_)->getBuiltGroups(),
              tSolvander::kAOGroup | tSolvander::kCalibrationGroup);
    for (const char* name : {"AO_DAC", "KDX3ImmedDigPrim", "CounterResource", "tEEPROM"}) {
        SCOPED_TRACE(name);
        tStatus2 reservation;
        EXPECT_EQ(reserve(name, 0, reservation), nullptr);
        EXPECT_EQ(reservation.code, -201166);
    }
    tWords out({7, 7, 7});
    tStatus2 info;
    driver_->control(tVexorDriver::kOpHardwareInfo, nullptr, &out.block, info);
    EXPECT_EQ(reportOf(info), kClean);
    EXPECT_EQ(out.words, (std::vector<std::uint32_t>{0, 0, 0}));
}

// ---- Hardware information and the calibration memory of a failed device -------------------------
// Operation 61 writes words B, A, C: the board FPGA's revision and its oldest compatible revision on
// the Tarvel and Solvander boards, 0 on the boards without that FPGA; word C is 0 on every family.
TEST_F(tFamilyDriverTest, HardwareInfoIsTheBoardFpgasRevisionsOrZero) {
    const qxhw::tTarvelFpgaIdentity tarvel;
    const qxhw::tSolvanderFpgaIdentity solvander;
    for (const tGoldenCase& c : kGoldenCases) {
        SCOPED_TRACE(c.row);
        tStatus2 status;
        plugInAndLoad(c.family, c.subsystemId, status);
        tWords out({7, 7, 7});
        driver_->control(tVexorDriver::kOpHardwareInfo, nullptr, &out.block, status);
        EXPECT_EQ(reportOf(status), kClean);
        std::vector<std::uint32_t> expected{0, 0, 0};
        if (c.family == tBoardFamily::kTarvel) expected = {tarvel.revision, tarvel.oldestCompatibleRevision, 0};
        if (c.family == tBoardFamily::kSolvander)
            expected = {solvander.revision, solvander.oldestCompatibleRevision, 0};
        EXPECT_EQ(out.words, expected);
        endCase();
    }
}

// A load gives the chip's status-push endpoint its table: the bus address of host memory that the
// board's pushes can reach.
TEST_F(tFamilyDriverTest, ALoadGivesTheStatusPushEndpointATableInHostMemory) {
    for (const tGoldenCase& c : kGoldenCases) {
        SCOPED_TRACE(c.row);
        plugIn(c.family, c.subsystemId);
        EXPECT_EQ(board_->board().statusPush().tableAddress(), 0u);
        createAndBind();
        tStatus2 status;
        load(status);
        ASSERT_EQ(reportOf(status), kClean);
        const std::uint64_t table = board_->board().statusPush().tableAddress();
        EXPECT_NE(table, 0u);
        std::uint32_t word = 0;
        EXPECT_TRUE(qxbench::dmaRead(table, &word, sizeof word));
        endCase();
    }
}

// A Tarvel or Solvander device marked failed keeps its board, and operations 64 to 66 reach its
// calibration flash: the area's size and address as the content map gives them, a read of the
// chip's bytes there, and a write that the chip then holds and a read gives back.
// The families whose calibration storage the driver does not reach: the section query of a device
// marked failed writes nothing and reports the mark.
TEST_F(tFamilyDriverTest, TheEEPROMInfoOfAFamilyWithoutTheHookWritesNothing) {
    for (const auto& [family, subsystemId] :
         {std::pair{tBoardFamily::kZenk, 0x7410u}, std::pair{tBoardFamily::kQuenta, 0x7420u},
          std::pair{tBoardFamily::kMalvora, 0x7430u}}) {
        SCOPED_TRACE(qxhw::familyName(family));
        plugIn(family, subsystemId);
        createAndBind();
        tStatus2 status;
        load(status);
        operation(tVexorDriver::kOpMarkFailed, status);
        ASSERT_NE(driver_->getLoadFailurePool(), nullptr);
        ASSERT_EQ(reportOf(status), kClean);
        tWords selector({0});
        tWords info({0xEEEEEEEE, 0xEEEEEEEE});
        tStatus2 query;
        driver_->control(tVexorDriver::kOpEEPROMInfo, &selector.block, &info.block, query);
        EXPECT_EQ(reportOf(query), (tReport{-201377, "qxkavr/kdx3/tVexorDriver", 706}));
        EXPECT_EQ(info.words, (std::vector<std::uint32_t>{0xEEEEEEEE, 0xEEEEEEEE}));
        destroyDriver();
    }
}

// A Tarvel driver torn down holds no board: its hardware words are 0 and, marked failed, its EEPROM
// info finds no memory and reports the mark, leaving the block as it was.
TEST_F(tFamilyDriverTest, ATornDownTarvelAnswersWithoutItsBoard) {
    plugIn(tBoardFamily::kTarvel, 0x7440);
    createAndBind();
    tStatus2 status;
    load(status);
    operation(tVexorDriver::kOpTearDown, status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_FALSE(driver_->holdsBoard());
    tWords out({7, 7, 7});
    driver_->control(tVexorDriver::kOpHardwareInfo, nullptr, &out.block, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(out.words[0], 0u);
    EXPECT_EQ(out.words[1], 0u);

    operation(tVexorDriver::kOpMarkFailed, status);
    ASSERT_NE(driver_->getLoadFailurePool(), nullptr);
    tWords selector({0});
    tWords info({0xEEEEEEEE, 0xEEEEEEEE});
    tStatus2 refused;
    driver_->control(tVexorDriver::kOpEEPROMInfo, &selector.block, &info.block, refused);
    EXPECT_TRUE(refused.isFatal());
    EXPECT_EQ(info.words, (std::vector<std::uint32_t>{0xEEEEEEEE, 0xEEEEEEEE}));
}

TEST_F(tFamilyDriverTest, TheEEPROMOperationsOfAFailedTarvelOrSolvanderReachItsFlash) {
    for (const auto& [family, subsystemId] :
         {std::pair{tBoardFamily::kTarvel, 0x7440u}, std::pair{tBoardFamily::kSolvander, 0x7450u}}) {
        SCOPED_TRACE(qxhw::familyName(family));
        plugIn(family, subsystemId);
        createAndBind();
        tStatus2 status;
        load(status);
        operation(tVexorDriver::kOpMarkFailed, status);
        ASSERT_NE(driver_->getLoadFailurePool(), nullptr);
        ASSERT_EQ(reportOf(status), kClean);
        std::vector<std::uint8_t>& chip = board_->flash()->chip().bytes();

        tWords selector({0});
        tWords info({0xEEEEEEEE, 0xEEEEEEEE});
        driver_->control(tVexorDriver::kOpEEPROMInfo, &selector.block, &info.block, status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(info.words, (std::vector<std::uint32_t>{qxhw::kFlashAreaSize, qxhw::kFlashAreaAddress}));

        constexpr std::uint32_t kAt = qxhw::kFlashAreaAddress + 0x40;
        tWords read({kAt, 8});
        tWords data({0, 0});
        driver_->control(tVexorDriver::kOpReadEEPROM, &read.block, &data.block, status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(std::memcmp(data.words.data(), chip.data() + kAt, 8), 0);

        const std::vector<std::uint8_t> before(chip.begin() + kAt - 4, chip.begin() + kAt + 12);
        tWords write({kAt + 4, 4, 0x5AA51234});
        driver_->control(tVexorDriver::kOpWriteEEPROM, &write.block, nullptr, status);
        EXPECT_EQ(reportOf(status), kClean);
        std::vector<std::uint8_t> after = before;
        std::memcpy(after.data() + 8, &write.words[2], 4);
        EXPECT_EQ(std::vector<std::uint8_t>(chip.begin() + kAt - 4, chip.begin() + kAt + 12), after);
        tWords readAgain({kAt, 8});
        tWords again({0, 0});
        driver_->control(tVexorDriver::kOpReadEEPROM, &readAgain.block, &again.block, status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(again.words[1], 0x5AA51234u);
        EXPECT_EQ(again.words[0], data.words[0]);
        endCase();
    }
}

// ---- A load that fails in each builder in turn ---------------------------------------------------
// Where a failed load stopped, read from what it left built: in the device when there is none, else in
// the builder after the last group that holds something (so a failure at a builder's first allocation
// counts with the builder before it).
enum tLoadStep : std::uint32_t {
    kInDevice,
    kInBoard,
    kInAI,
    kInAO,
    kInCounters,
    kInDIAndTrigger,
    kInDigital,
    kInCalibration
};
const char* const kLoadStepNames[] = {"device",   "board",          "analog input", "analog output",
                                      "counters", "DI and trigger", "digital",      "calibration"};
// What a family driver holds built: its device, and one bit per builder's group in load order.
struct tBuilt {
    bool device;
    std::uint32_t groups;
};
template <class tDriver> tBuilt builtOf(tVexorDriver* driver) {
    auto* const family = static_cast<tDriver*>(driver);
    return {family->getDevice() != nullptr, family->getBuiltGroups()};
}
tBuilt builtOf(tBoardFamily family, tVexorDriver* driver) {
    switch (family) {
    case tBoardFamily::kQuenta: return builtOf<nQXVEXOR100::tDrevokQuentaDriver>(driver);
    case tBoardFamily::kMalvora: return builtOf<nQXVEXOR100::tDrevokMalvoraDriver>(driver);
    case tBoardFamily::kZenk: return builtOf<nQXVEXOR100::tDrevokZenkDriver>(driver);
    case tBoardFamily::kTarvel: return builtOf<nQXVEXOR100::tDrevokTarvelDriver>(driver);
    case tBoardFamily::kSolvander: return builtOf<nQXVEXOR100::tDrevokSolvanderDriver>(driver);
    }
    return {false, 0};
}
using tQuentaDriver = nQXVEXOR100::tDrevokQuentaDriver;
constexpr std::uint32_t kAOGroup = tQuentaDriver::kAOGroup;
constexpr std::uint32_t kAllGroups = tQuentaDriver::kBoardGroup | tQuentaDriver::kAIGroup | kAOGroup |
                                     tQuentaDriver::kCounterGroup | tQuentaDriver::kDIAndTriggerGroup |
                                     tQuentaDriver::kDigitalGroup | tQuentaDriver::kCalibrationGroup;
tLoadStep loadStepOf(const tBuilt& built) {
    if (!built.device) return kInDevice;
    std::uint32_t step = kInBoard;
    for (std::uint32_t groups = built.groups, k = 0; groups != 0; groups >>= 1, ++k)
        if ((groups & 1) != 0) step = kInBoard + k;
    return static_cast<tLoadStep>(step);
}

TEST_F(tFamilyDriverTest, ALoadFailingInEachBuilderKeepsOnlyTheLoadFailurePoolAndTearsDownToNothing) {
    struct {
        const char* row;
        tBoardFamily family;
        std::uint32_t subsystemId;
    } rows[] = {
        {"QN-4101", tBoardFamily::kQuenta, 0x7420},
        {"TV-6102", tBoardFamily::kTarvel, 0x7443},
    };
    // Each step is reached by some failed allocation of the load; the first such allocation is the case.
    const tLoadStep steps[] = {kInDevice,   kInBoard,        kInAI,      kInAO,
                               kInCounters, kInDIAndTrigger, kInDigital, kInCalibration};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        plugIn(row.family, row.subsystemId);
        // Bound once before counting: what binding keeps module-wide stays until the module goes.
        createAndBind();
        destroyDriver();
        manager_.reset();
        const std::int64_t live = qxbench::liveAllocations();
        std::vector<tLoadStep> reached;
        for (tAllocationFaultWalk walk(4000); walk.next();) {
            qxbench::clearAllocationFaults();
            createAndBind();
            qxbench::failNthAllocation(walk.step());
            std::int32_t code = 0;
            {
                tStatus2 status;
                load(status);
                code = status.code;
            }
            if (!walk.struck()) break;
            const tLoadStep step = loadStepOf(builtOf(row.family, driver_));
            if (std::find(reached.begin(), reached.end(), step) == reached.end()) {
                reached.push_back(step);
                SCOPED_TRACE(std::string(kLoadStepNames[step]) + ", allocation " + std::to_string(walk.step()));
                EXPECT_TRUE(code == -50352 || code == -52000) << code;
                EXPECT_EQ(driver_->isLoaded(), 0u);
                EXPECT_EQ(qxbench::resourceRegistrations(), 1u);
                ASSERT_NE(driver_->getLoadFailurePool(), nullptr);
                EXPECT_EQ(driver_->getLoadFailurePool()->getCode(), code);
                {
                    tStatus2 status;
                    operation(tVexorDriver::kOpTearDown, status);
                    EXPECT_EQ(reportOf(status), kClean);
                }
                EXPECT_EQ(driver_->isLoaded(), 0u);
                EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
                EXPECT_EQ(qxbench::liveKernelResources(), 0u);
                // Deleting the torn-down driver unloads nothing again: it frees only its own storage.
                destroyDriver();
                manager_.reset();
                EXPECT_EQ(qxbench::liveAllocations(), live);
            }
            destroyDriver();
            manager_.reset();
            if (HasFailure()) break;
        }
        for (tLoadStep step : steps)
            EXPECT_NE(std::find(reached.begin(), reached.end(), step), reached.end())
                << kLoadStepNames[step] << " never failed";
        destroyDriver();
        manager_.reset();
        board_.reset();
    }
}

TEST_F(tFamilyDriverTest, ATarvelLoadWithALoadFailurePoolPresentBuildsTheDeviceOnly) {
    plugIn(tBoardFamily::kTarvel, 0x7443);
    createAndBind();
    tStatus2 status;
    load(status);
    operation(tVexorDriver::kOpTearDown, status);
    operation(tVexorDriver::kOpMarkFailed, status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_NE(driver_->getLoadFailurePool(), nullptr);
    // Brought up again with the pool of operation 67 in place.
    operation(tVexorDriver::kOpBringUp, status);
    EXPECT_EQ(reportOf(status), kClean);
    auto* const tarvel = static_cast<nQXVEXOR100::tDrevokTarvelDriver*>(driver_);
    ASSERT_NE(tarvel->getDevice(), nullptr);
    EXPECT_EQ(tarvel->getBuiltGroups(), 0u);
    EXPECT_EQ(driver_->isLoaded(), 0u);
    EXPECT_EQ(qxbench::resourceRegistrations(), 1u);
    // Its interrupts are not attached: the proxy takes an attach (an attached one refuses it).
    nQXKDX3100::tDrevokInterruptProxy* const proxy = tarvel->getDevice()->interruptProxy;
    ASSERT_NE(proxy, nullptr);
    tStatus2 probe;
    proxy->attach(probe);
    EXPECT_EQ(reportOf(probe), kClean);
    proxy->detach(probe);
}

// ---- Memory running out anywhere in operation 8 ---------------------------------------------------
TEST_F(tFamilyDriverTest, ALoadThatRunsOutOfMemoryLeavesOnlyTheLoadFailurePoolAndNoLeak) {
    for (const tGoldenCase& c : kGoldenCases) {
        if (c.subsystemId == 0x7411 || c.subsystemId == 0x8422 || c.subsystemId == 0x7443)
            continue;  // their families are walked already
        SCOPED_TRACE(c.row);
        plugIn(c.family, c.subsystemId);
        // Bound once before counting: what binding keeps module-wide stays until the module goes.
        createAndBind();
        destroyDriver();
        manager_.reset();
        const std::int64_t live = qxbench::liveAllocations();
        for (tAllocationFaultWalk walk(4000); walk.next();) {
            qxbench::clearAllocationFaults();
            createAndBind();
            const std::uint64_t step = walk.step();
            qxbench::failNthAllocation(step);
            bool hit = false;
            {
                tStatus2 status;  // its store goes before the allocations are counted
                load(status);
                hit = walk.struck();
                // Every failed allocation shows: the driver does not retry, so none passes as a clean
                // load. Memory, or a sync object whose memory ran out (-52000).
                if (hit) {
                    EXPECT_TRUE(status.code == -50352 || status.code == -52000)
                        << ::testing::PrintToString(reportOf(status));
                }
            }
            if (!hit) break;
            SCOPED_TRACE(step);
            EXPECT_LE(qxbench::resourceRegistrations(), 1u);
            if (qxbench::resourceRegistrations() == 1u) {
                ASSERT_NE(driver_->getLoadFailurePool(), nullptr);
                const std::int32_t code = driver_->getLoadFailurePool()->getCode();
                EXPECT_TRUE(code == -50352 || code == -52000) << code;
            }
            // The loaded flag stays clear unless every builder completed (a failure after them, in the
            // registration, leaves a loaded device behind its load-failure pool).
            if (driver_->isLoaded() != 0) {
                const std::uint32_t expected = c.shape.dacs != 0 ? kAllGroups : kAllGroups & ~kAOGroup;
                EXPECT_EQ(builtOf(c.family, driver_).groups, expected) << "loaded with a builder's group missing";
            }
            destroyDriver();
            manager_.reset();
            EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
            EXPECT_EQ(qxbench::liveKernelResources(), 0u);
            EXPECT_EQ(qxbench::liveAllocations(), live) << "step " << step;
            if (HasFailure()) break;
        }
        destroyDriver();
        manager_.reset();
        board_.reset();
    }
}

// The self test walks the board scratch pad first: a stuck bit there fails the operation on every
// family with the scratch test's -200020.
TEST_F(tFamilyDriverTest, SelfTestFailsOnAStuckBoardScratchBit) {
    for (const tGoldenCase& c : kGoldenCases) {
        SCOPED_TRACE(c.row);
        tStatus2 status;
        plugInAndLoad(c.family, c.subsystemId, status);
        ASSERT_EQ(reportOf(status), kClean);
        board_->setScratchStuckBits(1u << 3);
        operation(tVexorDriver::kOpSelfTest, status);
        EXPECT_EQ(status.code, -200020);
        endCase();
    }
}

// The tear-down reads the port lines afresh before it turns the driven ones that read low back to
// inputs: lines driven high after the port was last read stay outputs.
TEST_F(tFamilyDriverTest, TearDownKeepsThePortLinesThatReadHighDriven) {
    tStatus2 status;
    plugInAndLoad(tBoardFamily::kQuenta, 0x7420, status);
    ASSERT_EQ(reportOf(status), kClean);
    {
        tStatus2 reservation;
        nQXVEN100::iLeafResourcePool* const pool = reserve("KDX3ImmedDigPrim", 0, reservation);
        ASSERT_NE(pool, nullptr);
        using tPortPool = nQXVEXOR100::tDrevokQuentaDriver::tPortPool;
        auto* const port = static_cast<tPortPool*>(pool->___TEXHUNDynamicCast(&tPortPool::___classID));
        ASSERT_NE(port, nullptr);
        port->getResource()->setLineDirection(0xF, 1, reservation);
        port->getResource()->writeLines(0xF, 0x0, reservation);
        std::uint32_t low = 0xFFFFFFFF;
        port->getResource()->readLines(0xF, &low, reservation);
        EXPECT_EQ(low, 0u);
        port->getResource()->writeLines(0xF, 0x5, reservation);
        release("KDX3ImmedDigPrim", 0, reservation);
        ASSERT_EQ(reportOf(reservation), kClean);
    }
    qxhw::tDigitalLines& lines = board_->board().lines();
    const std::uint32_t levels = lines.pins();
    const std::uint32_t driven = lines.direction();
    ASSERT_EQ(levels & 0xF, 0x5u);
    ASSERT_EQ(driven & 0xF, 0xFu);

    operation(tVexorDriver::kOpTearDown, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(lines.direction() & 0xF, 0x5u);
    EXPECT_EQ(lines.direction(), driven & levels);
}

// The driver's own pools and lists report memory running out as the bare code: no source, no line.
// A load failing at each allocation in turn reports either that or the report of the part that ran
// out (a report source with its line, or the bare code of a sync object).
TEST_F(tFamilyDriverTest, ALoadOutOfMemoryReportsTheBareCodeOrItsSource) {
    plugIn(tBoardFamily::kQuenta, 0x7420);
    for (tAllocationFaultWalk walk(4000); walk.next();) {
        qxbench::clearAllocationFaults();
        createAndBind();
        qxbench::failNthAllocation(walk.step());
        tReport report;
        {
            tStatus2 status;
            load(status);
            report = reportOf(status);
        }
        const bool hit = walk.struck();
        destroyDriver();
        manager_.reset();
        if (!hit) break;
        SCOPED_TRACE(walk.step());
        EXPECT_TRUE(report.code == -50352 || report.code == -52000) << report;
        if (report.file.empty()) {
            EXPECT_EQ(report.line, 0u) << report;
        }
    }
}

// A counter collection the driver cannot keep, its list's memory having run out, is given back at
// once and the load reports -50352 without a location. Walking the load's allocations on a Quenta
// board, the first failure that leaves no collection after one that kept one is that one: it holds
// the chip resources of the failure that kept an empty first collection, none of the collection's.
TEST_F(tFamilyDriverTest, ACounterCollectionThatCannotBeKeptIsGivenBackAndReportedWithoutALocation) {
    plugIn(tBoardFamily::kQuenta, 0x7420);
    // Bound once before counting: what binding keeps module-wide stays until the module goes.
    createAndBind();
    destroyDriver();
    manager_.reset();
    bool keptOne = false;
    std::uint32_t heldBeforeTheCounters = 0;
    bool lost = false;
    for (tAllocationFaultWalk walk(4000); !lost && walk.next();) {
        qxbench::clearAllocationFaults();
        createAndBind();
        qxbench::failNthAllocation(walk.step());
        tReport report;
        {
            tStatus2 status;
            load(status);
            report = reportOf(status);
        }
        if (!walk.struck()) break;
        const bool kept = (builtOf(tBoardFamily::kQuenta, driver_).groups & tQuentaDriver::kCounterGroup) != 0;
        if (kept && !keptOne) heldBeforeTheCounters = qxbench::liveKernelResources();
        if (keptOne && !kept) {
            lost = true;
            SCOPED_TRACE(walk.step());
            EXPECT_EQ(report, (tReport{-50352, "", 0}));
            EXPECT_EQ(qxbench::liveKernelResources(), heldBeforeTheCounters) << "the collection was not given back";
        }
        keptOne = keptOne || kept;
        destroyDriver();
        manager_.reset();
    }
    EXPECT_TRUE(lost) << "no failed allocation lost the first counter collection";
}

// A family driver over the traits given, with its family steps open to the test.
template <class tTraits> class tOpenDriver final : public nQXVEXOR100::tDrevokFamilyDriver<tTraits> {
    using tBase = nQXVEXOR100::tDrevokFamilyDriver<tTraits>;

public:
    nQXVUX100::tClass* getClass(std::int32_t&) const override { return nullptr; }
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }
    using tBase::load;
    using tBase::registerPools;
    using tBase::unload;
    using tBase::unregister;
};
using tOpenTarvelDriver = tOpenDriver<nQXVEXOR100::tTarvelDriverTraits>;

// The Tarvel's bring-up waits for its board FPGA: asked to register its pools before it holds a
// device, the driver registers nothing, takes no registrar and reports nothing; loaded, the same
// call registers its pools.
TEST_F(tFamilyDriverTest, ATarvelWithoutItsDeviceRegistersNoPool) {
    plugIn(tBoardFamily::kTarvel, 0x7443);
    manager_ = std::make_unique<tRecordingResourceManager>();
    auto open = newObject<tOpenTarvelDriver>();
    ASSERT_NE(open, nullptr);
    tStatus2 status;
    open->initialize(boardGUID(), static_cast<std::int32_t>(kFamilyBoardNumber), status);
    ASSERT_EQ(reportOf(status), kClean);
    open->registerPools(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(registered(), std::vector<std::string>{});
    EXPECT_EQ(open->getRoutingRegistrar(), nullptr);

    open->load(status);
    ASSERT_NE(open->getDevice(), nullptr);
    open->registerPools(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_NE(registered(), std::vector<std::string>{});
    EXPECT_NE(open->getRoutingRegistrar(), nullptr);
    open.reset();
    endCase();
}

// Like the port's, the PFI lines the tear-down finds driven low become inputs and those driven high
// stay outputs: the new direction reaches the board, not only the driver's copy of it.
TEST_F(tFamilyDriverTest, TearDownTurnsThePFILinesThatReadLowBackToInputs) {
    tStatus2 status;
    plugInAndLoad(tBoardFamily::kQuenta, 0x7420, status);
    ASSERT_EQ(reportOf(status), kClean);
    {
        tStatus2 reservation;
        // The digital library's pool of the PFI lines (the port's is number 0).
        nQXVEN100::iLeafResourcePool* const pool = reserve(nQXWOF100::kImmedDigPrimName, 1, reservation);
        ASSERT_NE(pool, nullptr);
        using tLibraryPool = nQXWOF100::tImmedDigResourcePool;
        auto* const pfi = static_cast<tLibraryPool*>(pool->___TEXHUNDynamicCast(&tLibraryPool::___classID));
        ASSERT_NE(pfi, nullptr);
        pfi->getResource()->setLineDirection(0x0F, 1, reservation);
        pfi->getResource()->writeLines(0x0F, 0x05, reservation);
        release(nQXWOF100::kImmedDigPrimName, 1, reservation);
        ASSERT_EQ(reportOf(reservation), kClean);
    }
    qxhw::tDigitalLines& lines = board_->board().lines();
    const std::uint16_t levels = lines.pfiPins();
    const std::uint16_t driven = lines.pfiDirection();
    ASSERT_EQ(levels & 0x0F, 0x05);
    ASSERT_EQ(driven & 0x0F, 0x0F);

    operation(tVexorDriver::kOpTearDown, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(lines.pfiDirection() & 0x0F, 0x05);
    EXPECT_EQ(lines.pfiDirection(), driven & levels);
}

using tOpenZenkDriver = tOpenDriver<nQXVEXOR100::tZenkDriverTraits>;

// The unload's joint reset asks the bus for its board services first: on a bus without them (a
// layout that lists none, standing in for the device's own bus) the unload reports that at the
// bus's line and resets nothing.
TEST_F(tFamilyDriverTest, AnUnloadOverABusWithoutBoardServicesReportsTheMissingBlock) {
    plugIn(tBoardFamily::kZenk, 0x7410);
    manager_ = std::make_unique<tRecordingResourceManager>();
    auto open = newObject<tOpenZenkDriver>();
    ASSERT_NE(open, nullptr);
    tStatus2 status;
    open->initialize(boardGUID(), static_cast<std::int32_t>(kFamilyBoardNumber), status);
    open->load(status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_NE(open->getDevice(), nullptr);

    nQXKDX3100::tKDX3LayoutDescriptor noBoardServices = nQXKDX3100::kKDX3Layout;
    noBoardServices.blocks[nQXKDX3100::tKDX3LayoutDescriptor::kBrdServices].count = 0;
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts;
    layouts._insert(0, 1);
    layouts.data()[0] = &noBoardServices;
    qxhw::tVirtualKDX3Board other;
    tStatus2 built;
    auto* const bare = new (built) nQXKDX3100::tDrevokKDX3Bus(0, other.node(), &layouts, nQXVUX100::tGUID(), built);
    ASSERT_EQ(reportOf(built), kClean);
    // The device deletes the bus it holds at the unload; its own bus goes after it.
    auto* const own = open->getDevice()->bus;
    open->getDevice()->bus = bare;
    open->unload(&status);
    delete own;
    expectReport(status, -50150, "qxkdx3/tDrevokKDX3Bus", 135);
    EXPECT_EQ(open->getDevice(), nullptr);
    open.reset();
    endCase();
}

// A Tarvel whose device holds interrupt dispatchers for its first two counters only: the board
// device's dispatcher slots stay as they were, the count the driver reads says two.
struct tTwoCounterDispatchersTraits : nQXVEXOR100::tTarvelDriverTraits {
    static constexpr std::uint32_t kDispatchers = 2;
    static void initializeDevice(tDevice& device, tVexorDriver& driver, tStatus2& status) {
        tTarvelDriverTraits::initializeDevice(device, driver, status);
        if (status.isNotFatal()) device.counterCount = kDispatchers;
    }
};
using tTwoCounterDispatchersDriver = tOpenDriver<tTwoCounterDispatchersTraits>;

// A counter the device holds no dispatcher for gets none: its resource is not handed what lies in
// the slot past the device's count.
TEST_F(tFamilyDriverTest, ACounterBeyondTheDevicesDispatchersGetsNoDispatcher) {
    plugIn(tBoardFamily::kTarvel, 0x7443);
    manager_ = std::make_unique<tRecordingResourceManager>();
    auto open = newObject<tTwoCounterDispatchersDriver>();
    ASSERT_NE(open, nullptr);
    tStatus2 status;
    open->initialize(boardGUID(), static_cast<std::int32_t>(kFamilyBoardNumber), status);
    open->load(status);
    open->registerPools(status);
    ASSERT_EQ(reportOf(status), kClean);
    auto* const device = open->getDevice();
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->counterCount, tTwoCounterDispatchersTraits::kDispatchers);
    for (std::uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(device->counterDispatchers[i], nullptr);
        nQXKDX3R100::tKernelResource* const counter = resource("CounterResource", i);
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->counterParameter.interruptDispatcher,
                  i < tTwoCounterDispatchersTraits::kDispatchers ? device->counterDispatchers[i] : nullptr);
    }
    // The device releases all four again.
    device->counterCount = 4;
    open.reset();
    endCase();
}

// A mapped window the platform refuses to release (here: one relabelled as another kind) makes the
// unload report the refusal; the driver forgets the window all the same, and the test frees it.
TEST_F(tFamilyDriverTest, AWindowsRefusedReleaseReachesTheUnloadStatus) {
    plugIn(tBoardFamily::kZenk, 0x7410);
    manager_ = std::make_unique<tRecordingResourceManager>();
    auto open = newObject<tOpenZenkDriver>();
    ASSERT_NE(open, nullptr);
    tStatus2 status;
    open->initialize(boardGUID(), static_cast<std::int32_t>(kFamilyBoardNumber), status);
    open->load(status);
    open->registerPools(status);
    ASSERT_EQ(reportOf(status), kClean);
    nQXKDX3R100::tKernelResource* const window = resource(nQXKDX3R100::nResourceNames::kDMAMappedIO, 0);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->kind, nQXKDX3R100::tKernelResource::kMappedIO);
    window->kind = nQXKDX3R100::tKernelResource::kTransfer;

    open->unregister(&status);
    ASSERT_EQ(reportOf(status), kClean);
    open->unload(&status);
    EXPECT_EQ(reportOf(status), (tReport{-50150, "kdx3r/tKernelResource", 38}));

    window->kind = nQXKDX3R100::tKernelResource::kMappedIO;
    tStatus2 freed;
    nQXKDX3R100::releaseMappedIOResource(window, freed);
    EXPECT_EQ(reportOf(freed), kClean);
    open.reset();
    endCase();
}

}  // namespace
}  // namespace qxtest::driver
