// Creation by factory class name through the object broker, over classes the test registers: a
// factory of the creator's kind, a class named as such a factory that is not one, a registered class
// that is no factory, and a name nobody registered; then every allocation of a creation failed.
#include "qxlowt/tSingularCreator.h"
#include "qxlowt/tSingularVUXEnabledCreator.h"

#include "broker/brokerClass.h"
#include "broker/classRegistration.h"
#include "source/qxkavp/kdx3/input/iInputImmediateTransferPrimitiveFactory.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"
#include "support/testBrokerClass.h"
#include "yqMain/exitList.h"

#include <qx/dub/memory.h>

#include <new>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;

int gConstructed = 0;
int gDestroyed = 0;

struct tCountedPrimitive {
    explicit tCountedPrimitive(tStatus2& status) : failed(status.code < 0) { ++gConstructed; }
    ~tCountedPrimitive() { ++gDestroyed; }
    bool failed;
};

class iCountedFactory : public virtual nQXVUX100::tObject {
    QX_CLASS_IDENTITY(iCountedFactory, nQXVUX100::tObject)
public:
    static constexpr const char* kFactoryClassNames[] = {"nQXTEST100::tCountedFactory", "nQXTEST100::tImpostor"};
    virtual tCountedPrimitive* createPrimitive(tStatus2& status) = 0;
    virtual void destroyPrimitive(tCountedPrimitive*& primitive) = 0;
};

class tCountedFactory final : public iCountedFactory {
    QX_BROKER_CLASS(tCountedFactory, iCountedFactory)
public:
    tCountedFactory() { ++gConstructed; }
    ~tCountedFactory() override { ++gDestroyed; }
    tCountedPrimitive* createPrimitive(tStatus2& status) override {
        if (status.code < 0) return nullptr;
        void* memory = _memNewUsingCRT(sizeof(tCountedPrimitive), 4, &status.code);
        return memory != nullptr ? ::new (memory) tCountedPrimitive(status) : nullptr;
    }
    void destroyPrimitive(tCountedPrimitive*& primitive) override {
        if (primitive == nullptr) return;
        primitive->~tCountedPrimitive();
        _memDelete(primitive);
        primitive = nullptr;
    }
};

// Named as a factory of the kind, but of another class.
class tImpostor final : public virtual nQXVUX100::tObject {
    QX_BROKER_CLASS(tImpostor, nQXVUX100::tObject)
public:
    tImpostor() { ++gConstructed; }
    ~tImpostor() override { ++gDestroyed; }
};

// A registered class that is no factory at all (a driver, say).
class tSomeDriver final : public virtual nQXVUX100::tObject {
    QX_BROKER_CLASS(tSomeDriver, nQXVUX100::tObject)
public:
    tSomeDriver() { ++gConstructed; }
    ~tSomeDriver() override { ++gDestroyed; }
};

using tCreator = nQXLOWT100::tSingularVUXEnabledCreator<tCountedPrimitive, iCountedFactory>;

class tSingularVUXEnabledCreator : public tLeakCheckedTest {
protected:
    void SetUp() override {
        tLeakCheckedTest::SetUp();
        registerTestBrokerClass<tCountedFactory>("nQXTEST100::tCountedFactory");
        registerTestBrokerClass<tImpostor>("nQXTEST100::tImpostor");
        registerTestBrokerClass<tSomeDriver>("nQXTEST100::tSomeDriver");
        ASSERT_EQ(exitListDepth(), 3u);
        gConstructed = gDestroyed = 0;
    }
    void TearDown() override {
        runExitList(moduleExitList());
        tLeakCheckedTest::TearDown();
    }
};

