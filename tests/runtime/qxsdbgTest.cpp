// The debug print: prefix, level threshold, line records, bounded text helpers, halt, and the
// assertion report and debug break on the module-wide trace.
#include "tCaptureTraceDestination.h"
#include "tRuntimeTest.h"

#include "qxadub/protons/trace/assertions.h"
#include "qxadub/protons/trace/tTrace.h"
#include "qxsdbg/qxsdbg.h"
#include "qxsdbg/qxsdbg_VarLine.h"
#include "qxsdbg/qxsdbg_VarLineToBuffer.h"

#include <qx/bench/kernelLayer.h>
#include <qx/bench/testbench.h>

#include <cstring>

namespace {

using tQxsdbg = qxtest::tBenchTest;
using Lines = std::vector<std::string>;

const std::string kFortyCharacters = "module/qxkdx3/interruptDispatchers/tAI.x";  // 40 characters

// With room enough the prefix is 51 characters long: 12 up to the first bar, 32 for the file and 7
// for the line number with its bar, bracket and space.
TEST_F(tQxsdbg, Prefix) {
    ASSERT_EQ(kFortyCharacters.size(), 40u);
    struct tCase {
        std::string file;
        std::uint32_t line;
        std::string expected;
    };
    // The 40-character file loses its first 8 characters, the 5 characters of a/b.c get 27 spaces
    // in front, and a name of exactly 32 passes unchanged.
    const tCase cases[] = {
        {kFortyCharacters, 7, "[  qxvexork|" + kFortyCharacters.substr(8) + "|0007] "},
        {"a/b.c", 12, "[  qxvexork|" + std::string(27, ' ') + "a/b.c|0012] "},
        {std::string(32, 'f'), 0, "[  qxvexork|" + std::string(32, 'f') + "|0000] "},
        {"", 12345, "[  qxvexork|" + std::string(32, ' ') + "|2345] "},  // the last four digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        char buffer[kQxsdbgLineSize];
        // The result is the length without the terminator. The text goes to the buffer alone,
        // since the debugger lines taken at the end hold nothing from this call.
        EXPECT_EQ(qxsdbg_writePrefix(buffer, sizeof buffer, c.file.c_str(), c.line), c.expected.size());
        EXPECT_EQ(buffer, c.expected);
        qxsdbg_printfWithPrefix(nullptr, "x");  // a null record: empty file, line 0, no line end
    }
    // Six bytes hold five characters and the terminator, and the result counts what was written,
    // not the 51 characters of a whole prefix.
    char small[6];
    EXPECT_EQ(qxsdbg_writePrefix(small, sizeof small, "f", 1), 5u);
    EXPECT_STREQ(small, "[  qx");
    // The loop ran over four cases and printed through the null record once in each, hence four
    // equal lines.
    EXPECT_EQ(qxbench::takeDebuggerLines(), Lines(4, "[  qxvexork|" + std::string(32, ' ') + "|0000] x"));
}

TEST_F(tQxsdbg, LevelThreshold) {
    // The empty line end keeps the expected lines free of a trailing newline.
    const qxsdbg_VarLine record("f", 1, "");
    struct tCase {
        std::int32_t level;
        bool printed;
    };
    // Printing starts at 4096 itself, and 4095 is the last silent level. The level is compared as
    // a signed number: taken as unsigned, -1 would be the highest level and would print.
    for (const tCase c : {tCase{4095, false}, tCase{4096, true}, tCase{-1, false}, tCase{100000, true}}) {
        SCOPED_TRACE(c.level);
        qxsdbg_printfAtLevel(c.level, "%d", c.level);
        qxsdbg_printfWithPrefixAtLevel(c.level, &record, "%d", c.level);
        const std::string number = std::to_string(c.level);
        char prefix[kQxsdbgLineSize];
        qxsdbg_writePrefix(prefix, sizeof prefix, "f", 1);
        // A printed level leaves two lines, first the plain one and then the one with the prefix
        // of the record. Taking the lines empties them for the next case.
        EXPECT_EQ(qxbench::takeDebuggerLines(), c.printed ? (Lines{number, prefix + number}) : Lines{});
    }
}

TEST_F(tQxsdbg, PrintCutsAtTheLineAndKeepsTheLineEnd) {
    qxsdbg_printf("%d-%s", 7, "x");
    const std::string longText(300, 'a');
    qxsdbg_printf("%s", longText.c_str());
    const qxsdbg_VarLine record("dir/file", 17, "\n");
    // The cut falls on the text, not on the line end. The prefix takes 51 of the 255 characters
    // and the newline one, so 203 of the 300 letters remain.
    record.write("%s", longText.c_str());
    record.write("short %d", 1);
    char prefix[kQxsdbgLineSize];
    const std::size_t prefixLength = qxsdbg_writePrefix(prefix, sizeof prefix, "dir/file", 17);
    // Without a record nothing is added to the text, so the first two lines have no newline, and
    // the long one fills all 255 characters.
    EXPECT_EQ(qxbench::takeDebuggerLines(),
              (Lines{"7-x", std::string(255, 'a'), prefix + std::string(255 - prefixLength - 1, 'a') + "\n",
                     std::string(prefix) + "short 1\n"}));
}

TEST_F(tQxsdbg, LineToBufferFormatsIntoTheBufferOnly) {
    char buffer[8];
    const qxsdbg_VarLineToBuffer record("f", 1, "\n", buffer, sizeof buffer);
    // Eight bytes keep seven characters of "hello world" and the terminator. No prefix is put in
    // front, unlike a write through the plain record.
    record.write("hello %s", "world");
    EXPECT_STREQ(buffer, "hello w");
    EXPECT_TRUE(qxbench::takeDebuggerLines().empty());
}

TEST_F(tQxsdbg, BoundedAndPaddedCopies) {
    struct tCase {
        const char* what;
        std::size_t size;
        const char* source;
        std::size_t width;  // 0: the bounded copy
        const char* expected;
    };
    // Padding works on the wanted width first and the buffer cuts afterwards, from the right. For
    // the last case, width 5 keeps "cdefg" of "abcdefg", and 3 bytes then leave "cd"; likewise
    // "...ab" in 4 bytes leaves "...".
    const tCase cases[] = {
        {"copy fits", 8, "abc", 0, "abc"},
        {"copy cut", 3, "abcdef", 0, "ab"},
        {"copy of null", 4, nullptr, 0, ""},
        {"pad a short text", 16, "ab", 5, "...ab"},
        {"keep the last characters", 16, "abcdefg", 3, "efg"},
        {"exact width", 16, "abc", 3, "abc"},
        {"pad cut by the buffer", 4, "ab", 5, "..."},
        {"text cut by the buffer", 3, "abcdefg", 5, "cd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char buffer[32];
        // The fill makes a write past the given size visible. The buffer must stay larger than the
        // largest size in the table, 16, because the byte at that index is read below.
        std::memset(buffer, '#', sizeof buffer);
        const std::size_t length = c.width == 0 ? qxsdbg_copy(buffer, c.size, c.source)
                                                : qxsdbg_padCopy(buffer, c.size, c.source, c.width, '.');
        EXPECT_STREQ(buffer, c.expected);
        // The length is that of the text as cut, so a caller can go on writing at that offset.
        EXPECT_EQ(length, std::strlen(c.expected));
        EXPECT_EQ(buffer[c.size], '#');  // nothing written past the size
    }
    char untouched = '#';
    // With size 0 there is no room even for a terminator, so the single byte must stay as it was.
    EXPECT_EQ(qxsdbg_copy(&untouched, 0, "abc"), 0u);
    EXPECT_EQ(untouched, '#');
}

TEST_F(tQxsdbg, BoundedFormatters) {
    char buffer[6];
    EXPECT_EQ(qxsdbg_snprintf(buffer, sizeof buffer, "%d", 1234), 4);
    EXPECT_STREQ(buffer, "1234");
    // A cut gives -1, where the standard snprintf would give the 11 characters needed. The buffer
    // is still terminated, and size 0 counts as a cut too.
    EXPECT_EQ(qxsdbg_snprintf(buffer, sizeof buffer, "%s", "overflowing"), -1);
    EXPECT_STREQ(buffer, "overf");
    EXPECT_EQ(qxsdbg_snprintf(buffer, 0, "%d", 1), -1);
}

TEST_F(tQxsdbg, HaltIsRecordedWithItsSource) {
    const qxsdbg_VarLine record("dir/file", 17);
    // The halt returns to the test and leaves a failure entry, which takeFailures collects.
    qxsdbg_halt(&record, "stop");
    qxsdbg_halt(nullptr, nullptr);
    EXPECT_EQ(qxbench::takeFailures(),
              (Lines{"halt in qxvexork, dir/file line 17: stop", "halt in qxvexork, qxsdbg/qxsdbg line 341: halt"}));
}

TEST_F(tQxsdbg, DebugBreakHaltsForEveryLevelButWarning) {
    struct tCase {
        const char* level;
        bool halts;
    };
    for (const tCase c :
         {tCase{"default", true}, tCase{"warning", false}, tCase{"fatal", true}, tCase{nullptr, true}}) {
        SCOPED_TRACE(c.level != nullptr ? c.level : "null");
        nQXVEXOR100::nQXADUB000::debugBreak(c.level);
        // The break passes no source of its own, so the entry carries the same fallback source as
        // a halt with a null record. A null level halts like "default".
        EXPECT_EQ(qxbench::takeFailures(),
                  c.halts ? Lines{"halt in qxvexork, qxsdbg/qxsdbg line 341: ADUB debug break"} : Lines{});
    }
}

using tAssertion = qxtest::tRuntimeTest;

TEST_F(tAssertion, ReportGoesToTheModuleTraceWithLevelNumber105) {
    nQXVEXOR100::nQXADUB000::reportAssertion("default", "qxvexork", 0, 1, "f", "not loaded");  // nothing, no crash
    // The load has to come before getModuleTrace, whose result is dereferenced below; until then a
    // report has no trace to go to.
    ASSERT_EQ(yqMain(0), 0);
    qxtest::tCaptureTraceDestination destination;
    nQXVEXOR100::nQXADUB000::tTrace& trace = *nQXVEXOR100::nQXADUB000::getModuleTrace();
    trace.setDestination(&destination);
    trace.setShowLevelNumber(true);
    struct tCase {
        const char* level;
        const char* expected;
    };
    // The opening part has 21 characters and is filled with 28 dashes up to 49 before the bracket
    // closes it. The directory of "x/tFoo" is dropped, and the number 0x0200C000 does not appear
    // in the text.
    std::string prefix = "[qxvexork-33-tFoo-105";
    prefix += std::string(49 - prefix.size(), '-') + "] ";
    for (const tCase c :
         {tCase{"default", "ASSERTION FAILED: boom"}, tCase{"warning", "ASSERTION WARNING: boom"},
          tCase{"fatal", "ASSERTION FAILED (fatal): boom"}, tCase{nullptr, "ASSERTION FAILED: boom"}}) {
        SCOPED_TRACE(c.expected);
        nQXVEXOR100::nQXADUB000::reportAssertion(c.level, "qxvexork", 0x0200C000, 33, "x/tFoo", "boom");
        // The level changes the wording alone: the number stays 105 for all four, and a null level
        // reads like "default".
        EXPECT_EQ(destination.takeText(), prefix + c.expected + "\n");
    }
    EXPECT_TRUE(qxbench::takeFailures().empty());  // reporting alone never halts
}

}  // namespace
