/*
 * Exercises the class broker: classes are registered under a name, objects are created by that
 * name, and each object is destroyed through the class that made it. The tBroker tests load the
 * module first, so its start-up registers the test classes, and they check objects, casts and
 * failures through status codes and the square's static counters. The tClassTable tests leave that
 * step out and build registrations as local objects, whose lifetime decides how long a name is
 * known.
 */
#include "testClasses.h"
#include "tRuntimeTest.h"

#include "broker/objectHelpers.h"

#include <qx/vux/tGUID.h>

#include <cstring>

namespace {

using namespace nQXTEST100;

// The module loaded with the test classes registered, as a later subsystem's classes would be.
class tBroker : public qxtest::tRuntimeTest {
protected:
    // The initialisers must be in place before yqMain(0), which runs them. The counters are
    // cleared last, so each test counts from zero. If loading fails, the fatal assertion keeps the
    // test body from running.
    void SetUp() override {
        tRuntimeTest::SetUp();
        useInitialisers({std::begin(kTestClassRegistrations), std::end(kTestClassRegistrations)});
        ASSERT_EQ(yqMain(0), 0);
        tSquare::resetCounts();
    }
};

TEST_F(tBroker, CreatedObjectKnowsItsClassAndIsDestroyedThroughIt) {
    std::int32_t code = 0;
    tSquare* square = nQXVUX100::createObject<tSquare>(kSquareName, code);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(square->corners(), 4);
    EXPECT_EQ(square->getClass(code), tSquare::___getClassImplementation());
    nQXVUX100::destroyObject(square->___VUXGetTObject(), code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(tSquare::destroyed, 1);
}

TEST_F(tBroker, DestroyThroughAnInterfacePointer) {
    std::int32_t code = 0;
    // The same class name is used as for a tSquare, but the caller gets the interface it asked for
    // and never sees the concrete type.
    iLabelled* labelled = nQXVUX100::createObject<iLabelled>(kSquareName, code);
    ASSERT_NE(labelled, nullptr);
    EXPECT_STREQ(labelled->label(), "square");
    nQXVUX100::destroyObject<iLabelled>(labelled, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(tSquare::destroyed, 1);
    // Null objects are ignored and leave the code alone.
    code = +50202;
    // The warning in code would show either mistake, a reset to 0 or a new error. The cast picks
    // the tObject overload, and the next call names its type because nullptr gives the compiler
    // nothing to deduce from.
    nQXVUX100::destroyObject(static_cast<nQXVUX100::tObject*>(nullptr), code);
    nQXVUX100::destroyObject<iLabelled>(nullptr, code);
    EXPECT_EQ(code, +50202);
}

TEST_F(tBroker, FailedCreationLeavesNothingBehind) {
    struct tCase {
        const char* what;
        std::function<void*(std::int32_t&)> create;
        std::int32_t codeIn;
        std::int32_t codeOut;
        int constructed;  // the instance made and deleted again
    };
    // The two -89000 rows fail late: the square is built, turns out not to be of the requested
    // type and is deleted again, so both counters reach 1. The other rows stop before any square
    // is constructed. An earlier error also passes through unchanged.
    const tCase cases[] = {
        {"unknown name", [](std::int32_t& c) { return nQXVUX100::createObject<tSquare>("nQXTEST100::tHexagon", c); },
         0, nQXVUX100::kClassNotRegistered, 0},
        {"instance of an unrelated class",
         [](std::int32_t& c) { return nQXVUX100::createObject<iUnrelated>(kSquareName, c); }, 0, -89000, 1},
        {"instance of another broker class",
         [](std::int32_t& c) { return nQXVUX100::createObject<tCircle>(kSquareName, c); }, 0, -89000, 1},
        {"abstract class",
         [](std::int32_t& c) { return nQXVUX100::createObject<tAbstractShape>(kAbstractShapeName, c); }, 0, -88306,
         0},
        {"earlier error", [](std::int32_t& c) { return nQXVUX100::createObject<tSquare>(kSquareName, c); }, -50150,
         -50150, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counters are static and would otherwise carry over from the previous row.
        tSquare::resetCounts();
        std::int32_t code = c.codeIn;
        EXPECT_EQ(c.create(code), nullptr);
        EXPECT_EQ(code, c.codeOut);
        EXPECT_EQ(tSquare::constructed, c.constructed);
        // Compared with the same expected number as the constructions, so a square left behind by
        // a failed cast shows up here.
        EXPECT_EQ(tSquare::destroyed, c.constructed);
    }
}

TEST_F(tBroker, FactoryOutOfMemoryCreatesNothing) {
    std::int32_t code = 0;
    // The first allocation after this call fails, which is the one for the object itself, so its
    // constructor must not run.
    qxbench::failNthAllocation(1);
    EXPECT_EQ(nQXVUX100::createObject<tSquare>(kSquareName, code), nullptr);
    EXPECT_EQ(code, -50352);
    EXPECT_EQ(tSquare::constructed, 0);
}

TEST_F(tBroker, AbstractClassRefusesDeletionByName) {
    std::int32_t code = 0;
    const nQXVUX100::tClass abstract(kAbstractShapeName, code);
    // The square lives on the stack, so a deletion that went through would free memory that never
    // came from the heap. The count is read while the square is still alive and must be 0.
    tSquare square;
    abstract.deleteInstance(&square, code);
    EXPECT_EQ(code, -88306);
    EXPECT_EQ(tSquare::destroyed, 0);
}

TEST_F(tBroker, DirectlyBuiltObjectAnswersItsOwnRegistration) {
    tSquare square;
    std::int32_t code = -50150;
    EXPECT_EQ(square.getClass(code), nullptr);  // an error in the status: the slot stays empty
    // The failed lookup must not be remembered: with the error cleared, the same object finds its
    // class on the second call.
    code = 0;
    const nQXVUX100::tClass* own = square.getClass(code);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own, tSquare::___getClassImplementation());
    EXPECT_STREQ(own->getName(), kSquareName);
    // A class ID is the address of a static member, so classes are told apart by address and not
    // by the value stored there.
    EXPECT_EQ(own->getClassID(), &tSquare::___classID);
    EXPECT_EQ(code, 0);
}

TEST_F(tBroker, NamesResolveOnlyUntilTheExitListRan) {
    std::int32_t code = 0;
    EXPECT_STREQ(nQXVUX100::tClass(kCircleName, code).getName(), kCircleName);
    EXPECT_EQ(code, 0);
    // Unloading takes the registrations away. From here a lookup by name sets an error, and the
    // tClass it leaves behind must still be usable enough to return null.
    ASSERT_EQ(yqMain(1), 0);
    const nQXVUX100::tClass gone(kCircleName, code);
    EXPECT_EQ(code, nQXVUX100::kClassNotRegistered);
    EXPECT_EQ(gone.newInstance(code), nullptr);
    EXPECT_EQ(tCircle::___getClassImplementation(), nullptr);
}

// The broker's own table, below the module's registration helper.
using tClassTable = qxtest::tRuntimeTest;

nQXVUX100::tObject* noInstance(std::int32_t&) { return nullptr; }
std::int32_t noDelete(nQXVUX100::tObject*, std::int32_t& status) { return status; }

TEST_F(tClassTable, RegistrationOutcomesAreReportedAndLeaveTheTableConsistent) {
    // Only the addresses of these two serve as class IDs; their contents are not read.
    static void* firstID;
    static void* secondID;
    {
        nQXVUX100::tClassImplementation first("nQXTEST100::tFirst", &noInstance, &noDelete, &firstID);
        EXPECT_EQ(first.getRegistrationStatus(), 0);
        // The ID differs from the first one, so it is the name alone that makes this a duplicate.
        nQXVUX100::tClassImplementation again("nQXTEST100::tFirst", &noInstance, &noDelete, &secondID);
        EXPECT_EQ(again.getRegistrationStatus(), nQXVUX100::kClassNameTaken);
        qxbench::failNthAllocation(1);
        nQXVUX100::tClassImplementation starved("nQXTEST100::tSecond", &noInstance, &noDelete, &secondID);
        // Without this, fault injection would stay active for the registrations that follow.
        qxbench::clearAllocationFaults();
        EXPECT_EQ(starved.getRegistrationStatus(), -50352);
        nQXVUX100::tClassImplementation unnamed("", &noInstance, &noDelete, &secondID);
        EXPECT_EQ(unnamed.getRegistrationStatus(), -50150);
        // The same ID was passed to the three refused registrations above. That this one succeeds
        // shows they left no claim on it.
        nQXVUX100::tClassImplementation third("nQXTEST100::tThird", &noInstance, &noDelete, &secondID);
        EXPECT_EQ(qxbench::registeredClassNames(),
                  (std::vector<std::string>{"nQXTEST100::tFirst", "nQXTEST100::tThird"}));
        std::int32_t code = 0;
        // The refused duplicate carried secondID, so getting firstID back proves the original
        // entry was not replaced.
        EXPECT_EQ(nQXVUX100::tClass("nQXTEST100::tFirst", code).getClassID(), &firstID);
    }
    // The destructors ran at the closing brace in reverse order, so the refused duplicate went
    // before the real tFirst. Afterwards the table must be empty.
    EXPECT_TRUE(qxbench::registeredClassNames().empty());
}

TEST_F(tClassTable, InstanceRemembersTheClassThatCreatedIt) {
    // A second registration of the square's factory: its instances belong to it, not to the
    // square's own registration.
    nQXVUX100::tClassImplementation alias("nQXTEST100::tSquareAlias", &nQXVUX100::newBrokerObject<tSquare>,
                                          &nQXVUX100::deleteBrokerObject, &tSquare::___classID);
    std::int32_t code = 0;
    tSquare* square = nQXVUX100::createObject<tSquare>("nQXTEST100::tSquareAlias", code);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->getClass(code), &alias);
    // The square has to go while alias is still in scope, since it is deleted through the class
    // that created it.
    nQXVUX100::destroyObject(square->___VUXGetTObject(), code);
    EXPECT_EQ(code, 0);
}

TEST_F(tClassTable, GuidComparesItsSixteenBytesWhichFollowAOneWordHeader) {
    const std::uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::uint8_t other[16];
    std::memcpy(other, bytes, sizeof other);
    // Only the last byte changes, from 16 to 0, so a comparison that stopped early would call the
    // two equal.
    other[15] = 0;
    const nQXVUX100::tGUID a(bytes), b(bytes), c(other), zero;
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, zero);
    // With 8-byte pointers this is 8 + 16 = 24 bytes. The GUID bytes start right after the header,
    // and getBytes points into the object rather than at a copy.
    static_assert(sizeof(nQXVUX100::tGUID) == sizeof(void*) + 16);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const std::uint8_t*>(&a) + sizeof(void*), bytes, 16), 0);
    EXPECT_EQ(a.getBytes(), reinterpret_cast<const std::uint8_t*>(&a) + sizeof(void*));
}

}  // namespace
