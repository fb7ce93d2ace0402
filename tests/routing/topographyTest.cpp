// Topographies, node factories, registrars and route registration with the module loaded, over a
// virtual board's bus: the shared graph and node table built at the first reference and freed at the
// last (and by unload), what a failed build or node leaves, the sub-block masks per family, the
// board's own terminals, Solvander's DUNQ line 0, and a route planned by the routing library down to
// the virtual registers.
#include "bus/tBusTest.h"
#include "support/flushEveryWritable.h"
#include "support/makeFailed.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tReport.h"

#include "source/qxkavr/kdx3/routeRegistration.h"
#include "source/qxkavr/kdx3/tRoutableSet.h"
#include "source/qxkavr/routing/iVexorRoutableRegistrar.h"
#include "source/qxkavr/routing/nPXIQuenta/tTopography.h"
#include "source/qxkavr/routing/tTopographyRecord.h"
#include "yqMain/exitList.h"
#include "yqMain/yqMain.h"

#include <qx/gox/routing.h>
#include <qx/gox/terminalRegistry.h>
#include <qx/vux/tClass.h>

#include <list>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using namespace nQXVEXOR100;
namespace nReg = nQXVEXOR100::nRouteRegistration;

class tRoutingFace : public nQXVEXOP100::iInputRoutingControllerPrimitive {
public:
    tKDX3InputTimingConfig* getRoutingConfig() override { return &config; }
    tKDX3InputTimingConfig config{};
};

nQXVUX100::tGUID guidOf(std::uint8_t b) {
    std::uint8_t bytes[16] = {};
    bytes[0] = b;
    bytes[15] = 0xA5;
    return nQXVUX100::tGUID(bytes);
}

class tRoutingBoard : public tBusTest {
protected:
    void SetUp() override {
        tBusTest::SetUp();
        ASSERT_EQ(yqMain(0), 0);
        tStatus2 status;
        bus_ = build(status);
        ASSERT_EQ(status.code, 0);
        flushEveryWritable(*bus_->getTriggers(0, status));
    }
    void TearDown() override {
        sets_.clear();
        for (auto* r : registrars_) deleteRegistrar(r);
        bus_.reset();
        while (moduleLoadCount() > 0) yqMain(1);
        EXPECT_EQ(nQXGOX210::registeredNodeCount(), 0u);
        EXPECT_EQ(nQXGOX210::liveGraphs(), 0u);
        EXPECT_EQ(nQXGOX210::liveNodeTables(), 0u);
        tBusTest::TearDown();
    }

    iVexorRoutableRegistrar* registrar(const char* name) {
        std::int32_t code = 0;
        nQXVUX100::tClass cls(name, code);
        nQXVUX100::tObject* object = cls.newInstance(code);
        EXPECT_EQ(code, 0) << name;
        auto* r = object == nullptr ? nullptr
                                    : static_cast<iVexorRoutableRegistrar*>(
                                          object->___TEXHUNDynamicCast(&iVexorRoutableRegistrar::___classID));
        if (r != nullptr) registrars_.push_back(r);
        return r;
    }
    static void deleteRegistrar(iVexorRoutableRegistrar* r) {
        std::int32_t code = 0;
        nQXVUX100::tObject* object = r->___VUXGetTObject();
        r->getClass(code)->deleteInstance(object, code);
    }

    // What a board with an AI routing face and no subsystems hands the routable builder.
    tRoutableSources plainSources(const tRoutableBuilderSource* source, const nQXVUX100::tGUID* device,
                                  std::uint32_t counters) {
        return {source,  false, bus_.get(), device,  &face_,  false,
                nullptr, false, nullptr,    nullptr, nullptr, counters};
    }

    // The routables of a board with an AI routing face and no subsystems.
    tRoutableSet& routables(const nQXVUX100::tGUID& device, tStatus2& status) {
        sets_.emplace_back();
        devices_.push_back(device);
        const tRoutableSources sources = plainSources(&kQuentaRoutableSource, &devices_.back(), 4);
        sets_.back().create(sources, status);
        return sets_.back();
    }

    nReg::tRegistration registration(tRoutableSet& set, const nQXVUX100::tGUID& device, iVexorRoutableRegistrar* r,
                                     std::uint32_t busKind = nReg::kBusPXIExpress) {
        devices_.push_back(device);
        return {"qxkavr/kdx3/tDrevokQuentaDriver",
                1410,
                false,
                false,
                true,
                busKind,
                &devices_.back(),
                board_.node(),
                bus_.get(),
                nullptr,
                r,
                {true, true, true, true},
                &set};
    }

    tBusPointer bus_;
    tRoutingFace face_;
    std::list<tRoutableSet> sets_;
    std::list<nQXVUX100::tGUID> devices_;
    std::vector<iVexorRoutableRegistrar*> registrars_;
};

