// The two trace scopes, over the abstraction layer's trace and over the status library's trace
// object: the same opening and closing lines, one nesting level between them.
#include "support/tBenchTest.h"
#include "tCaptureTraceDestination.h"

#include "qxadub/protons/trace/tTraceScope.h"
#include "qxquarl/status/tStatus2.h"
#include "qxquarl/trace/tTraceScope.h"

#include <qx/bench/trace.h>
#include <qx/hlog/tTrace.h>

#include <optional>

namespace {

using nQXVEXOR100::nQXADUB000::tTrace;

class tTraceScopeTest : public qxtest::tBenchTest {
protected:
    void SetUp() override {
        tBenchTest::SetUp();
        // The library's trace is one shared instance, so nesting depth or lines left by an earlier
        // test would otherwise show up here.
        qxbench::resetLibraryTrace();
        trace_.setPrefixWidth(0);  // the abstraction layer's lines hold only indentation and text
    }
    void TearDown() override {
        qxbench::resetLibraryTrace();
        tBenchTest::TearDown();
    }

    // Declared before the trace, which holds a pointer to it, so that it is destroyed after it.
    qxtest::tCaptureTraceDestination destination_;
    tTrace trace_{&destination_};
};

// Only its address is written; nothing may dereference it.
const void* const kObject = reinterpret_cast<const void*>(std::uintptr_t{0xABC0});

// One row drives both libraries' tests, so a difference between the two layers' texts fails one of
// them. Parts left null or without a status are omitted; without a text the closing line still
// ends in a space.
struct tCase {
    const char* text;
    const void* object;
    bool withStatus;
    const char* opening;
    const char* closing;
};
// The status holds -5 when the scope opens and -7 when it closes: the closing line reads it again.
const tCase kCases[] = {
    {nullptr, nullptr, false, "{", "} "},
    {"work", nullptr, false, "work; {", "} work"},
    {nullptr, kObject, false, "this=ABC0; {", "} "},
    {nullptr, nullptr, true, "tStatus code=-5 {", "} tStatus code=-7; "},
    {"work", kObject, true, "work; this=ABC0; tStatus code=-5 {", "} tStatus code=-7; work"},
};

TEST_F(tTraceScopeTest, AbstractionLayerScopeLines) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.opening);
        // Declared outside the block because the scope holds a reference to it and reads it once
        // more at its closing line.
        int code = -5;
        {
            nQXVEXOR100::nQXADUB000::tTraceScope scope(&trace_, "qxvexork", 3, "f", 0, c.text, c.object,
                                                       c.withStatus ? nQXQuarl000::tStatusConstRef(code)
                                                                    : nQXQuarl000::tStatusConstRef());
            EXPECT_EQ(trace_.getNestingDepth(), 1);
            // Changed while the scope is open; a scope that had copied the code would close with
            // -5 again.
            code = -7;
        }
        EXPECT_EQ(trace_.getNestingDepth(), 0);
        EXPECT_EQ(destination_.takeText(), std::string(c.opening) + "\n" + c.closing + "\n");
    }
}

TEST_F(tTraceScopeTest, StatusLibraryScopeLines) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.opening);
        nQXHLOG100::tStatus2 status;
        status.setCode(-5, "qxvexork", "f", 1);
        {
            nQXQuarl000::tTraceScope scope("qxvexork", 3, "f", "debug", c.text, c.object,
                                           c.withStatus ? nQXQuarl000::tStatusConstRef(status)
                                                        : nQXQuarl000::tStatusConstRef());
            EXPECT_EQ(nQXHLOG100::tTrace::getInstance().getNestingDepth(), 1);
            status.clear();
            status.setCode(-7, "qxvexork", "f", 2);
        }
        EXPECT_EQ(nQXHLOG100::tTrace::getInstance().getNestingDepth(), 0);
        // Taken after the block, since the closing line is written by the scope's destructor.
        const auto lines = qxbench::takeLibraryTraceLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, c.opening);
        EXPECT_EQ(lines[1].text, c.closing);
        for (const auto& line : lines) {
            EXPECT_EQ(line.level, "debug");
            EXPECT_EQ(line.component, "qxvexork");
            EXPECT_EQ(line.file, "f");
            // The closing line carries the same place as the opening one: the line given to the
            // scope, not that of the last setCode.
            EXPECT_EQ(line.line, 3u);
        }
    }
}

TEST_F(tTraceScopeTest, NestedScopesIndentTheirLines) {
    {
        // The two layers count their depth separately, so their scopes can interleave. Destruction
        // runs in reverse order, inner before outer within each layer, which gives the closing
        // lines their order; at depth 1 the inner pair gets two spaces.
        nQXVEXOR100::nQXADUB000::tTraceScope outer(&trace_, "c", 1, "f", 0, "outer", nullptr, {});
        nQXVEXOR100::nQXADUB000::tTraceScope inner(&trace_, "c", 2, "f", 0, "inner", nullptr, {});
        nQXQuarl000::tTraceScope libraryOuter("c", 1, "f", "debug", "outer", nullptr, {});
        nQXQuarl000::tTraceScope libraryInner("c", 2, "f", "debug", "inner", nullptr, {});
    }
    EXPECT_EQ(destination_.takeText(), "outer; {\n  inner; {\n  } inner\n} outer\n");
    std::string library;
    for (const auto& line : qxbench::takeLibraryTraceLines()) library += line.text + "\n";
    EXPECT_EQ(library, "outer; {\n  inner; {\n  } inner\n} outer\n");

    // A closing line at depth 0 leaves the depth at 0.
    nQXHLOG100::tTrace::getInstance().startLine("debug", "c", "f", 1, nQXHLOG100::kTraceLineClose).endl();
    EXPECT_EQ(nQXHLOG100::tTrace::getInstance().getNestingDepth(), 0);
}

TEST_F(tTraceScopeTest, ScopeWithoutTraceWritesNothing) {
    { nQXVEXOR100::nQXADUB000::tTraceScope scope(nullptr, "c", 1, "f", 0, "x", nullptr, {}); }
    EXPECT_TRUE(destination_.take().empty());
}

}  // namespace
