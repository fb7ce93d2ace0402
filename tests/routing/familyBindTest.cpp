// Routing bound into each family driver, end to end on the family's virtual board: operation 8 makes
// the board known to the routing library (the row's registrar, its node with the board's sub-block
// mask, the board's own terminals), a route the library plans reaches the board's routables and
// registers, a tear-down takes all of it away for the GUID and writes the joint reset, a bring-up and
// a reboot reset give it all back, and deleting the driver leaves nothing allocated.
#include "support/brokerObject.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tBoundFamilyDriver.h"
#include "support/tForwardingRegistrar.h"
#include "support/tLoadedModuleTest.h"
#include "support/makeFailed.h"
#include "support/tReport.h"

#include "source/qxkavr/kdx3/tDrevokMalvoraDriver.h"
#include "source/qxkavr/kdx3/tDrevokQuentaDriver.h"
#include "source/qxkavr/kdx3/tDrevokSolvanderDriver.h"
#include "source/qxkavr/kdx3/tDrevokTarvelDriver.h"
#include "source/qxkavr/kdx3/tDrevokZenkDriver.h"

#include <qx/bench/broker.h>
#include <qx/bench/kdx3r.h>
#include <qx/bench/resources.h>
#include <qx/gox/routing.h>
#include <qx/gox/terminalRegistry.h>
#include <qx/gox/terminalReservation.h>
#include <qx/hw/boardWatchdog.h>
#include <qx/hw/kdx3Interrupts.h>
#include <qx/ven/tGUIDIdentifier.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tVexorDriver;
using qxhw::tBoardFamily;

// The AI timing controller's routing record, which the AI routable fills.
template <class tDriver> nQXVEXOR100::tKDX3InputTimingConfig* aiRoutingOf(const tBoundFamilyDriver& bound) {
    return bound.as<tDriver>()->getDevice()->aiSubsystem->timingController->getRoutingConfig();
}

// The correlated digital input timing controller's routing record, which the DI routable fills.
template <class tDriver> nQXVEXOR100::tKDX3InputTimingConfig* diRoutingOf(const tBoundFamilyDriver& bound) {
    nQXHLOG100::tStatus2 status;
    return bound.as<tDriver>()->getDevice()->cdioSubsystem->getInputTiming(status)->getRoutingConfig();
}

// Whether the static digital subsystem's watchdog handler has the triggers routable as its one extra
// PFI observer.
template <class tDriver> bool triggersObserveThePFIWatchdog(const tBoundFamilyDriver& bound) {
    tDriver* const driver = bound.as<tDriver>();
    const auto& observers = driver->getDevice()->dioSubsystem->getWatchdogHandler()->getExtraPFIObservers();
    return observers.size() == 1 && driver->getRoutables().triggers != nullptr &&
           observers.data()[0] == static_cast<nQXVEXOP100::iKDX3WatchdogObserver*>(driver->getRoutables().triggers);
}

struct tFamilyCase {
    const char* row;
    tBoardFamily family;
    std::uint32_t subsystemId;
    const char* registrar;
    const char* topography;
    std::uint32_t mask;
    std::vector<const char*> terminals;  // the board's own
    nQXVEXOR100::tKDX3InputTimingConfig* (*aiRouting)(const tBoundFamilyDriver&);
    nQXVEXOR100::tKDX3InputTimingConfig* (*diRouting)(const tBoundFamilyDriver&);
    bool (*triggersObserve)(const tBoundFamilyDriver&);
};

// Masks from the rows' sub-block names: AI, AO (with analog output), TRIGBUS, CTR0-3, DI, DO, IT0, IT1,
// ATRIG (with an analog trigger), APFI0 and APFI1 where the row lists them.
const tFamilyCase kFamilies[] = {
    {"QN-4101",
     tBoardFamily::kQuenta,
     0x7420,
     "nQXVEXOR100::tQuentaVORTRoutableRegistrar",
     "nVORTQuenta::tTopography",
     0x3FFF,
     {"InternalTriggerA7"},
     aiRoutingOf<nQXVEXOR100::tDrevokQuentaDriver>,
     diRoutingOf<nQXVEXOR100::tDrevokQuentaDriver>,
     triggersObserveThePFIWatchdog<nQXVEXOR100::tDrevokQuentaDriver>},
    {"ML-5101",
     tBoardFamily::kMalvora,
     0x7430,
     "nQXVEXOR100::tQuentaVORTRoutableRegistrar",
     "nVORTQuenta::tTopography",
     0x3FFF,
     {"InternalTriggerA7"},
     aiRoutingOf<nQXVEXOR100::tDrevokMalvoraDriver>,
     diRoutingOf<nQXVEXOR100::tDrevokMalvoraDriver>,
     triggersObserveThePFIWatchdog<nQXVEXOR100::tDrevokMalvoraDriver>},
    {"ZK-3101",
     tBoardFamily::kZenk,
     0x7410,
     "nQXVEXOR100::tZenkVORTRoutableRegistrar",
     "nVORTZenk::tTopography",
     0x3FFF,
     {"InternalTriggerA7"},
     aiRoutingOf<nQXVEXOR100::tDrevokZenkDriver>,
     diRoutingOf<nQXVEXOR100::tDrevokZenkDriver>,
     triggersObserveThePFIWatchdog<nQXVEXOR100::tDrevokZenkDriver>},
    {"TV-6101",
     tBoardFamily::kTarvel,
     0x7440,
     "nQXVEXOR100::tTarvelSinglePFIPortVORTRoutableRegistrar",
     "nVORTTarvelSinglePFIPort::tTopography",
     0x3FE3,
     {"InternalTriggerA7"},
     aiRoutingOf<nQXVEXOR100::tDrevokTarvelDriver>,
     diRoutingOf<nQXVEXOR100::tDrevokTarvelDriver>,
     triggersObserveThePFIWatchdog<nQXVEXOR100::tDrevokTarvelDriver>},
    {"SV-7161",
     tBoardFamily::kSolvander,
     0x7450,
     "nQXVEXOR100::tSolvanderPXIRoutableRegistrar",
     "nPXISolvander::tTopography",
     0x1FFF,
     {"DUNQ7", "DUNQ0"},
     aiRoutingOf<nQXVEXOR100::tDrevokSolvanderDriver>,
     diRoutingOf<nQXVEXOR100::tDrevokSolvanderDriver>,
     triggersObserveThePFIWatchdog<nQXVEXOR100::tDrevokSolvanderDriver>},
};