// Two boards of one topography share one parse of the node table, freed after both nodes go.
TEST_F(tRoutingBoard, TwoBoardsShareOneNodeTable) {
    tStatus2 status;
    iVexorRoutableRegistrar* r = registrar("nQXVEXOR100::tQuentaPXIRoutableRegistrar");
    const auto a = guidOf(1), b = guidOf(2);
    nReg::registerRoutes(registration(routables(a, status), a, r), status);
    nReg::registerRoutes(registration(routables(b, status), b, r), status);
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(nQXGOX210::registeredNodeCount(), 2u);
    EXPECT_EQ(nQXGOX210::liveNodeTables(), 1u);
    r->unregisterRoutes(a, status);
    EXPECT_EQ(nQXGOX210::liveNodeTables(), 1u);
    r->unregisterRoutes(b, status);
    r->unregisterRoutes(b, status);  // no node: nothing happens
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(nQXGOX210::liveNodeTables(), 0u);
    EXPECT_EQ(nQXGOX210::registeredNodeCount(), 0u);
}

// A node the library refuses (a second node for the device) leaves nothing and gives its table
// reference back.
TEST_F(tRoutingBoard, ARefusedNodeGivesItsReferenceBack) {
    tStatus2 status;
    iVexorRoutableRegistrar* r = registrar("nQXVEXOR100::tQuentaPXIRoutableRegistrar");
    const auto a = guidOf(1);
    tRoutableSet& set = routables(a, status);
    nQXGOX210::tRoutingDeviceNode* first =
        r->registerRoutes(a, nullptr, set.ai, set.ao, set.brdServices,
                          reinterpret_cast<nQXGOX210::iRoutableResource* const*>(set.counters.data()), 4, set.di,
                          set.dout, set.inTimer, nullptr, set.triggers, nullptr, status);
    ASSERT_NE(first, nullptr);
    nQXGOX210::tRoutingDeviceNode* second =
        r->registerRoutes(a, nullptr, set.ai, set.ao, set.brdServices,
                          reinterpret_cast<nQXGOX210::iRoutableResource* const*>(set.counters.data()), 4, set.di,
                          set.dout, set.inTimer, nullptr, set.triggers, nullptr, status);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(status.code, nQXGOX210::kNodeRegistered);
    EXPECT_EQ(nQXGOX210::registeredNodeCount(), 1u);
    tStatus2 clean;
    r->unregisterRoutes(a, clean);
    EXPECT_EQ(nQXGOX210::liveNodeTables(), 0u) << "the refused node kept its table reference";
    // Fewer than four counters is refused before anything is made.
    tStatus2 shortList;
    EXPECT_EQ(r->registerRoutes(a, nullptr, set.ai, set.ao, set.brdServices,
                                reinterpret_cast<nQXGOX210::iRoutableResource* const*>(set.counters.data()), 3,
                                set.di, set.dout, set.inTimer, nullptr, set.triggers, nullptr, shortList),
              nullptr);
    EXPECT_EQ(shortList.code, -50150);
    expectReport(shortList, -50150, "qxkavr/routing/tTopographyRoutableRegistrar", 38);
}

// Every allocation of a node's creation failing in turn: null, nothing registered, no table kept;
// then the next board binds.
TEST_F(tRoutingBoard, AFailedParseLeavesNothingAndTheNextBoardBinds) {
    tStatus2 built;
    iVexorRoutableRegistrar* r = registrar("nQXVEXOR100::tQuentaPXIRoutableRegistrar");
    const auto a = guidOf(1);
    tRoutableSet& set = routables(a, built);
    ASSERT_EQ(built.code, 0);
    auto counters = reinterpret_cast<nQXGOX210::iRoutableResource* const*>(set.counters.data());
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        nQXGOX210::tRoutingDeviceNode* node =
            r->registerRoutes(a, nullptr, set.ai, set.ao, set.brdServices, counters, 4, set.di, set.dout, set.inTimer,
                              nullptr, set.triggers, nullptr, status);
        if (!walk.struck()) {
            EXPECT_NE(node, nullptr);
            EXPECT_EQ(nQXGOX210::liveNodeTables(), 1u);
            break;
        }
        EXPECT_EQ(node, nullptr);
        EXPECT_EQ(status.code, -50352);
        EXPECT_EQ(nQXGOX210::registeredNodeCount(), 0u);
        EXPECT_EQ(nQXGOX210::liveNodeTables(), 0u);
    }
    tStatus2 status;
    r->unregisterRoutes(a, status);
}

nQXGOX230::iReferenceCountingTopography* topographyObject(nQXVUX100::tObject*& object) {
    std::int32_t code = 0;
    nQXVUX100::tClass cls("nPXIQuenta::tTopography", code);
    object = cls.newInstance(code);
    return object == nullptr ? nullptr
                             : static_cast<nQXGOX230::iReferenceCountingTopography*>(object->___TEXHUNDynamicCast(
                                   &nQXGOX230::iReferenceCountingTopography::___classID));
}

