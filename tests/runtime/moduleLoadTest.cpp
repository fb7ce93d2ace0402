#include "testClasses.h"
#include "tRuntimeTest.h"

#include <string>

namespace {

using tModuleLoad = qxtest::tRuntimeTest;

// What the counting initialiser and its teardown have done.
int gInitialiserRuns = 0;
int gTeardownRuns = 0;
std::string gTrace;

void countTeardown(void*) { ++gTeardownRuns; }
void countingInitialiser() {
    ++gInitialiserRuns;
    if (registerExitHandler(&countTeardown, nullptr, moduleExitList()) != 0) reportInitialiserFailure(-50352);
}
void failingInitialiser() { reportInitialiserFailure(-50150); }

void resetCounts() {
    gInitialiserRuns = gTeardownRuns = 0;
    gTrace.clear();
}

TEST_F(tModuleLoad, EventsCountLoadsAndBuildAndTearDownOnlyAtTheEdges) {
    resetCounts();
    const std::size_t own = ownTeardowns();
    useInitialisers({&countingInitialiser});
    struct tStep {
        std::int32_t event;
        int initialiserRuns, teardownRuns;
        std::int32_t loadCount;
        std::size_t depth;  // besides the module's own teardowns while loaded
    };
    const tStep steps[] = {
        {0, 1, 0, 1, 1},                    // first load builds
        {2, 1, 0, 1, 1},                    // unknown events change nothing
        {0, 1, 0, 2, 1},                    // a second load only counts
        {-1, 1, 0, 2, 1}, {1, 1, 0, 1, 1},  // a load is left: nothing torn down
        {1, 1, 1, 0, 0},                    // the last unload tears down, once
        {1, 1, 1, 0, 0},                    // an unload without a load changes nothing
        {0, 2, 1, 1, 1},                    // so the next load builds again
        {1, 2, 2, 0, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "event " << step.event << " to load count " << step.loadCount);
        EXPECT_EQ(yqMain(step.event), 0);
        EXPECT_EQ(gInitialiserRuns, step.initialiserRuns);
        EXPECT_EQ(gTeardownRuns, step.teardownRuns);
        EXPECT_EQ(moduleLoadCount(), step.loadCount);
        EXPECT_EQ(exitListDepth(), step.depth + (step.loadCount > 0 ? own : 0));
    }
}

TEST_F(tModuleLoad, UnloadWithAnEmptyExitListOnlyCounts) {
    ASSERT_EQ(yqMain(0), 0);
    runExitList(moduleExitList());  // the module's own objects torn down by hand: the list is empty
    EXPECT_EQ(exitListDepth(), 0u);
    EXPECT_EQ(yqMain(1), 0);
    EXPECT_EQ(moduleLoadCount(), 0);
}

// Initialisers that log their letter when built and in capitals when torn down.
template <char kLetter> void tracingTeardown(void*) { gTrace += static_cast<char>(kLetter - 'a' + 'A'); }
template <char kLetter> void tracingInitialiser() {
    gTrace += kLetter;
    registerExitHandler(&tracingTeardown<kLetter>, nullptr, moduleExitList());
}

TEST_F(tModuleLoad, InitialisersRunLastToFirstAndAreTornDownInReverse) {
    resetCounts();
    useInitialisers({&tracingInitialiser<'a'>, &tracingInitialiser<'b'>, &tracingInitialiser<'c'>});
    ASSERT_EQ(yqMain(0), 0);
    EXPECT_EQ(gTrace, "cba");
    ASSERT_EQ(yqMain(1), 0);
    EXPECT_EQ(gTrace, "cbaABC");
}

// Teardowns that log their argument; the one for 'C' registers 'D' while the list runs.
void logArgument(void* argument) { gTrace += static_cast<char>(reinterpret_cast<std::uintptr_t>(argument)); }
void logAndRegisterD(void* argument) {
    logArgument(argument);
    registerExitHandler(&logArgument, reinterpret_cast<void*>(std::uintptr_t{'D'}), moduleExitList());
}

TEST_F(tModuleLoad, ExitListRunsNewestFirstIncludingHandlersAddedDuringTheRun) {
    resetCounts();
    const std::size_t own = ownTeardowns();
    ASSERT_EQ(yqMain(0), 0);
    for (char c : {'A', 'B'})
        ASSERT_EQ(registerExitHandler(&logArgument, reinterpret_cast<void*>(std::uintptr_t(c)), moduleExitList()), 0);
    ASSERT_EQ(registerExitHandler(&logAndRegisterD, reinterpret_cast<void*>(std::uintptr_t{'C'}), moduleExitList()),
              0);
    EXPECT_EQ(exitListDepth(), own + 3);
    ASSERT_EQ(yqMain(1), 0);
    EXPECT_EQ(gTrace, "CDBA");
    EXPECT_EQ(exitListDepth(), 0u);
}

TEST_F(tModuleLoad, ExitHandlerWhoseNodeCannotBeAllocatedLeavesTheListAsItWas) {
    tExitNode* head = nullptr;
    ASSERT_EQ(registerExitHandler(&countTeardown, nullptr, head), 0);
    tExitNode* const before = head;
    qxbench::failNthAllocation(1);
    EXPECT_EQ(registerExitHandler(&countTeardown, nullptr, head), -1);
    EXPECT_EQ(head, before);
    qxbench::clearAllocationFaults();
    resetCounts();
    runExitList(head);
    EXPECT_EQ(gTeardownRuns, 1);
    EXPECT_EQ(head, nullptr);
}

// The init entry returns what the kernel expects for each registration status.
TEST_F(tModuleLoad, InitEntryTranslatesTheRegistrationStatus) {
    struct tCase {
        std::int32_t registration;
        int expected;
        bool loaded;
    };
    const tCase cases[] = {{-50352, -12, false}, {-50150, -19, false}, {+50202, 0, true}, {0, 0, true}};
    int first = 0, second = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "registration status " << c.registration);
        qxbench::forceNextRegistrationStatus(c.registration);
        EXPECT_EQ(nQXDUB100_cwepcbInitModule(&first, &second), c.expected);
        const auto events = qxbench::takeModuleEventLog();
        ASSERT_EQ(events.size(), 1u);  // the load event is logged before registration, either way
        EXPECT_EQ(events[0].event, 0);
        EXPECT_EQ(events[0].componentName, "yqMain");
        EXPECT_EQ(events[0].fileName, "qxvexork.ko");
        EXPECT_EQ(events[0].callback, &yqMain);
        const auto modules = qxbench::registeredModules();
        EXPECT_EQ(moduleLoadCount(), c.loaded ? 1 : 0);
        if (!c.loaded) {
            EXPECT_TRUE(modules.empty());
            continue;
        }
        ASSERT_EQ(modules.size(), 1u);
        EXPECT_EQ(modules[0]->firstArgument, &first);
        EXPECT_EQ(modules[0]->secondArgument, &second);
        EXPECT_EQ(modules[0]->eventCallback, &yqMain);
        nQXDUB100_cwepcbCleanupModule();
        const auto unload = qxbench::takeModuleEventLog();
        ASSERT_EQ(unload.size(), 1u);
        EXPECT_EQ(unload[0].event, 1);
        EXPECT_EQ(unload[0].buildText, events[0].buildText);
        EXPECT_TRUE(qxbench::registeredModules().empty());
        EXPECT_EQ(moduleLoadCount(), 0);
    }
}