// PFI line 1's output-select register and board services' joint reset, in the BAR.
const std::uint64_t kPFI1OutputSelect = qxhw::tVirtualFamilyBoard::kdx3Offset(0xBB);
const std::uint64_t kJointReset = qxhw::tVirtualFamilyBoard::kdx3Offset(0x64);

bool wrote(const std::vector<qxbench::tAccess>& log, std::uintptr_t address, std::uint8_t width,
           std::uint64_t value) {
    for (const qxbench::tAccess& a : log)
        if (a.kind == qxbench::tAccess::kWrite && a.address == address && a.width == width && a.value == value)
            return true;
    return false;
}

class tFamilyBind : public tLoadedModuleTest {
protected:
    // What operation 8 leaves for the case's board: the row's registrar, the node, the terminals.
    static void expectBound(const tFamilyCase& c, tBoundFamilyDriver& bound) {
        nQXVEXOR100::iVexorRoutableRegistrar* const registrar = bound.driver()->getRoutingRegistrar();
        ASSERT_NE(registrar, nullptr);
        std::int32_t code = 0;
        EXPECT_STREQ(registrar->getClass(code)->getName(), c.registrar);
        const nQXGOX210::tRoutingDeviceNode* const node = nQXGOX210::findNode(bound.guid());
        ASSERT_NE(node, nullptr);
        EXPECT_STREQ(node->className(), c.topography);
        EXPECT_EQ(node->subBlockMask(), c.mask);
        EXPECT_EQ(node->deviceTreeNode(), bound.board().node());
        // The node table's twelve slices as the routing library takes them: byte offset into the
        // table, record count and last argument (set for the last sub-block only).
        struct tSlice {
            std::ptrdiff_t offset;
            std::uint32_t count;
            std::uint32_t flag;
        };
        const tSlice slices[] = {{0, 16, 0},    {576, 8, 0},   {864, 3, 0},   {972, 10, 0},
                                 {1332, 10, 0}, {1692, 10, 0}, {2052, 10, 0}, {2412, 10, 0},
                                 {2772, 8, 0},  {3060, 1, 0},  {3096, 2, 0},  {3168, 52, 1}};
        const auto* table = reinterpret_cast<const std::uint8_t*>(node->subBlock(0).records);
        for (std::uint32_t i = 0; i < 12; ++i) {
            SCOPED_TRACE(i);
            const nQXGOX210::tRoutingDeviceNode::tSubBlock& block = node->subBlock(i);
            EXPECT_TRUE(block.bound);
            EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(block.records) - table, slices[i].offset);
            EXPECT_EQ(block.count, slices[i].count);
            EXPECT_EQ(block.flag, slices[i].flag);
        }
        for (const char* terminal : c.terminals)
            EXPECT_TRUE(nQXGOX210::terminalRegistry().isReserved(bound.guid(), terminal)) << terminal;
        EXPECT_EQ(nQXGOX210::terminalRegistry().reservedCount(bound.guid()), c.terminals.size());
        EXPECT_TRUE(c.triggersObserve(bound));
    }
    static void expectNoRoutingFor(const tBoundFamilyDriver& bound) {
        EXPECT_EQ(nQXGOX210::findNode(bound.guid()), nullptr);
        EXPECT_EQ(nQXGOX210::terminalRegistry().reservedCount(bound.guid()), 0u);
    }
    static void expectNothingFor(const tBoundFamilyDriver& bound) {
        EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
        expectNoRoutingFor(bound);
    }
};