// The graph lives from the first reference of any object to the last release; a build that fails
// gives its reference back, so the next reference builds again.
TEST_F(tRoutingBoard, TheGraphLivesWhileReferenced) {
    nQXVUX100::tObject* object = nullptr;
    nQXGOX230::iReferenceCountingTopography* topography = topographyObject(object);
    ASSERT_NE(topography, nullptr);
    std::int32_t cloneCode = 0;
    auto* copy = static_cast<nQXVUX100::iCloneable*>(topography)->clone(cloneCode);
    ASSERT_NE(copy, nullptr);
    auto* other = static_cast<nQXGOX230::iReferenceCountingTopography*>(
        copy->___TEXHUNDynamicCast(&nQXGOX230::iReferenceCountingTopography::___classID));
    ASSERT_NE(other, nullptr);
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        std::int32_t code = 0;
        topography->addReference(code);
        if (!walk.struck()) break;
        EXPECT_EQ(code, -50352);
        EXPECT_EQ(nQXGOX210::liveGraphs(), 0u);
    }
    std::int32_t code = 0;
    other->addReference(code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(nQXGOX210::liveGraphs(), 1u);
    EXPECT_NE(other->getTopography(), nullptr);
    topography->releaseReference(code);
    EXPECT_EQ(nQXGOX210::liveGraphs(), 1u);
    other->releaseReference(code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(nQXGOX210::liveGraphs(), 0u);
    std::int32_t dropped = 0;
    object->getClass(dropped)->deleteInstance(object, dropped);
    copy->getClass(dropped)->deleteInstance(copy, dropped);
}

// Each topography class clones into an object of its own class that serves the class's shared graph,
// outlives its original and is deleted on its own; under an error, or with no memory, no clone.
TEST_F(tRoutingBoard, EveryTopographyClonesFaithfullyAndIndependently) {
    const char* const names[] = {"nPXIQuenta::tTopography",
                                 "nPXISolvander::tTopography",
                                 "nPXITarvelSinglePFIPort::tTopography",
                                 "nPXITarvelTwoPFIPort::tTopography",
                                 "nPXIZenk::tTopography",
                                 "nVORTQuenta::tTopography",
                                 "nVORTTarvelSinglePFIPort::tTopography",
                                 "nVORTZenk::tTopography",
                                 "nnovortZenk::tTopography"};
    const auto topographyOf = [](nQXVUX100::tObject* object) {
        return static_cast<nQXGOX230::iReferenceCountingTopography*>(
            object->___TEXHUNDynamicCast(&nQXGOX230::iReferenceCountingTopography::___classID));
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::int32_t code = 0;
        nQXVUX100::tClass cls(name, code);
        nQXVUX100::tObject* object = cls.newInstance(code);
        ASSERT_NE(object, nullptr);
        nQXGOX230::iReferenceCountingTopography* original = topographyOf(object);
        ASSERT_NE(original, nullptr);
        original->addReference(code);
        const nQXGOX210::tGraph* const graph = original->getTopography();
        ASSERT_NE(graph, nullptr);

        std::int32_t failed = -7;
        EXPECT_EQ(static_cast<nQXVUX100::iCloneable*>(original)->clone(failed), nullptr);
        EXPECT_EQ(failed, -7);
        qxbench::failNthAllocation(1);
        std::int32_t starved = 0;
        EXPECT_EQ(static_cast<nQXVUX100::iCloneable*>(original)->clone(starved), nullptr);
        qxbench::clearAllocationFaults();
        EXPECT_EQ(starved, -50352);

        nQXVUX100::iCloneable* copy = static_cast<nQXVUX100::iCloneable*>(original)->clone(code);
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(code, 0);
        EXPECT_STREQ(copy->getClass(code)->getName(), name);
        nQXGOX230::iReferenceCountingTopography* clone = topographyOf(copy);
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(static_cast<void*>(clone), static_cast<void*>(original));
        // The original goes first: the clone keeps the graph alive with its own reference.
        clone->addReference(code);
        original->releaseReference(code);
        object->getClass(code)->deleteInstance(object, code);
        EXPECT_EQ(clone->getTopography(), graph);
        EXPECT_EQ(nQXGOX210::liveGraphs(), 1u);
        clone->releaseReference(code);
        EXPECT_EQ(nQXGOX210::liveGraphs(), 0u);
        copy->getClass(code)->deleteInstance(copy, code);
        EXPECT_EQ(code, 0);
    }
}

// A record whose lock could not be made at load reports that result to every caller.
TEST(tTopographyRecord, ALockNotMadeAtLoadReachesEveryCaller) {
    tGraphRecord graph{-50352, nullptr, nullptr, nullptr, 0};
    tNodeTableRecord nodes{-50352, nullptr, nullptr, nullptr, 0};
    const tTopographyDescriptor d{"x", 1, &nRoutingTables::kPXIQuenta, kTerminalSetNames, &graph, &nodes};
    std::int32_t code = 0;
    nTopographyRecord::addReference(d, code);
    EXPECT_EQ(code, -50352);
    code = 0;
    nTopographyRecord::releaseReference(d, code);
    EXPECT_EQ(code, -50352);
    tStatus2 status;
    EXPECT_EQ(nTopographyRecord::acquireNodeTable(d, status), nullptr);
    EXPECT_EQ(status.code, -50352);
    tStatus2 released;
    nTopographyRecord::releaseNodeTable(d, released);
    EXPECT_EQ(released.code, -50352);
    EXPECT_EQ(graph.references, 0u);
    EXPECT_EQ(nodes.references, 0u);
}

// A lock that records the code each unlock is handed and then reports a failure into it.
class tFailingUnlockLock final : public iSync {
public:
    std::int32_t wait(std::uint32_t, std::int32_t*) override { return 0; }
    void reset(std::int32_t*) override {}
    void signal(std::int32_t*) override {}
    std::int32_t lock(std::uint32_t, std::int32_t*) override { return 1; }
    void unlock(std::int32_t* status) override {
        handed.push_back(*status);
        *status = -9;
    }
    std::vector<std::int32_t> handed;
};

// Each reference and node-table operation lets go of its lock with a clean code of its own: the
// unlock is handed 0, and what it reports reaches no caller.
TEST(tTopographyRecord, AnUnlockIsHandedACleanCodeAndItsReportReachesNoCaller) {
    tFailingUnlockLock graphLock;
    tFailingUnlockLock nodesLock;
    tGraphRecord graph{0, &graphLock, nullptr, nullptr, 0};
    tNodeTableRecord nodes{0, &nodesLock, nullptr, nullptr, 0};
    const tTopographyDescriptor d{"x", 1, &nRoutingTables::kPXIQuenta, kTerminalSetNames, &graph, &nodes};
    std::int32_t code = 0;
    nTopographyRecord::addReference(d, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(nQXGOX210::liveGraphs(), 1u);
    nTopographyRecord::releaseReference(d, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(nQXGOX210::liveGraphs(), 0u);
    tStatus2 status;
    EXPECT_NE(nTopographyRecord::acquireNodeTable(d, status), nullptr);
    EXPECT_EQ(status.code, 0);
    nTopographyRecord::releaseNodeTable(d, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(nQXGOX210::liveNodeTables(), 0u);
    EXPECT_EQ(graphLock.handed, (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(nodesLock.handed, (std::vector<std::int32_t>{0, 0}));
}

// An acquisition entered with an error takes no reference: the board that holds the table is the
// only one, and its release frees the table.
TEST(tTopographyRecord, AnAcquisitionEnteredWithAnErrorTakesNoReference) {
    tGraphRecord graph{};
    tNodeTableRecord nodes{};
    const tTopographyDescriptor d{"x", 1, &nRoutingTables::kPXIQuenta, kTerminalSetNames, &graph, &nodes};
    nTopographyRecord::initialise(d);
    tStatus2 status;
    ASSERT_NE(nTopographyRecord::acquireNodeTable(d, status), nullptr);
    ASSERT_EQ(nodes.references, 1u);
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    EXPECT_EQ(nTopographyRecord::acquireNodeTable(d, failed), nullptr);
    EXPECT_EQ(nodes.references, 1u);
    EXPECT_EQ(failed.code, -7);
    nTopographyRecord::releaseNodeTable(d, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(nQXGOX210::liveNodeTables(), 0u);
    runExitList(moduleExitList());
}

// Unloading while a graph is still referenced frees the graph.
TEST_F(tRoutingBoard, UnloadFreesAGraphStillReferenced) {
    nQXVUX100::tObject* object = nullptr;
    nQXGOX230::iReferenceCountingTopography* topography = topographyObject(object);
    ASSERT_NE(topography, nullptr);
    std::int32_t code = 0;
    topography->addReference(code);
    ASSERT_EQ(code, 0);
    object->getClass(code)->deleteInstance(object, code);
    ASSERT_EQ(nQXGOX210::liveGraphs(), 1u) << "the reference outlives the object";
    yqMain(1);
    EXPECT_EQ(nQXGOX210::liveGraphs(), 0u);
}

// Unloading with a board still bound frees the node table (the node itself is the library's).
TEST_F(tRoutingBoard, UnloadFreesTheTableOfABoundBoard) {
    tStatus2 status;
    iVexorRoutableRegistrar* r = registrar("nQXVEXOR100::tQuentaPXIRoutableRegistrar");
    const auto a = guidOf(1);
    nReg::registerRoutes(registration(routables(a, status), a, r), status);
    ASSERT_EQ(nQXGOX210::liveNodeTables(), 1u);
    for (auto* each : registrars_) deleteRegistrar(each);
    registrars_.clear();
    yqMain(1);
    EXPECT_EQ(nQXGOX210::liveNodeTables(), 0u);
    delete nQXGOX210::removeNode(a, status);
}

// The sub-block mask of each family's list, and the terminal each bus kind keeps.
TEST_F(tRoutingBoard, MasksAndTerminalsPerFamily) {
    struct tCase {
        const char* registrar;
        nReg::tSubsystemConditions conditions;
        std::uint32_t busKind;
        std::uint32_t mask;
        const char* terminal;
    };
    const tCase cases[] = {
        {"nQXVEXOR100::tQuentaPXIRoutableRegistrar", {true, true, true, true}, 8, 0x3FFF, "DUNQ7"},
        {"nQXVEXOR100::tZenkPXIRoutableRegistrar", {false, false, false, false}, 8, 0x3FE1, "DUNQ7"},
        {"nQXVEXOR100::tQuentaVORTRoutableRegistrar", {true, false, true, false}, 7, 0x3FE7, "InternalTriggerA7"},
        {"nQXVEXOR100::tSolvanderPXIRoutableRegistrar", {true, true, true, true}, 8, 0x1FFF, "DUNQ7"},
    };
    std::uint8_t n = 1;
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.registrar);
        tStatus2 status;
        const auto device = guidOf(n++);
        iVexorRoutableRegistrar* r = registrar(c.registrar);
        ASSERT_NE(r, nullptr);
        nReg::tRegistration reg = registration(routables(device, status), device, r, c.busKind);
        reg.conditions = c.conditions;
        nReg::registerRoutes(reg, status);
        EXPECT_EQ(status.code, 0);
        nQXGOX210::tRoutingDeviceNode* node = nQXGOX210::findNode(device);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->subBlockMask(), c.mask);
        EXPECT_EQ(nQXGOX210::terminalRegistry().reservedCount(device), 1u);
        EXPECT_TRUE(nQXGOX210::terminalRegistry().isReserved(device, c.terminal));
        EXPECT_FALSE(reg.routables->triggers->isRegistering());
        r->unregisterRoutes(device, status);
        EXPECT_EQ(nQXGOX210::terminalRegistry().reservedCount(device), 0u);
    }
}

// Each registrar builds its board's node over its own topography (class name and node number), and
// passes its two pass-throughs to the routing library's.
TEST_F(tRoutingBoard, EachRegistrarNamesItsTopographyAndForwardsToTheLibrary) {
    struct tCase {
        const char* registrar;
        const char* topography;
        std::uint32_t nodeNumber;
    };
    const tCase cases[] = {
        {"nQXVEXOR100::tQuentaPXIRoutableRegistrar", "nPXIQuenta::tTopography", 236},
        {"nQXVEXOR100::tQuentaVORTRoutableRegistrar", "nVORTQuenta::tTopography", 262},
        {"nQXVEXOR100::tSolvanderPXIRoutableRegistrar", "nPXISolvander::tTopography", 260},
        {"nQXVEXOR100::tTarvelSinglePFIPortPXIRoutableRegistrar", "nPXITarvelSinglePFIPort::tTopography", 292},
        {"nQXVEXOR100::tTarvelSinglePFIPortVORTRoutableRegistrar", "nVORTTarvelSinglePFIPort::tTopography", 318},
        {"nQXVEXOR100::tTarvelTwoPFIPortPXIRoutableRegistrar", "nPXITarvelTwoPFIPort::tTopography", 228},
        {"nQXVEXOR100::tZenkPXIRoutableRegistrar", "nPXIZenk::tTopography", 228},
        {"nQXVEXOR100::tZenkVORTRoutableRegistrar", "nVORTZenk::tTopography", 254},
        {"nQXVEXOR100::tZenkNoVORTRoutableRegistrar", "nnovortZenk::tTopography", 255},
    };
    std::uint8_t n = 1;
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.registrar);
        tStatus2 status;
        const auto device = guidOf(n++);
        iVexorRoutableRegistrar* r = registrar(c.registrar);
        ASSERT_NE(r, nullptr);
        nReg::registerRoutes(registration(routables(device, status), device, r), status);
        EXPECT_EQ(reportOf(status), kClean);
        const nQXGOX210::tRoutingDeviceNode* node = nQXGOX210::findNode(device);
        ASSERT_NE(node, nullptr);
        EXPECT_STREQ(node->className(), c.topography);
        EXPECT_EQ(node->nodeNumber(), c.nodeNumber);
        EXPECT_EQ(r->forwardA(0x1200, 0x34), nQXGOX210::passThroughA(0x1200, 0x34));
        EXPECT_EQ(r->forwardB(0x1200, 0x34), nQXGOX210::passThroughB(0x1200, 0x34));
        EXPECT_NE(r->forwardA(6, 3), r->forwardB(6, 3)) << "each goes to its own pass-through";
        r->unregisterRoutes(device, status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(nQXGOX210::findNode(device), nullptr);
    }
}

// The names of a full list, in order.
TEST(tRoutingSubsystemNames, FullListInOrder) {
    nReg::tNameList list;
    tStatus2 status;
    nReg::getRoutingSubsystemNames({true, true, true, true}, list, status);
    std::string joined;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) joined += std::string(list.data()[i]) + " ";
    EXPECT_EQ(joined, "AI AO TRIGBUS CTR0 CTR1 CTR2 CTR3 DI DO IT0 IT1 ATRIG APFI0 APFI1 ");
    EXPECT_EQ(list.data()[list.size() - 1], nullptr);
}

// On a status that already holds an error the list stays empty and the error stays.
TEST(tRoutingSubsystemNames, AnIncomingErrorListsNothing) {
    nReg::tNameList list;
    tStatus2 failed;
    makeFailed(failed);
    nReg::getRoutingSubsystemNames({true, true, true, true}, list, failed);
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(failed.getCode(), kIncomingError);
}

// Unbind then bind again: the board's terminals left with its node, so the second registration
// reserves them again without a refusal.
TEST_F(tRoutingBoard, ABoardRegistersAgainAfterItsNodeLeft) {
    tStatus2 status;
    iVexorRoutableRegistrar* r = registrar("nQXVEXOR100::tQuentaPXIRoutableRegistrar");
    const auto a = guidOf(1);
    tRoutableSet& set = routables(a, status);
    nReg::registerRoutes(registration(set, a, r), status);
    r->unregisterRoutes(a, status);
    nReg::registerRoutes(registration(set, a, r), status);
    EXPECT_EQ(reportOf(status), kClean);
    r->unregisterRoutes(a, status);
}

// Solvander: DUNQ0 besides the bus kind's terminal, DUNQ line 0's select low bits 40 with bit 7 kept
// and its direction bit set, written once; a timed-out FPGA registers nothing.
TEST_F(tRoutingBoard, SolvanderKeepsDUNQLine0) {
    tStatus2 status;
    iVexorRoutableRegistrar* r = registrar("nQXVEXOR100::tSolvanderPXIRoutableRegistrar");
    const auto a = guidOf(1);
    tRoutableSet& set = routables(a, status);
    nReg::tRegistration reg = registration(set, a, r);
    reg.reservesDUNQLine0 = true;
    nQXKDX3100::tTriggers* triggers = bus_->getTriggers(0, status);
    triggers->DUNQ_OutputSelectRegister_t[0].shadow = 0x85;
    qxbench::startAccessLog();
    nReg::registerRoutes(reg, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(accessesIn(qxbench::stopAccessLog(), board_.kdx3(), 0x20000),
              (tAccessLog{wr(0xCF, 1, 0xA8), wr(0xCE, 1, 0x01)}));
    EXPECT_TRUE(nQXGOX210::terminalRegistry().isReserved(a, "DUNQ0"));
    r->unregisterRoutes(a, status);
    qxbench::startAccessLog();
    nReg::registerRoutes(reg, status);
    EXPECT_EQ(accessesIn(qxbench::stopAccessLog(), board_.kdx3(), 0x20000), tAccessLog{});
    r->unregisterRoutes(a, status);
    const auto b = guidOf(2);
    nReg::tRegistration timedOut = registration(routables(b, status), b, r);
    timedOut.reservesDUNQLine0 = true;
    timedOut.fpgaTimedOut = true;
    nReg::registerRoutes(timedOut, status);
    EXPECT_EQ(nQXGOX210::findNode(b), nullptr);
    EXPECT_EQ(nQXGOX210::terminalRegistry().reservedCount(b), 0u);
}

// The routing library plans a route on the board's graph and realises it: PFI0 to the AI start
// trigger lands in the input engine's routing word; a counter output to PFI1 writes PFI line 1's
// output select, then the trigger block is flushed once.
TEST_F(tRoutingBoard, APlannedRouteReachesItsRoutableAndRegister) {
    tStatus2 status;
    iVexorRoutableRegistrar* r = registrar("nQXVEXOR100::tQuentaPXIRoutableRegistrar");
    const auto a = guidOf(1);
    nReg::registerRoutes(registration(routables(a, status), a, r), status);
    nQXGOX210::route(a, "PFI0", "ai/StartTrigger", status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(face_.config.route1, 1);
    qxbench::startAccessLog();
    nQXGOX210::route(a, "ctr2/Out", "PFI1", status);
    EXPECT_EQ(status.code, 0);
    const tAccessLog log = accessesIn(qxbench::stopAccessLog(), board_.kdx3(), 0x20000);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), wr(0xBB, 1, 14));
    nQXGOX210::route(a, "PFI0", "NoSuchTerminal", status);
    EXPECT_EQ(status.code, nQXGOX210::kUnknownTerminal);
    tStatus2 clean;
    r->unregisterRoutes(a, clean);
    EXPECT_EQ(nQXGOX210::liveGraphs(), 0u);
}

// Every allocation of building the routables failing in turn: the allocator's code (or the family's
// report for a counter routable), nothing left after destroy.
TEST_F(tRoutingBoard, RoutableCreationUnderAllocationFailures) {
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        tRoutableSet set;
        const auto device = guidOf(1);
        tRoutableSources sources{&kQuentaRoutableSource,
                                 false,
                                 bus_.get(),
                                 &device,
                                 &face_,
                                 true,
                                 nullptr,
                                 true,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 4};
        set.create(sources, status);
        if (!walk.struck()) {
            EXPECT_EQ(status.code, 0);
            EXPECT_NE(set.triggers, nullptr);
            break;
        }
        EXPECT_EQ(status.code, -50352);
    }
}

// A counter routable that could not be allocated is reported at its family's own line; every other
// failed allocation carries the allocator's code without a location.
TEST_F(tRoutingBoard, ACounterRoutableThatCouldNotBeAllocatedIsReportedAtItsFamilysLine) {
    struct tCase {
        const tRoutableBuilderSource* source;
        tReport counter;
    };
    const tCase cases[] = {
        {&kQuentaRoutableSource, {-50352, "qxkavr/kdx3/tDrevokQuentaDriver", 961}},
        {&kZenkRoutableSource, {-50352, "qxkavr/kdx3/tDrevokZenkDriver", 932}},
        {&kTarvelRoutableSource, {-50352, "qxkavr/kdx3/tDrevokTarvelDriver", 973}},
        {&kSolvanderRoutableSource, {-50352, "qxkavr/kdx3/tDrevokSolvanderDriver", 960}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.source->file);
        std::uint32_t located = 0;
        for (tAllocationFaultWalk walk; walk.next();) {
            SCOPED_TRACE(walk.step());
            tStatus2 status;
            tRoutableSet set;
            const auto device = guidOf(1);
            const tRoutableSources sources = plainSources(c.source, &device, 2);
            set.create(sources, status);
            if (!walk.struck()) break;
            const tReport report = reportOf(status);
            if (report.line == 0) {
                EXPECT_EQ(report, (tReport{-50352, "", 0}));
                continue;
            }
            EXPECT_EQ(report, c.counter);
            ++located;
        }
        EXPECT_EQ(located, 2u);  // one for each counter
    }
}

// A board without analog-output or correlated-digital parts gets placeholder routables for them;
// each of their allocations failing is reported, and what was built is deleted with the set.
TEST_F(tRoutingBoard, PlaceholderRoutablesUnderAllocationFailures) {
    const std::int64_t live = qxbench::liveAllocations();
    tAllocationFaultWalk walk;
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        {
            tStatus2 status;
            tRoutableSet set;
            const auto device = guidOf(1);
            const tRoutableSources sources = plainSources(&kQuentaRoutableSource, &device, 1);
            set.create(sources, status);
            if (!walk.struck()) {
                EXPECT_EQ(status.code, 0);
                EXPECT_NE(set.ao, nullptr);
                EXPECT_NE(set.dout, nullptr);
                EXPECT_NE(set.triggers, nullptr);
                break;
            }
            EXPECT_EQ(status.code, -50352);
        }
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    EXPECT_GT(walk.failures(), 3u);
}

// More counters asked for than the bus has: the builder stops at the first missing one, with the
// bus's report, and builds nothing after it.
TEST_F(tRoutingBoard, ACounterTheBusLacksStopsTheBuild) {
    tRoutableSet set;
    const auto device = guidOf(1);
    tStatus2 status;
    tStatus2 probe;
    std::uint32_t count = 0;
    while (bus_->getCounter(static_cast<std::uint8_t>(count), probe) != nullptr) ++count;
    const tRoutableSources sources = plainSources(&kQuentaRoutableSource, &device, count + 1);
    set.create(sources, status);
    EXPECT_EQ(status.code, -50150);
    EXPECT_NE(set.brdServices, nullptr);
    EXPECT_EQ(set.counters.size(), count);
    EXPECT_EQ(set.di, nullptr);
    EXPECT_EQ(set.inTimer, nullptr);
    EXPECT_EQ(set.triggers, nullptr);
}

// Each family's builder source carries its driver's no-board line: a registration without a board
// device is refused there, in the family driver's file.
TEST_F(tRoutingBoard, EachFamilysRegistrationWithoutABoardDeviceIsRefusedAtItsLine) {
    const std::pair<const tRoutableBuilderSource*, std::uint32_t> cases[] = {
        {&kQuentaRoutableSource, 1410},
        {&kZenkRoutableSource, 1373},
        {&kTarvelRoutableSource, 1451},
        {&kSolvanderRoutableSource, 1405},
    };
    for (const auto& [source, line] : cases) {
        SCOPED_TRACE(source->file);
        tStatus2 status;
        iVexorRoutableRegistrar* r = registrar("nQXVEXOR100::tQuentaPXIRoutableRegistrar");
        const auto device = guidOf(1);
        nReg::tRegistration reg = registration(routables(device, status), device, r);
        ASSERT_EQ(status.code, 0);
        reg.driverFile = source->file;
        reg.noBoardLine = source->noBoardLine;
        reg.hasBoardDevice = false;
        nReg::registerRoutes(reg, status);
        EXPECT_EQ(reportOf(status), (tReport{-50150, source->file, line}));
    }
}

// Without the bus, the device's GUID or the builder source nothing is built: -50004 (no location);
// after the board FPGA timed out nothing is built and nothing reported.
TEST_F(tRoutingBoard, RoutablesMissingAPartOrTheirFpgaAreNotBuilt) {
    enum tMissing { kBus, kDevice, kSource, kFpga };
    for (const tMissing missing : {kBus, kDevice, kSource, kFpga}) {
        SCOPED_TRACE(missing);
        const auto device = guidOf(1);
        tRoutableSources sources{missing == kSource ? nullptr : &kQuentaRoutableSource,
                                 missing == kFpga,
                                 missing == kBus ? nullptr : bus_.get(),
                                 missing == kDevice ? nullptr : &device,
                                 &face_,
                                 false,
                                 nullptr,
                                 false,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 4};
        tRoutableSet set;
        tStatus2 status;
        set.create(sources, status);
        EXPECT_EQ(reportOf(status), missing == kFpga ? kClean : (tReport{-50004, "", 0}));
        EXPECT_EQ(set.ai, nullptr);
        EXPECT_EQ(set.triggers, nullptr);
    }
}

// Without the device's GUID, its routables or the registrar the registration is -50004 (no location):
// no node, no reserved terminal, no register written.
TEST_F(tRoutingBoard, ARegistrationMissingAPartIsRefused) {
    enum tMissing { kDevice, kRoutables, kRegistrar };
    for (const tMissing missing : {kDevice, kRoutables, kRegistrar}) {
        SCOPED_TRACE(missing);
        tStatus2 status;
        iVexorRoutableRegistrar* r = registrar("nQXVEXOR100::tQuentaPXIRoutableRegistrar");
        const auto a = guidOf(1);
        nReg::tRegistration reg = registration(routables(a, status), a, r);
        ASSERT_EQ(status.code, 0);
        if (missing == kDevice) reg.device = nullptr;
        if (missing == kRoutables) reg.routables = nullptr;
        if (missing == kRegistrar) reg.registrar = nullptr;
        qxbench::startAccessLog();
        nReg::registerRoutes(reg, status);
        EXPECT_EQ(accessesIn(qxbench::stopAccessLog(), board_.kdx3(), 0x20000), tAccessLog{});
        EXPECT_EQ(reportOf(status), (tReport{-50004, "", 0}));
        EXPECT_EQ(nQXGOX210::registeredNodeCount(), 0u);
        EXPECT_EQ(nQXGOX210::terminalRegistry().reservedCount(a), 0u);
    }
}

// Without a board device the registration is refused at the family driver's line, before any
// node, terminal or register.
TEST_F(tRoutingBoard, ARegistrationWithoutABoardDeviceIsRefusedAtTheDriversLine) {
    tStatus2 status;
    iVexorRoutableRegistrar* r = registrar("nQXVEXOR100::tQuentaPXIRoutableRegistrar");
    const auto a = guidOf(1);
    nReg::tRegistration reg = registration(routables(a, status), a, r);
    ASSERT_EQ(status.code, 0);
    reg.hasBoardDevice = false;
    qxbench::startAccessLog();
    nReg::registerRoutes(reg, status);
    EXPECT_EQ(accessesIn(qxbench::stopAccessLog(), board_.kdx3(), 0x20000), tAccessLog{});
    expectReport(status, -50150, "qxkavr/kdx3/tDrevokQuentaDriver", 1410);
    EXPECT_EQ(nQXGOX210::registeredNodeCount(), 0u);
    EXPECT_EQ(nQXGOX210::terminalRegistry().reservedCount(a), 0u);
}

// A release without a reference (one more than the references taken) frees nothing and counts
// nothing down: the next reference still builds the graph, and its release frees it.
TEST_F(tRoutingBoard, AReleaseWithoutAReferenceLeavesTheCountAlone) {
    nQXVUX100::tObject* object = nullptr;
    nQXGOX230::iReferenceCountingTopography* topography = topographyObject(object);
    ASSERT_NE(topography, nullptr);
    std::int32_t code = 0;
    topography->releaseReference(code);
    EXPECT_EQ(code, 0);
    topography->addReference(code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(nQXGOX210::liveGraphs(), 1u);
    EXPECT_NE(topography->getTopography(), nullptr);
    topography->releaseReference(code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(nQXGOX210::liveGraphs(), 0u);
    object->getClass(code)->deleteInstance(object, code);
}

// A static digital subsystem that counts the builder's questions for its watchdog and has nothing
// else: no primitives, no handler, observers taken and dropped.
class tWatchdogCountingDIO final : public nQXVEXOP100::iKDX3DIOSubsystem {
public:
    const tDigPrimitives& getImmedDigPrimitives() override { return none_; }
    const tDigPrimitives& getLatchedDigPrimitives() override { return none_; }
    nQXHEJ100::iImmedDigPrim* getPRAXImmedDigPrimitive() override { return nullptr; }
    nQXVEXOP100::iCommRoutingPrimitive* getCommRoutingPrimitive() override { return nullptr; }
    nQXHEJ100::iPRAX_SWTimingController* getSWTimingController() override { return nullptr; }
    nQXHEJ100::iPRAX_HWTimingController* getHWTimingController() override { return nullptr; }
    nQXGYB000::iWatchdogPrim* getWatchdogPrimitive() override {
        ++watchdogAsks;
        return nullptr;
    }
    nQXVEXOP100::iKDX3WatchdogInterruptHandler* getWatchdogInterruptHandler() override { return nullptr; }
    void setPortWatchdogObservers(const tObservers&, tStatus2&) override {}
    void setPFIWatchdogObservers(const tObservers&, tStatus2&) override {}
    std::uint32_t watchdogAsks = 0;

private:
    tDigPrimitives none_;
};

// An analog-input or analog-output routable (real or placeholder) that could not be allocated ends the
// build there: the static digital subsystem is not asked for its watchdog, and nothing more is built.
TEST_F(tRoutingBoard, AFailedAnalogRoutableEndsTheBuildBeforeTheWatchdogIsAsked) {
    for (const bool aoCaps : {true, false}) {
        SCOPED_TRACE(aoCaps);
        std::uint32_t analogFailures = 0;
        for (tAllocationFaultWalk walk; walk.next();) {
            SCOPED_TRACE(walk.step());
            tWatchdogCountingDIO dio;
            tRoutableSet set;
            const auto device = guidOf(1);
            tRoutableSources sources = plainSources(&kQuentaRoutableSource, &device, 1);
            sources.hasAOCaps = aoCaps;
            sources.staticDigital = &dio;
            tStatus2 status;
            set.create(sources, status);
            const bool struck = walk.struck();
            const bool analogBuilt = set.ai != nullptr && set.ao != nullptr;
            EXPECT_EQ(dio.watchdogAsks, analogBuilt ? 1u : 0u);
            if (!struck) break;
            if (analogBuilt) continue;
            ++analogFailures;
            EXPECT_EQ(status.code, -50352);
            EXPECT_EQ(set.brdServices, nullptr);
            EXPECT_EQ(set.triggers, nullptr);
        }
        EXPECT_EQ(analogFailures, 2u);  // the input routable, then the output one
    }
}

}  // namespace
}  // namespace qxtest