TEST_F(tModuleLoad, FailedInitialiserFailsTheLoadAndUndoesIt) {
    resetCounts();
    const std::size_t own = ownTeardowns();
    useInitialisers({&failingInitialiser, &countingInitialiser});
    EXPECT_EQ(yqMain(0), -50150);
    EXPECT_EQ(gInitialiserRuns, 1);
    EXPECT_EQ(gTeardownRuns, 1);  // the exit list ran inside event 0
    EXPECT_EQ(moduleLoadCount(), 0);

    // Through the platform: the failed load is not kept, and the kernel hears "no device".
    EXPECT_EQ(nQXDUB100_cwepcbInitModule(nullptr, nullptr), -19);
    EXPECT_TRUE(qxbench::registeredModules().empty());
    EXPECT_EQ(gTeardownRuns, 2);

    // The failure does not stick to the next load.
    useInitialisers({&countingInitialiser});
    EXPECT_EQ(nQXDUB100_cwepcbInitModule(nullptr, nullptr), 0);
    EXPECT_EQ(exitListDepth(), own + 1);
    nQXDUB100_cwepcbCleanupModule();
    EXPECT_EQ(gTeardownRuns, 3);
}

// Fails the 1st, 2nd, ... allocation of a load that registers the test classes, until a load
// succeeds: every failed load reports out of memory and leaves nothing behind.
TEST_F(tModuleLoad, AllocationFailureSweepOverLoadAndUnload) {
    const std::size_t own = ownTeardowns();
    useInitialisers({std::begin(nQXTEST100::kTestClassRegistrations), std::end(nQXTEST100::kTestClassRegistrations)});
    std::uint64_t failAt = 1;
    for (;; ++failAt) {
        SCOPED_TRACE(testing::Message() << "allocation " << failAt << " fails");
        qxbench::failNthAllocation(failAt);
        const int result = nQXDUB100_cwepcbInitModule(nullptr, nullptr);
        const bool faultHit = qxbench::allocationAttempts() >= failAt;
        qxbench::clearAllocationFaults();
        if (!faultHit) {
            ASSERT_EQ(result, 0);
            break;
        }
        // A module-wide object may keep its failure and report it when used (the driver-parameter
        // cache does): then the load succeeds. Either way nothing is left after the unload.
        if (result == 0) {
            nQXDUB100_cwepcbCleanupModule();
        } else {
            ASSERT_EQ(result, -12);
        }
        EXPECT_TRUE(qxbench::registeredModules().empty());
        EXPECT_TRUE(qxbench::registeredClassNames().empty());
        EXPECT_EQ(exitListDepth(), 0u);
        EXPECT_EQ(moduleLoadCount(), 0);
        EXPECT_EQ(qxbench::liveAllocations(), liveAtStart_);
        // A guard against a load that never stops allocating: a few allocations per teardown of the
        // module's own and per test class, so that it grows with the module's initialiser list.
        ASSERT_LT(failAt, 64 + 4 * (own + nQXTEST100::kTestClassCount));
    }
    // The registry node, an exit-list node per teardown of the module's own, and per class its
    // table entry and its exit-list node.
    EXPECT_GE(failAt - 1, 1 + own + 2 * nQXTEST100::kTestClassCount);
    const std::vector<std::string> expected = {nQXTEST100::kAbstractShapeName, nQXTEST100::kCircleName,
                                               nQXTEST100::kSquareName};
    // The module's own classes register before the test classes (their lines come later in the list).
    const std::vector<std::string> names = qxbench::registeredClassNames();
    ASSERT_GE(names.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()), expected);
    EXPECT_EQ(exitListDepth(), own + nQXTEST100::kTestClassCount);
    nQXDUB100_cwepcbCleanupModule();
    EXPECT_TRUE(qxbench::registeredClassNames().empty());
    EXPECT_EQ(qxbench::liveAllocations(), liveAtStart_);
}

}  // namespace
