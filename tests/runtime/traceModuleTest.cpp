// The module-wide console destination and trace: built first at load, torn down last, and gone
// without a trace when their exit-list node cannot be allocated.
#include "tRuntimeTest.h"

#include "qxadub/protons/trace/tConsoleTraceDestination.h"
#include "qxadub/protons/trace/tTrace.h"

#include <qx/bench/kernelLayer.h>

#include <cstring>

namespace {

using nQXVEXOR100::nQXADUB000::getConsoleTraceDestination;
using nQXVEXOR100::nQXADUB000::getModuleTrace;
using nQXVEXOR100::nQXADUB000::tConsoleTraceDestination;
using nQXVEXOR100::nQXADUB000::tTrace;

using tModuleTrace = qxtest::tRuntimeTest;

TEST_F(tModuleTrace, LoadBuildsTheTraceOverTheConsoleAndUnloadRemovesBoth) {
    EXPECT_EQ(getModuleTrace(), nullptr);
    ASSERT_EQ(yqMain(0), 0);
    tTrace* trace = getModuleTrace();
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->getDestination(), getConsoleTraceDestination());
    trace->startLine("qxvexork", 0, 12, "a/b/tFoo", 0, tTrace::kPlainLine).write("hello").endl();
    EXPECT_EQ(qxbench::takeDebuggerLines(),
              std::vector<std::string>{"[qxvexork-12-tFoo--------------------------------] hello\n"});
    ASSERT_EQ(yqMain(1), 0);
    EXPECT_EQ(getModuleTrace(), nullptr);
    EXPECT_EQ(getConsoleTraceDestination(), nullptr);
}

// What another initialiser finds of the trace when it is built and when it is torn down.
bool gTraceAtBuild = false;
bool gTraceAtTeardown = false;
void noteTraceAtTeardown(void*) {
    gTraceAtTeardown = getModuleTrace() != nullptr && getConsoleTraceDestination() != nullptr;
}
void noteTraceAtBuild() {
    gTraceAtBuild = getModuleTrace() != nullptr;
    registerExitHandler(&noteTraceAtTeardown, nullptr, moduleExitList());
}

TEST_F(tModuleTrace, TraceIsBuiltBeforeAndTornDownAfterEveryOtherObject) {
    useInitialisers({&noteTraceAtBuild});
    ASSERT_EQ(yqMain(0), 0);
    ASSERT_EQ(yqMain(1), 0);
    EXPECT_TRUE(gTraceAtBuild);
    EXPECT_TRUE(gTraceAtTeardown);
}

TEST_F(tModuleTrace, FailedExitNodeFailsTheLoadAndLeavesNoObject) {
    for (std::uint64_t failAt : {1u, 2u}) {  // the console's node, then the trace's
        SCOPED_TRACE(failAt);
        qxbench::failNthAllocation(failAt);
        EXPECT_EQ(yqMain(0), -50352);
        qxbench::clearAllocationFaults();
        EXPECT_EQ(moduleLoadCount(), 0);
        EXPECT_EQ(exitListDepth(), 0u);
        EXPECT_EQ(getModuleTrace(), nullptr);
        EXPECT_EQ(getConsoleTraceDestination(), nullptr);
        EXPECT_EQ(qxbench::liveAllocations(), liveAtStart_);
    }
}

TEST_F(tModuleTrace, ConsoleDestinationPrintsThroughTheDebugPrint) {
    tConsoleTraceDestination console;
    EXPECT_STREQ(console.name(), "qxsdbg_printf");
    EXPECT_TRUE(console.activate());
    console.writeLine("a line\n", true);
    console.write("abcdef", 3);
    console.write("%d", 2);  // the text is never a format
    EXPECT_EQ(qxbench::takeDebuggerLines(), (std::vector<std::string>{"a line\n", "abc", "%d"}));

    struct tCase {
        std::uint64_t size;
        const char* expected;
    };
    for (const tCase c : {tCase{64, " --destination adub"}, tCase{8, " --dest"}, tCase{1, ""}}) {
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        std::uint64_t length = 0;
        console.describe(buffer, c.size, length);
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(length, 20u);  // the whole description and its terminator
    }
}

}  // namespace