TEST_F(tSingularVUXEnabledCreator, OnlyAFactoryOfItsKindIsCreated) {
    struct tCase {
        const char* name;
        const char* className;
        tReport report;
        int constructed;  // objects constructed by the reserve (all destroyed by the end)
        bool created;
    };
    const tCase cases[] = {
        {"a factory of the kind", "nQXTEST100::tCountedFactory", kClean, 2, true},
        {"an unknown name keeps the broker's code", "nQXTEST100::tNobody", {-88301, "", 0}, 0, false},
        {"a registered class that is no factory is never built",
         "nQXTEST100::tSomeDriver",
         {-89000, "", 0},
         0,
         false},
        {"named as a factory but of another class: built, then deleted",
         "nQXTEST100::tImpostor",
         {-89000, "", 0},
         1,
         false},
        {"no name", "", {-88301, "", 0}, 0, false},
        {"a null name is no name", nullptr, {-88301, "", 0}, 0, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        gConstructed = gDestroyed = 0;
        tCreator creator;
        tStatus2 status;
        creator.setFactoryClassName(c.className, status);
        creator.reserveResource(status);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(gConstructed, c.constructed);
        EXPECT_EQ(creator.getFactory() != nullptr, c.created);
        EXPECT_EQ(creator.getPrimitive() != nullptr, c.created);
        EXPECT_EQ(gDestroyed, c.created ? 0 : c.constructed);
        tStatus2 release;
        creator.releaseResource(release);
        EXPECT_EQ(release.getCode(), 0);
        EXPECT_EQ(creator.getFactory(), nullptr);
        EXPECT_EQ(creator.getPrimitive(), nullptr);
        EXPECT_EQ(gDestroyed, c.constructed);
    }
}

// The factory interface of the immediate input transfer names its one factory.
TEST_F(tSingularVUXEnabledCreator, TheInputTransferFactoryInterfaceNamesItsFactory) {
    using tInputCreator =
        nQXLOWT100::tSingularVUXEnabledCreator<nQXVEXOP100::iInputImmediateTransferPrimitive,
                                               nQXVEXOP100::iInputImmediateTransferPrimitiveFactory>;
    EXPECT_TRUE(tInputCreator::isFactoryOfItsKind("nQXVEXOR100::tInputImmediateTransferPrimitiveFactory"));
    EXPECT_FALSE(tInputCreator::isFactoryOfItsKind("nQXVEXOR100::tBaseAIScanningFrontEndSupervisor"));
    EXPECT_FALSE(tInputCreator::isFactoryOfItsKind("nQXVEXOP100::iInputImmediateTransferPrimitiveFactory"));
}

// Every allocation of a creation by name failed in turn: -50352, and the release that follows, as the
// supervisor's unreserve runs it, leaves nothing behind.
TEST_F(tSingularVUXEnabledCreator, EveryFailedAllocationOfACreationLeavesNothing) {
    tCreator creator;
    tStatus2 named;
    creator.setFactoryClassName("nQXTEST100::tCountedFactory", named);
    ASSERT_EQ(named.getCode(), 0);
    tAllocationFaultWalk walk;
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        const std::int64_t live = qxbench::liveAllocations();
        tStatus2 status;
        creator.reserveResource(status);
        const bool struck = walk.struck();
        if (struck) EXPECT_EQ(reportOf(status), (tReport{-50352, "", 0}));
        else EXPECT_EQ(status.getCode(), 0);
        tStatus2 release;
        creator.releaseResource(release);
        EXPECT_EQ(release.getCode(), 0);
        EXPECT_EQ(qxbench::liveAllocations(), live);
        EXPECT_EQ(gConstructed, gDestroyed);
        if (!struck) break;
    }
    EXPECT_EQ(walk.failures(), 2u);  // the factory, then the primitive
}

TEST_F(tSingularVUXEnabledCreator, AFactoryNameThatCannotBeStoredIsReported) {
    tCreator creator;
    tStatus2 status;
    creator.setFactoryClassName("nQXTEST100::tSomeDriver", status);
    qxbench::failNthAllocation(1);
    creator.setFactoryClassName("nQXTEST100::tCountedFactory, a longer name", status);
    qxbench::clearAllocationFaults();
    expectReport(status, -50352, "qxlowt/tSingularVUXEnabledCreator", 58);
    EXPECT_STREQ(creator.getFactoryClassName(), "nQXTEST100::tSomeDriver");
}