TEST_F(tFamilyBind, EachFamilyRoutesFromBindToDelete) {
    for (const tFamilyCase& c : kFamilies) {
        SCOPED_TRACE(c.row);
        const std::int64_t live = qxbench::liveAllocations();
        {
            tBoundFamilyDriver bound(c.family, c.subsystemId);
            tStatus2 status;
            bound.create(status);
            bound.operation(tVexorDriver::kOpLoad, status, {1});
            ASSERT_EQ(reportOf(status), kClean);
            ASSERT_EQ(bound.driver()->isLoaded(), 1u);
            const std::size_t pools = qxbench::resourceRegistrations();
            expectBound(c, bound);

            // Planned by the library: into the AI engine's routing record, and onto PFI line 1.
            nQXGOX210::route(bound.guid(), "PFI0", "ai/StartTrigger", status);
            EXPECT_EQ(reportOf(status), kClean);
            EXPECT_EQ(c.aiRouting(bound)->route1, 1);
            // Into the correlated digital input engine's record, through the board's DI routable.
            nQXGOX210::route(bound.guid(), "PFI0", "di/StartTrigger", status);
            EXPECT_EQ(reportOf(status), kClean);
            EXPECT_EQ(c.diRouting(bound)->route1, 1);
            const auto bar = reinterpret_cast<std::uintptr_t>(bound.board().board().bar().base());
            qxbench::startAccessLog();
            nQXGOX210::route(bound.guid(), "ctr2/Out", "PFI1", status);
            EXPECT_EQ(reportOf(status), kClean);
            EXPECT_TRUE(wrote(qxbench::stopAccessLog(), bar + kPFI1OutputSelect, 1, 14));

            qxbench::startAccessLog();
            bound.operation(tVexorDriver::kOpTearDown, status);
            EXPECT_EQ(reportOf(status), kClean);
            EXPECT_TRUE(wrote(qxbench::stopAccessLog(), bar + kJointReset, 2, 1));
            EXPECT_EQ(bound.driver()->getRoutingRegistrar(), nullptr);
            expectNothingFor(bound);

            for (std::uint32_t op : {tVexorDriver::kOpBringUp, tVexorDriver::kOpRebootReset}) {
                SCOPED_TRACE(op);
                bound.operation(op, status);
                EXPECT_EQ(reportOf(status), kClean);
                EXPECT_EQ(qxbench::resourceRegistrations(), pools);
                expectBound(c, bound);
            }
            bound.destroy();
            expectNothingFor(bound);
        }
        EXPECT_EQ(nQXGOX210::registeredNodeCount(), 0u);
        EXPECT_EQ(nQXGOX210::liveGraphs(), 0u);
        EXPECT_EQ(nQXGOX210::liveNodeTables(), 0u);
        EXPECT_EQ(qxbench::liveKernelResources(), 0u);
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
}

// An expiry of the board's watchdog, raised with the handler installed as a watchdog task would have
// it, reaches the triggers routable while the driver is loaded; after a tear-down it reaches nothing
// (neither the routable nor the handler's list of it may be left behind: ASan sees any reach into
// freed memory); the bring-up's routable takes the expiries again.
TEST_F(tFamilyBind, AWatchdogExpiryReachesTheTriggersRoutableOnlyWhileLoaded) {
    using nQXVEXOR100::tDrevokQuentaDriver;
    tBoundFamilyDriver bound(tBoardFamily::kQuenta, 0x7420);
    tStatus2 status;
    bound.create(status);
    bound.operation(tVexorDriver::kOpLoad, status, {1});
    ASSERT_EQ(reportOf(status), kClean);
    const auto expire = [&bound](tStatus2& s) {
        if (tDrevokQuentaDriver::tDevice* const device = bound.as<tDrevokQuentaDriver>()->getDevice()) {
            device->dioSubsystem->getWatchdogHandler()->install(s);
            device->dioSubsystem->getWatchdogHandler()->enable(s);
        }
        bound.board().board().interrupts().raise(qxhw::tKDX3Group::kGeneral, qxhw::tBoardWatchdog::kGeneralSource);
        qxbench::deliverPendingInterrupts();
    };
    const auto triggersExpired = [&bound] {
        return bound.as<tDrevokQuentaDriver>()->getRoutables().triggers->isExpired();
    };
    expire(status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(triggersExpired(), 1u);

    bound.operation(tVexorDriver::kOpTearDown, status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_EQ(bound.as<tDrevokQuentaDriver>()->getDevice(), nullptr);
    expire(status);
    EXPECT_EQ(reportOf(status), kClean);

    bound.operation(tVexorDriver::kOpBringUp, status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(triggersExpired(), 0u);
    expire(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(triggersExpired(), 1u);
}

// A driver's own registrar behind one whose unregisterRoutes, having done its work, reports an error.
class tFailingUnregisterRegistrar final : public tForwardingRegistrar {
public:
    using tForwardingRegistrar::tForwardingRegistrar;
    void unregisterRoutes(const nQXVUX100::tGUID& device, tStatus2& status) override {
        tForwardingRegistrar::unregisterRoutes(device, status);
        if (status.isNotFatal())
            nQXHLOG100::tStatus2::_setCode(&status, -50150, "test", "test/registrar", 1, nullptr);
    }
};

// The Quenta driver with its load and pool registration open to the test.
class tOpenQuentaDriver final : public nQXVEXOR100::tDrevokFamilyDriver<nQXVEXOR100::tQuentaDriverTraits> {
public:
    nQXVUX100::tClass* getClass(std::int32_t&) const override { return nullptr; }
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }
    using tDrevokFamilyDriver::load;
    using tDrevokFamilyDriver::registerPools;
    using tDrevokFamilyDriver::unload;
    using tDrevokFamilyDriver::unregister;
};

const tReport kNoReserver{-50004, "source/qxkavp/kdx3/dio/tKDX3CommRoutingPrimitive", 223};

// The open Quenta driver loaded and registered on the board of bound (whose driver is not created).
tObjectPointer<tOpenQuentaDriver> loadedOpenDriver(const tBoundFamilyDriver& bound) {
    auto open = newObject<tOpenQuentaDriver>();
    if (open == nullptr) return open;
    tStatus2 status;
    open->initialize(bound.guid(), static_cast<std::int32_t>(tBoundFamilyDriver::kDeviceNumber), status);
    open->load(status);
    open->registerPools(status);
    EXPECT_EQ(reportOf(status), kClean);
    return open;
}

// An unregister that keeps its caller's errors reports the routes' error and still runs every step:
// no pool, node, terminal or registrar is left, and the accessory's routing primitive has no reserver.
TEST_F(tFamilyBind, AnUnregisterKeepingErrorsReportsTheRoutesErrorAndLeavesNothingRegistered) {
    tBoundFamilyDriver bound(tBoardFamily::kQuenta, 0x7420);
    tRecordingResourceManager manager;
    auto open = loadedOpenDriver(bound);
    ASSERT_NE(open, nullptr);
    auto wrapped = newObject<tFailingUnregisterRegistrar>(open->getRoutingRegistrar());
    ASSERT_NE(wrapped, nullptr);
    open->setRoutingRegistrar(wrapped.release());
    nQXVEXOP100::iCommRoutingPrimitive* const routing = open->getDevice()->dioSubsystem->getCommRoutingPrimitive();
    ASSERT_NE(routing, nullptr);

    tStatus2 status;
    open->unregister(&status);
    EXPECT_EQ(reportOf(status), (tReport{-50150, "test/registrar", 1}));
    EXPECT_EQ(open->getRoutingRegistrar(), nullptr);
    expectNothingFor(bound);
    tStatus2 detached;
    routing->connect(1, detached);
    EXPECT_EQ(reportOf(detached), kNoReserver);
}

// Unloaded without an unregister before (the pools taken off the manager by hand), the driver takes
// its reservers back from the accessory's routing primitive before freeing them: a connect made while
// the primitive still lives (at the joint reset, just before the board device goes) is refused for
// want of a reserver and reaches no freed one.
TEST_F(tFamilyBind, AnUnloadWithoutUnregisterLeavesTheRoutingPrimitiveNoReserver) {
    tBoundFamilyDriver bound(tBoardFamily::kQuenta, 0x7420);
    tRecordingResourceManager manager;
    auto open = loadedOpenDriver(bound);
    ASSERT_NE(open, nullptr);
    nQXVEXOP100::iCommRoutingPrimitive* routing = open->getDevice()->dioSubsystem->getCommRoutingPrimitive();
    ASSERT_NE(routing, nullptr);
    std::vector<tReport> connects;
    bound.board().board().bar().onWrite(
        kJointReset,
        [&routing, &connects](std::uint64_t, std::uint8_t, std::uint64_t) {
            if (routing == nullptr) return;
            tStatus2 s;
            routing->connect(1, s);
            connects.push_back(reportOf(s));
            routing = nullptr;
        },
        2);
    tStatus2 status;
    manager.unregisterResource(nQXVEN100::tGUIDIdentifier(bound.guid()), status, 0);
    open->unload(&status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(connects, std::vector<tReport>{kNoReserver});
}

// A pool registration the manager refuses ends the registration there: the driver takes no
// registrar, and the board gets no routing node or terminal.
TEST_F(tFamilyBind, ARefusedPoolRegistrationTakesNoRegistrarAndMakesNoNode) {
    tBoundFamilyDriver bound(tBoardFamily::kQuenta, 0x7420);
    tRecordingResourceManager manager;
    auto open = newObject<tOpenQuentaDriver>();
    ASSERT_NE(open, nullptr);
    tStatus2 status;
    open->initialize(bound.guid(), static_cast<std::int32_t>(tBoundFamilyDriver::kDeviceNumber), status);
    open->load(status);
    ASSERT_EQ(reportOf(status), kClean);
    manager.refuseRegister = -50103;
    open->registerPools(status);
    EXPECT_EQ(reportOf(status), (tReport{-50103, "test/refusal", 1}));
    EXPECT_EQ(open->getRoutingRegistrar(), nullptr);
    expectNothingFor(bound);
}

// A registrar class the broker cannot create: -89000 without location, no registrar and no routing
// node or terminal, the pools registered all the same; through operation 8 the load-failure pool
// holds the code.
TEST_F(tFamilyBind, ARegistrarTheBrokerCannotCreateLeavesThePoolsAndNoNode) {
    const char* const registrar = "nQXVEXOR100::tQuentaVORTRoutableRegistrar";
    tBoundFamilyDriver bound(tBoardFamily::kQuenta, 0x7420);
    tStatus2 status;
    bound.create(status);
    bound.operation(tVexorDriver::kOpLoad, status, {1});
    ASSERT_EQ(reportOf(status), kClean);
    const std::size_t pools = qxbench::resourceRegistrations();
    bound.destroy();

    qxbench::hideClass(registrar);
    struct tShownAgain {
        const char* name;
        ~tShownAgain() { qxbench::showClass(name); }
    } shownAgain{registrar};
    {
        tRecordingResourceManager manager;
        auto open = newObject<tOpenQuentaDriver>();
        ASSERT_NE(open, nullptr);
        tStatus2 direct;
        open->initialize(bound.guid(), static_cast<std::int32_t>(tBoundFamilyDriver::kDeviceNumber), direct);
        open->load(direct);
        ASSERT_EQ(reportOf(direct), kClean);
        open->registerPools(direct);
        EXPECT_EQ(reportOf(direct), (tReport{-89000, "", 0}));
        EXPECT_EQ(open->getRoutingRegistrar(), nullptr);
        EXPECT_EQ(qxbench::resourceRegistrations(), pools);
        expectNoRoutingFor(bound);
    }
    bound.create(status);
    bound.operation(tVexorDriver::kOpLoad, status, {1});
    ASSERT_NE(bound.driver()->getLoadFailurePool(), nullptr);
    EXPECT_EQ(bound.driver()->getLoadFailurePool()->getCode(), -89000);
    expectNoRoutingFor(bound);
    bound.destroy();
    expectNothingFor(bound);
}

// Route registration and the line reservers share one registry: a terminal either holds is refused to
// the other and stays with its holder; the node takes only route registration's terminals away.
TEST_F(tFamilyBind, RouteRegistrationAndLineReserversSeeOneRegistry) {
    tBoundFamilyDriver bound(tBoardFamily::kQuenta, 0x7420);
    tStatus2 status;
    bound.create(status);
    bound.operation(tVexorDriver::kOpLoad, status, {1});
    ASSERT_EQ(reportOf(status), kClean);
    const nQXVUX100::tGUID& guid = bound.guid();

    tStatus2 byReserver;
    nQXGOX100::reserveTerminal(guid, "InternalTriggerA7", byReserver);
    EXPECT_EQ(byReserver.code, -50103);
    tStatus2 releasedByReserver;
    nQXGOX100::releaseTerminal(guid, "InternalTriggerA7", releasedByReserver);
    EXPECT_EQ(releasedByReserver.code, -50150);
    EXPECT_TRUE(qxbench::isTerminalReserved(guid, "InternalTriggerA7"));

    tStatus2 held;
    nQXGOX100::reserveTerminal(guid, "PFI3", held);
    ASSERT_EQ(reportOf(held), kClean);
    EXPECT_TRUE(nQXGOX210::terminalRegistry().isReserved(guid, "PFI3"));
    tStatus2 byRouting;
    nQXGOX210::reserveTerminal(guid, "PFI3", 0, L"", byRouting);
    EXPECT_EQ(byRouting.code, nQXGOX210::kTerminalReserved);

    bound.operation(tVexorDriver::kOpTearDown, status);
    EXPECT_FALSE(qxbench::isTerminalReserved(guid, "InternalTriggerA7"));
    EXPECT_TRUE(qxbench::isTerminalReserved(guid, "PFI3"));
    bound.operation(tVexorDriver::kOpBringUp, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(qxbench::isTerminalReserved(guid, "InternalTriggerA7"));
    nQXGOX100::releaseTerminal(guid, "PFI3", held);
    EXPECT_EQ(reportOf(held), kClean);
    bound.destroy();
    EXPECT_EQ(qxbench::reservedTerminals(), 0u);
}

// Memory running out at any allocation of a bind, operation 8, operation 2 and the delete: the
// failing step reports -50352 (or -52000 for a sync object without memory), leaves nothing or only
// the load-failure pool registered, and after the delete nothing is left: no pool, node, terminal or
// allocation. Before the delete, a bring-up with memory back loads the board whole.
TEST_F(tFamilyBind, EveryFailedAllocationOfABindLeavesNothingAfterTheDelete) {
    const auto outOfMemory = [](const tStatus2& status) { return status.code == -50352 || status.code == -52000; };
    for (const tFamilyCase& c : kFamilies) {
        SCOPED_TRACE(c.row);
        {
            // Bound once before counting: what binding keeps module-wide stays until the module goes.
            tBoundFamilyDriver warm(c.family, c.subsystemId);
            tStatus2 status;
            warm.create(status);
            warm.operation(tVexorDriver::kOpLoad, status, {1});
        }
        const std::int64_t live = qxbench::liveAllocations();
        for (tAllocationFaultWalk walk(4000); walk.next();) {
            qxbench::clearAllocationFaults();
            const std::uint64_t step = walk.step();
            bool hit = false;
            {
                tBoundFamilyDriver bound(c.family, c.subsystemId);
                qxbench::failNthAllocation(step);
                tStatus2 created, loaded, tornDown;
                bound.create(created);
                if (created.isFatal()) {
                    hit = walk.struck();
                    EXPECT_TRUE(outOfMemory(created)) << step << ": " << ::testing::PrintToString(reportOf(created));
                    EXPECT_EQ(qxbench::resourceRegistrations(), 0u) << step;
                } else {
                    bound.operation(tVexorDriver::kOpLoad, loaded, {1});
                    const bool failedLoad = loaded.isFatal() || bound.driver()->getLoadFailurePool() != nullptr;
                    if (failedLoad) {
                        EXPECT_LE(qxbench::resourceRegistrations(), 1u) << step;
                        if (bound.driver()->getLoadFailurePool() != nullptr) {
                            const std::int32_t code = bound.driver()->getLoadFailurePool()->getCode();
                            EXPECT_TRUE(code == -50352 || code == -52000) << step << ": " << code;
                        }
                        EXPECT_EQ(nQXGOX210::findNode(bound.guid()), nullptr) << step;
                    }
                    bound.operation(tVexorDriver::kOpTearDown, tornDown);
                    hit = walk.struck();
                    if (tornDown.isFatal()) {
                        EXPECT_TRUE(outOfMemory(tornDown)) << step;
                    }
                    EXPECT_EQ(qxbench::resourceRegistrations(), 0u) << step;
                    expectNoRoutingFor(bound);
                    // Once memory is there again, a bring-up loads the board whole.
                    tStatus2 broughtUp;
                    bound.operation(tVexorDriver::kOpBringUp, broughtUp);
                    EXPECT_EQ(reportOf(broughtUp), kClean) << step;
                    EXPECT_EQ(bound.driver()->isLoaded(), 1u) << step;
                    EXPECT_EQ(bound.driver()->getLoadFailurePool(), nullptr) << step;
                }
                bound.destroy();
                expectNothingFor(bound);
            }
            EXPECT_EQ(qxbench::liveKernelResources(), 0u) << step;
            EXPECT_EQ(qxbench::liveAllocations(), live) << "step " << step;
            if (!hit || HasFailure()) break;
        }
    }
}

// A Solvander board whose FPGA never comes up builds no routables and registers no routes: no node,
// no terminal, and the registrar goes with the load-failure pool's unregistration.
TEST_F(tFamilyBind, ASolvanderBoardWithoutItsFpgaRegistersNoRoutes) {
    tBoundFamilyDriver bound(tBoardFamily::kSolvander, 0x7450, qxhw::tFpgaReadiness::kNeverConfigured);
    tStatus2 status;
    bound.create(status);
    bound.operation(tVexorDriver::kOpLoad, status, {1});
    EXPECT_EQ(reportOf(status), kClean);
    ASSERT_NE(bound.driver()->getLoadFailurePool(), nullptr);
    EXPECT_EQ(bound.driver()->getLoadFailurePool()->getCode(), -201166);
    EXPECT_EQ(bound.as<nQXVEXOR100::tDrevokSolvanderDriver>()->getRoutables().triggers, nullptr);
    EXPECT_EQ(bound.driver()->getRoutingRegistrar(), nullptr);
    expectNoRoutingFor(bound);
}

// A reboot after which the board FPGA stays down leaves the load-failure pool over the built board;
// deleting the driver then still takes the board, its routing and everything else away.
TEST_F(tFamilyBind, ABoardWhoseFpgaStaysDownAfterARebootLeavesNothingWhenDeleted) {
    const std::int64_t live = qxbench::liveAllocations();
    {
        tBoundFamilyDriver bound(tBoardFamily::kSolvander, 0x7450);
        tStatus2 status;
        bound.create(status);
        bound.operation(tVexorDriver::kOpLoad, status, {1});
        ASSERT_EQ(reportOf(status), kClean);
        bound.board().board().reboot().setAnswer(1, 0);
        bound.operation(tVexorDriver::kOpRebootReset, status);
        EXPECT_EQ(status.code, -201377);
        ASSERT_NE(bound.driver()->getLoadFailurePool(), nullptr);
        EXPECT_EQ(qxbench::resourceRegistrations(), 1u);
        bound.destroy();
        expectNothingFor(bound);
    }
    EXPECT_EQ(qxbench::liveKernelResources(), 0u);
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

// APFI0 is a sub-block of the board when its row lists it as an analog-trigger source or as an
// analog-output reference, either one alone: QN-4161 (an analog trigger on APFI0, no analog output)
// and ZK-3162 (references APFI0 and APFI1, no analog trigger). Mask bits: AI 0, AO 1, APFI0 2, APFI1 3,
// ATRIG 4, CTR0-3 5-8, DI 9, DO 10, IT0 11, IT1 12, TRIGBUS 13.
TEST_F(tFamilyBind, APFI0IsASubBlockWhenTheRowListsItEitherWay) {
    struct tCase {
        const char* row;
        tBoardFamily family;
        std::uint32_t subsystemId;
        std::uint32_t mask;
    } const cases[] = {
        {"QN-4161", tBoardFamily::kQuenta, 0x8422, 0x3FF5},
        {"ZK-3162", tBoardFamily::kZenk, 0x8413, 0x3FEF},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.row);
        tBoundFamilyDriver bound(c.family, c.subsystemId);
        tStatus2 status;
        bound.create(status);
        bound.operation(tVexorDriver::kOpLoad, status, {1});
        ASSERT_EQ(reportOf(status), kClean);
        EXPECT_STREQ(bound.driver()->getCaps()->modelName, c.row);
        const nQXGOX210::tRoutingDeviceNode* const node = nQXGOX210::findNode(bound.guid());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->subBlockMask(), c.mask);
        bound.destroy();
        expectNothingFor(bound);
    }
}

// A registrar that, before the one it wraps registers the board, hands the triggers routable it was
// given to the test.
class tWatchingRegistrar final : public tForwardingRegistrar {
public:
    tWatchingRegistrar(iVexorRoutableRegistrar* inner, std::function<void(tRoutable*)> beforeRegistering)
        : tForwardingRegistrar(inner), beforeRegistering_(std::move(beforeRegistering)) {}
    nQXGOX210::tRoutingDeviceNode* registerRoutes(const nQXVUX100::tGUID& device, iDeviceNode* node, tRoutable* ai,
                                                  tRoutable* ao, tRoutable* brdServices, tRoutable* const* counters,
                                                  std::uint32_t counterCount, tRoutable* di, tRoutable* dout,
                                                  tRoutable* inTimer, tRoutable* pll, tRoutable* triggers,
                                                  const char* const* names, tStatus2& status) override {
        beforeRegistering_(triggers);
        return tForwardingRegistrar::registerRoutes(device, node, ai, ao, brdServices, counters, counterCount, di,
                                                    dout, inTimer, pll, triggers, names, status);
    }

private:
    std::function<void(tRoutable*)> beforeRegistering_;
};

// While the board's routes are registered, the triggers routable skips the PFI registers: a PFI
// route connected through it then writes nothing; once registration is over the same route reaches
// the line's output select.
TEST_F(tFamilyBind, ThePFIRegistersAreLeftAloneWhileRoutesAreRegistered) {
    constexpr std::uint32_t kPFI0FromPFI4 = 0x08000029;
    tBoundFamilyDriver bound(tBoardFamily::kQuenta, 0x7420);
    tRecordingResourceManager manager;
    auto open = newObject<tOpenQuentaDriver>();
    ASSERT_NE(open, nullptr);
    tStatus2 status;
    open->initialize(bound.guid(), static_cast<std::int32_t>(tBoundFamilyDriver::kDeviceNumber), status);
    open->load(status);
    ASSERT_EQ(reportOf(status), kClean);
    nQXVEXOR100::tTriggersRoutable* const triggers = open->getRoutables().triggers;
    ASSERT_NE(triggers, nullptr);
    std::int32_t code = 0;
    auto* const inner = nQXVUX100::createObject<nQXVEXOR100::iVexorRoutableRegistrar>(
        "nQXVEXOR100::tQuentaVORTRoutableRegistrar", code);
    ASSERT_NE(inner, nullptr);
    const std::uintptr_t pfi0Select = reinterpret_cast<std::uintptr_t>(bound.board().board().bar().base()) +
                                      qxhw::tVirtualFamilyBoard::kdx3Offset(0xBA);
    std::vector<qxbench::tAccess> during;
    tReport duringReport{1, "not connected", 0};
    auto watching = newObject<tWatchingRegistrar>(inner, [&](nQXGOX210::iRoutableResource* handed) {
        EXPECT_EQ(handed, static_cast<nQXGOX210::iRoutableResource*>(triggers));
        tStatus2 connected;
        qxbench::startAccessLog();
        handed->connect(kPFI0FromPFI4, 4, connected);
        during = qxbench::stopAccessLog();
        duringReport = reportOf(connected);
    });
    ASSERT_NE(watching, nullptr);
    open->setRoutingRegistrar(watching.release());
    open->registerPools(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(duringReport, kClean);
    EXPECT_FALSE(wrote(during, pfi0Select, 1, 4));
    EXPECT_FALSE(triggers->isRegistering());
    ASSERT_NE(nQXGOX210::findNode(bound.guid()), nullptr);

    qxbench::startAccessLog();
    triggers->connect(kPFI0FromPFI4, 4, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(wrote(qxbench::stopAccessLog(), pfi0Select, 1, 4));
}

// An unregister handed an error does nothing and keeps the error: the accessory's route stays
// connected (PFI 10 held), and the pools, the node and the registrar stay; a clean one then takes all.
TEST_F(tFamilyBind, AnUnregisterHandedAnErrorLeavesTheBindingAsItIs) {
    tBoundFamilyDriver bound(tBoardFamily::kQuenta, 0x7420);
    tRecordingResourceManager manager;
    auto open = loadedOpenDriver(bound);
    ASSERT_NE(open, nullptr);
    nQXVEXOP100::iCommRoutingPrimitive* const routing = open->getDevice()->dioSubsystem->getCommRoutingPrimitive();
    ASSERT_NE(routing, nullptr);
    tStatus2 status;
    routing->connect(1, status);
    ASSERT_EQ(reportOf(status), kClean);
    nQXVEXOR100::iVexorRoutableRegistrar* const registrar = open->getRoutingRegistrar();
    ASSERT_NE(registrar, nullptr);
    const std::size_t pools = qxbench::resourceRegistrations();
    ASSERT_NE(pools, 0u);

    tStatus2 failed;
    makeFailed(failed);
    open->unregister(&failed);
    EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
    EXPECT_TRUE(qxbench::isTerminalReserved(bound.guid(), "PFI10"));
    EXPECT_EQ(qxbench::resourceRegistrations(), pools);
    EXPECT_NE(nQXGOX210::findNode(bound.guid()), nullptr);
    EXPECT_EQ(open->getRoutingRegistrar(), registrar);

    routing->disconnect(1, status);
    open->unregister(&status);
    EXPECT_EQ(reportOf(status), kClean);
    expectNothingFor(bound);
}

// A line reserver that takes every line and, when told, fails to give its lines back (after having
// done so), located at test/reserver line 1.
class tReleaseFailingReserver final : public nQXVEXOP100::iDigReserver {
public:
    explicit tReleaseFailingReserver(std::int32_t releaseCode) : releaseCode_(releaseCode) {}
    void reserveLines(std::uint32_t, tStatus2&) override {}
    void releaseLines(std::uint32_t, tStatus2& status) override {
        ++releases;
        if (releaseCode_ != 0) status.setCode(releaseCode_, "test", "test/reserver", 1);
    }
    int releases = 0;

private:
    std::int32_t releaseCode_;
};

// The front-panel route still connected at an unregister is disconnected while its pools are still
// registered; when that fails the caller keeping errors is told, though every later step is clean (the
// route's lines are already given back when the reservers are taken away).
TEST_F(tFamilyBind, AnUnregisterKeepingErrorsReportsTheFailedDisconnectOfTheFrontPanelRoute) {
    tBoundFamilyDriver bound(tBoardFamily::kQuenta, 0x7420);
    tRecordingResourceManager manager;
    auto open = loadedOpenDriver(bound);
    ASSERT_NE(open, nullptr);
    nQXVEXOP100::iCommRoutingPrimitive* const routing = open->getDevice()->dioSubsystem->getCommRoutingPrimitive();
    ASSERT_NE(routing, nullptr);
    tReleaseFailingReserver port(-50161);
    tReleaseFailingReserver pfi(0);
    tStatus2 status;
    routing->setPortReserver(&port, status);
    routing->setPFIReserver(&pfi, status);
    routing->connect(1, status);
    ASSERT_EQ(reportOf(status), kClean);

    open->unregister(&status);
    EXPECT_EQ(reportOf(status), (tReport{-50161, "test/reserver", 1}));
    EXPECT_EQ(port.releases, 1);
    EXPECT_EQ(pfi.releases, 1);
    EXPECT_EQ(open->getRoutingRegistrar(), nullptr);
    expectNothingFor(bound);
}

// The analog-output routable follows the row: on a board with analog output it hands its record to the
// output timing engine at commit, on one without it is the placeholder, whose commit reports nothing
// (an output routable there would have no engine to hand the record to).
TEST_F(tFamilyBind, TheAnalogOutputRoutableCommitsCleanWithAndWithoutAnalogOutput) {
    using nQXVEXOR100::tDrevokZenkDriver;
    for (const std::uint32_t subsystemId : {0x7410u, 0x7411u}) {  // ZK-3101 with, ZK-3102 without
        SCOPED_TRACE(subsystemId);
        tBoundFamilyDriver bound(tBoardFamily::kZenk, subsystemId);
        tStatus2 status;
        bound.create(status);
        bound.operation(tVexorDriver::kOpLoad, status, {1});
        ASSERT_EQ(reportOf(status), kClean);
        tDrevokZenkDriver* const driver = bound.as<tDrevokZenkDriver>();
        ASSERT_EQ(driver->getDevice()->aoTyped != nullptr, subsystemId == 0x7410u);
        nQXGOX210::iRoutableResource* const ao = driver->getRoutables().ao;
        ASSERT_NE(ao, nullptr);
        ao->connect(0, 5, status);
        ao->commit(status);
        EXPECT_EQ(reportOf(status), kClean);
        bound.destroy();
    }
}

}  // namespace
}  // namespace qxtest
