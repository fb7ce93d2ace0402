/*
 * Checks the kernel layer's formatting, memory, string, debugger-print and halt calls by their
 * visible results. Two variadic helpers turn a test's arguments into the va_list that the
 * formatters take. The debugger and halt tests first cause output and then take it from the
 * bench's record.
 */
#include "tKernelTest.h"

#include <qx/wep/wepRuntime.h>

#include <cstring>

namespace {

using tRuntime = qxtest::tKernelTest;

std::int32_t format(char* buffer, std::size_t size, const char* text, ...) {
    va_list arguments;
    va_start(arguments, text);
    // The result is kept in a local because va_end must run before the function returns.
    const std::int32_t result = nQXWEP100_vsnPrintf(buffer, size, text, arguments);
    va_end(arguments);
    return result;
}

std::int32_t formatUnbounded(char* buffer, const char* text, ...) {
    va_list arguments;
    va_start(arguments, text);
    const std::int32_t result = nQXWEP100_vsprintf(buffer, text, arguments);
    va_end(arguments);
    return result;
}

TEST_F(tRuntime, BoundedFormatterReportsTextThatDoesNotFitAsMinusOne) {
    struct tCase {
        std::size_t size;
        std::int32_t result;
        const char* text;
    };
    // "42-ab" needs 5 characters and a terminator, so size 6 just fits. Size 5 keeps "42-a" with
    // its terminator and gives -1, and size 0 leaves even the first byte alone.
    const tCase cases[] = {
        {16, 5, "42-ab"}, {6, 5, "42-ab"}, {5, -1, "42-a"}, {1, -1, ""}, {0, -1, "untouched"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.size);
        char buffer[16];
        std::strcpy(buffer, "untouched");
        EXPECT_EQ(format(buffer, c.size, "%d-%s", 42, "ab"), c.result);
        EXPECT_STREQ(buffer, c.text);
    }
    char buffer[16];
    EXPECT_EQ(formatUnbounded(buffer, "%x:%s", 255u, "z"), 4);
    EXPECT_STREQ(buffer, "ff:z");
}

TEST_F(tRuntime, MemoryAndStringPrimitives) {
    char text[12] = "abcdefgh";
    // Source bytes 0-5 and target bytes 2-7 share 2-5, so a plain forward copy would read bytes it
    // had already overwritten.
    nQXWEP180_memMove(text + 2, text, 6);  // overlapping
    EXPECT_STREQ(text, "ababcdef");
    nQXWEP180_memCpy(text, "XY", 2);
    nQXWEP240_memSet(text + 6, '-', 2);
    EXPECT_STREQ(text, "XYabcd--");
    EXPECT_LT(nQXWEP250_strCmp("abc", "abd"), 0);
    EXPECT_EQ(nQXWEP250_strCmp("abc", "abc"), 0);
    // A null string is accepted and sorts before "b"; its length below is 0.
    EXPECT_GT(nQXWEP250_strCmp("b", nullptr), 0);
    EXPECT_EQ(nQXWEP250_strLen("qxvexork"), 8u);
    EXPECT_EQ(nQXWEP250_strLen(nullptr), 0u);
}

TEST_F(tRuntime, DebuggerLinesAreCapturedInOrder) {
    nQXWEP100_printToDebugger("[qxvexork] first\n");
    nQXWEP100_printToDebugger("second");
    // Taking the lines also empties the record, which the second take shows.
    EXPECT_EQ(qxbench::takeDebuggerLines(), (std::vector<std::string>{"[qxvexork] first\n", "second"}));
    EXPECT_TRUE(qxbench::takeDebuggerLines().empty());
}

TEST_F(tRuntime, HaltIsRecordedWithItsTextAndReturns) {
    nQXWEP250_halt("qxvexork", "qxsdbg/qxsdbg", 341, "ADUB debug break");
    const auto failures = qxbench::takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "halt in qxvexork, qxsdbg/qxsdbg line 341: ADUB debug break");
}

}  // namespace