// On an error status the name stays as it was.
TEST_F(tSingularVUXEnabledCreator, AnErrorStatusKeepsTheFactoryName) {
    tCreator creator;
    tStatus2 status;
    creator.setFactoryClassName("nQXTEST100::tSomeDriver", status);
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    creator.setFactoryClassName("nQXTEST100::tCountedFactory", failed);
    EXPECT_STREQ(creator.getFactoryClassName(), "nQXTEST100::tSomeDriver");
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 1}));
}

// The plain creator builds its primitive in the platform allocator over the caller's status and
// destroys it at release; an allocation that fails leaves nothing.
class tSingularCreator : public tLeakCheckedTest {};

TEST_F(tSingularCreator, CreatesOnReserveAndDestroysOnRelease) {
    gConstructed = gDestroyed = 0;
    nQXLOWT100::tSingularCreator<tCountedPrimitive> creator;
    creator.setAllocationFlags(4);
    tStatus2 status;
    qxbench::failNthAllocation(1);
    creator.reserveResource(status);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(reportOf(status), (tReport{-50352, "", 0}));
    EXPECT_EQ(creator.getPrimitive(), nullptr);
    status.clear();
    creator.reserveResource(status);
    ASSERT_NE(creator.getPrimitive(), nullptr);
    EXPECT_FALSE(creator.getPrimitive()->failed);
    EXPECT_EQ(gConstructed, 1);
    creator.releaseResource(status);
    EXPECT_EQ(creator.getPrimitive(), nullptr);
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(status.getCode(), 0);
}

// On an error status reserve allocates and builds nothing.
TEST_F(tSingularCreator, AnErrorStatusCreatesNothing) {
    gConstructed = gDestroyed = 0;
    nQXLOWT100::tSingularCreator<tCountedPrimitive> creator;
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    const std::int64_t live = qxbench::liveAllocations();
    creator.reserveResource(failed);
    EXPECT_EQ(creator.getPrimitive(), nullptr);
    EXPECT_EQ(gConstructed, 0);
    EXPECT_EQ(qxbench::liveAllocations(), live);
    EXPECT_EQ(failed.getCode(), -7);
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// A class named as the only factory of its kind but of another class, whose delete function keeps
// the code it was handed.
class iRecordedFactory : public virtual nQXVUX100::tObject {
    QX_CLASS_IDENTITY(iRecordedFactory, nQXVUX100::tObject)
public:
    static constexpr const char* kFactoryClassNames[] = {"nQXTEST100::tRecordedImpostor"};
    virtual tCountedPrimitive* createPrimitive(tStatus2& status) = 0;
    virtual void destroyPrimitive(tCountedPrimitive*& primitive) = 0;
};

class tRecordedImpostor final : public virtual nQXVUX100::tObject {
    QX_BROKER_CLASS(tRecordedImpostor, nQXVUX100::tObject)
public:
    tRecordedImpostor() { ++gConstructed; }
    ~tRecordedImpostor() override { ++gDestroyed; }
};

std::int32_t gCodeHandedToDelete = -1;

std::int32_t recordingDelete(nQXVUX100::tObject* object, std::int32_t& code) {
    gCodeHandedToDelete = code;
    return nQXVUX100::deleteBrokerObject(object, code);
}

// The instance of the wrong class is deleted over a clean code of its own, whatever the creation
// reported: -89000 stays the report and the instance is gone.
TEST_F(tSingularVUXEnabledCreator, TheWrongClassIsDeletedOverACleanCode) {
    nQXVUX100::registerBrokerClass(tRecordedImpostor::___registration, "nQXTEST100::tRecordedImpostor",
                                   &nQXVUX100::newBrokerObject<tRecordedImpostor>, &recordingDelete,
                                   &tRecordedImpostor::___classID);
    nQXLOWT100::tSingularVUXEnabledCreator<tCountedPrimitive, iRecordedFactory> creator;
    tStatus2 status;
    creator.setFactoryClassName("nQXTEST100::tRecordedImpostor", status);
    creator.reserveResource(status);
    EXPECT_EQ(reportOf(status), (tReport{-89000, "", 0}));
    EXPECT_EQ(gCodeHandedToDelete, 0);
    EXPECT_EQ(gConstructed, 1);
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(creator.getFactory(), nullptr);
}

}  // namespace
}  // namespace qxtest
