// The abstraction layer's trace stream: prefix, nesting, line buffer, writers, hex dump, putf,
// destination switch and the line mutex.
#include "support/tBenchTest.h"
#include "tCaptureTraceDestination.h"

#include "qxadub/protons/status/tStatus.h"
#include "qxadub/protons/trace/iTraceable.h"
#include "qxadub/protons/trace/tTrace.h"

#include <qx/bench/clock.h>
#include <qx/wep/wepSync.h>

#include <functional>
#include <sstream>
#include <thread>

namespace {

using nQXVEXOR100::nQXADUB000::tTrace;
using tLine = qxtest::tCaptureTraceDestination::tLine;

class tTraceTest : public qxtest::tBenchTest {
protected:
    qxtest::tCaptureTraceDestination destination_;
    tTrace trace_{&destination_};

    // The line a prefix starts, ended at once.
    std::string prefixLine(const char* component, std::uint32_t version, std::uint32_t line, const char* file,
                           std::uint32_t level) {
        trace_.startLine(component, version, line, file, level, tTrace::kPlainLine).endl();
        return destination_.takeText();
    }
};

// Fills up but never cuts: a text already at the width comes back unchanged.
std::string padded(std::string text, char pad, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), pad);
    return text;
}

std::string hexID() {
    std::ostringstream out;
    out << std::uppercase << std::hex << nQXWEP100_getThreadID();
    return out.str();
}

TEST_F(tTraceTest, PrefixFollowsTheSwitches) {
    struct tCase {
        const char* what;
        std::function<void(tTrace&)> setUp;
        std::string expected;
    };
    const tCase cases[] = {
        {"defaults", [](tTrace&) {}, padded("[qxvexork-12-tFoo", '-', 49) + "] "},
        {"full path", [](tTrace& t) { t.setShowFullPath(true); }, padded("[qxvexork-12-a/b/tFoo", '-', 49) + "] "},
        {"version", [](tTrace& t) { t.setShowVersion(true); }, padded("[qxvexork-1.2.3a5-12-tFoo", '-', 49) + "] "},
        {"level number", [](tTrace& t) { t.setShowLevelNumber(true); },
         padded("[qxvexork-12-tFoo-105", '-', 49) + "] "},
        {"tick count", [](tTrace& t) { t.setShowTickCount(true); }, padded("[qxvexork-12-tFoo-42", '-', 49) + "] "},
        {"thread then tick then level",
         [](tTrace& t) {
             t.setShowThreadID(true);
             t.setShowTickCount(true);
             t.setShowLevelNumber(true);
             t.setShowComponent(false);
         },
         padded("[12-tFoo-" + hexID() + "-42-105", '-', 49) + "] "},
        {"file only",
         [](tTrace& t) {
             t.setShowComponent(false);
             t.setShowLineNumber(false);
         },
         padded("[tFoo", '-', 49) + "] "},
        {"no field",
         [](tTrace& t) {
             // With no field left the brackets and dashes give way to spaces, still 51 of them, so
             // the text after the prefix stays in its column.
             t.setShowComponent(false);
             t.setShowLineNumber(false);
             t.setShowFile(false);
         },
         std::string(49, ' ') + "  "},
        {"cut at width - 1", [](tTrace& t) { t.setPrefixWidth(12); }, "[qxvexork-1] "},
        {"width 0 and fixed: no prefix", [](tTrace& t) { t.setPrefixWidth(0); }, ""},
        {"width 0, not fixed",
         [](tTrace& t) {
             // Width 0 drops the prefix only while the width is fixed; otherwise the width has no
             // effect and the fields appear in full.
             t.setPrefixWidth(0);
             t.setFixedWidthPrefix(false);
         },
         "[qxvexork-12-tFoo] "},
        {"not fixed: never cut",
         [](tTrace& t) {
             t.setPrefixWidth(8);
             t.setFixedWidthPrefix(false);
         },
         "[qxvexork-12-tFoo] "},
    };
    // A tick is 1000000 ns here, so 42.5 ticks count as 42.
    qxbench::advanceClock(42'500'000);  // 42 ticks
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qxtest::tCaptureTraceDestination destination;
        tTrace trace(&destination);
        c.setUp(trace);
        // One call serves the whole table: the version, shown as 1.2.3a5, the level 105 and the
        // folders a/b appear only where a case switches them on.
        trace.startLine("qxvexork", 0x01234005, 12, "a/b/tFoo", 105, tTrace::kPlainLine).endl();
        EXPECT_EQ(destination.take(), (std::vector<tLine>{{c.expected + "\n", true}}));
    }
}

TEST_F(tTraceTest, DefaultPrefixIsFiftyOneCharacters) {
    const std::string line = prefixLine("qxvexork", 0, 12, "a/b/tFoo", 0);
    EXPECT_EQ(line, "[qxvexork-12-tFoo--------------------------------] \n");
    EXPECT_EQ(line.size(), 49u + 2u + 1u);
}

TEST_F(tTraceTest, NestingIndentsTwoSpacesPerLevelAndNeverGoesBelowZero) {
    trace_.setPrefixWidth(0);  // lines hold only their indentation
    struct tStep {
        tTrace::tLineKind kind;
        const char* indentation;
        std::int64_t depthAfter;
    };
    // An opening line is indented at the old depth and then raises it; a closing line lowers the
    // depth first and is indented at the new one. So an opening line at depth 1 has two spaces and
    // leaves 2, and the closing line that takes 2 back to 1 has two spaces as well.
    const tStep steps[] = {
        {tTrace::kClosingLine, "", 0},  // closing at depth 0 keeps 0
        {tTrace::kOpeningLine, "", 1},   {tTrace::kOpeningLine, "  ", 2}, {tTrace::kPlainLine, "    ", 2},
        {tTrace::kClosingLine, "  ", 1}, {tTrace::kClosingLine, "", 0},   {tTrace::kClosingLine, "", 0},
    };
    for (const auto& step : steps) {
        trace_.startLine("c", 0, 1, "f", 0, step.kind).write("x").endl();
        EXPECT_EQ(destination_.takeText(), std::string(step.indentation) + "x\n");
        EXPECT_EQ(trace_.getNestingDepth(), step.depthAfter);
    }
    trace_.setIndentByNesting(false);
    trace_.startLine("c", 0, 1, "f", 0, tTrace::kOpeningLine).endl();
    trace_.startLine("c", 0, 1, "f", 0, tTrace::kPlainLine).write("x").endl();
    EXPECT_EQ(destination_.takeText(), "\nx\n");
}

TEST_F(tTraceTest, LongTextIsHandedOverInChunksOf253) {
    // Of the 300 characters 253 are handed over as soon as the buffer is full, marked as an
    // unfinished line; the other 47 wait for endl, which adds the newline.
    trace_.write(std::string(300, 'a').c_str());
    EXPECT_EQ(destination_.take(), (std::vector<tLine>{{std::string(253, 'a'), false}}));
    trace_.endl();
    EXPECT_EQ(destination_.take(), (std::vector<tLine>{{std::string(47, 'a') + "\n", true}}));

    // A newline inside the text ends a line at once, without waiting for endl; the rest stays in
    // the buffer.
    trace_.write("ab\ncd");
    EXPECT_EQ(destination_.take(), (std::vector<tLine>{{"ab\n", true}}));
    trace_.endl();
    EXPECT_EQ(destination_.take(), (std::vector<tLine>{{"cd\n", true}}));
}

TEST_F(tTraceTest, DisabledTraceWritesNothingAndKeepsItsDepth) {
    trace_.setEnabled(false);
    // The calls can still be chained while the trace is off. An opening line that counted would
    // leave later lines indented once the trace is on again.
    trace_.startLine("c", 0, 1, "f", 0, tTrace::kOpeningLine).write("x").putf("%d", 5).endl();
    EXPECT_TRUE(destination_.take().empty());
    EXPECT_EQ(trace_.getNestingDepth(), 0);
}

class tTwoWords : public nQXVEXOR100::nQXADUB000::iTraceable {
public:
    void trace(tTrace& trace) const override { trace.write("two").write(' ').write("words"); }
};

TEST_F(tTraceTest, Writers) {
    const nQXVEXOR100::nQXADUBS100::tStatus record = [] {
        nQXVEXOR100::nQXADUBS100::tStatus status;
        status.setCode(-52000, "qxvexork", "f", 1);
        return status;
    }();
    struct tCase {
        const char* what;
        std::function<void(tTrace&)> write;
        std::string expected;
    };
    // Wide characters are cut to their low byte: U+0141 becomes 0x41, the letter A. A negative
    // number in another base gets a sign and its magnitude, so -255 is -FF. A base out of range
    // writes nothing, and a putf text of 300 characters is cut to 255 after a notice.
    const tCase cases[] = {
        {"text of a length", [](tTrace& t) { t.write("abcdef", 3); }, "abc"},
        {"length past the end", [](tTrace& t) { t.write("ab", 5); }, "ab"},
        {"null text", [](tTrace& t) { t.write(static_cast<const char*>(nullptr)); }, ""},
        {"booleans", [](tTrace& t) { t.write(true).write(false); }, "true(1)false(0)"},
        {"wide text", [](tTrace& t) { t.write(L"h\u00E9\u0141"); }, "L\"h\xE9\x41\""},
        {"signed", [](tTrace& t) { t.write(std::int8_t{-5}).write(' ').write(std::int32_t{-255}, 16); }, "-5 -FF"},
        {"64 bits",
         [](tTrace& t) { t.write(std::uint64_t{0xFFFFFFFFFFFFFFFF}, 16).write(' ').write(std::int64_t{INT64_MIN}); },
         "FFFFFFFFFFFFFFFF -9223372036854775808"},
        {"bases", [](tTrace& t) { t.write(std::uint16_t{5}, 2).write(' ').write(std::uint8_t{35}, 36); }, "101 Z"},
        {"a base out of range", [](tTrace& t) { t.write(std::uint32_t{5}, 1); }, ""},
        {"record", [&](tTrace& t) { t.write(record); }, "\ntStatus contents:\n\tcode = -52000\n"},
        {"traceable", [](tTrace& t) { t.write(tTwoWords()); }, "two words"},
        {"putf", [](tTrace& t) { t.putf("%d-%s", 7, "x"); }, "7-x"},
        {"putf over 255 characters", [](tTrace& t) { t.putf("%s", std::string(300, 'y').c_str()); },
         "!!Formatted string exceeds kMaxTraceLine characters!!" + std::string(255, 'y')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.write(trace_);
        trace_.endl();
        // Some of these texts leave in several pieces, split at newlines or at the buffer's 253
        // characters; takeText joins them again.
        EXPECT_EQ(destination_.takeText(), c.expected + "\n");
    }
}

TEST_F(tTraceTest, HexDump) {
    struct tCase {
        std::vector<std::uint8_t> bytes;
        std::size_t group;
        std::string expected;
    };
    std::vector<std::uint8_t> eighteen;
    for (std::uint8_t b = 0x40; b < 0x52; ++b) eighteen.push_back(b);
    // Groups of 2 and 4 are printed as little-endian numbers, so 11 22 33 44 appears as 44332211;
    // an incomplete group shows its bytes first and XX for the rest. A group larger than the data
    // is cut to its length, as with 3 bytes here, which keep memory order. In the text column 0x00
    // and 0x7F become dots.
    const tCase cases[] = {
        {{0x11, 0x22, 0x33, 0x44, 0x55}, 4, "00000000: 44332211 55XXXXXX XXXXXXXX XXXXXXXX : .\"3DU\n"},
        {eighteen, 2,
         "00000000: 4140 4342 4544 4746 4948 4B4A 4D4C 4F4E : @ABCDEFGHIJKLMNO\n"
         "00000010: 5150 XXXX XXXX XXXX XXXX XXXX XXXX XXXX : PQ\n"},
        {{0x41, 0x42, 0x43}, 4, "00000000: 414243 XXXXXX XXXXXX XXXXXX XXXXXX XX : ABC\n"},  // group cut to 3
        {{0x00, 0x7F, 0x20}, 1, "00000000: 00 7F 20 XX XX XX XX XX XX XX XX XX XX XX XX XX : .. \n"},
        {{0x01, 0x02}, 3, "00000000: 01 02 XX XX XX XX XX XX XX XX XX XX XX XX XX XX : ..\n"},  // 3 is no group size
        {{}, 4, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        trace_.writeHexDump(c.bytes.data(), c.bytes.size(), c.group);
        EXPECT_EQ(destination_.takeText(), c.expected);
    }
    // Null data with a size that is not 0 must return before a byte is read.
    trace_.writeHexDump(nullptr, 16, 1);
    EXPECT_TRUE(destination_.take().empty());
}

TEST_F(tTraceTest, SwitchingDestinationAnnouncesAndMovesOnlyToAnAcceptingOtherOne) {
    // Built to refuse its activation, so the trace must stay where it is after asking once.
    qxtest::tCaptureTraceDestination refusing("refusing", false);
    trace_.switchDestination(&refusing);
    EXPECT_EQ(trace_.getDestination(), &destination_);
    EXPECT_EQ(refusing.activations, 1);

    trace_.switchDestination(&destination_);  // the current one: announced, not activated again
    EXPECT_EQ(destination_.activations, 0);

    qxtest::tCaptureTraceDestination other("other");
    trace_.switchDestination(&other);
    EXPECT_EQ(trace_.getDestination(), &other);
    EXPECT_EQ(other.activations, 1);
    EXPECT_EQ(destination_.deactivations, 1);
    // Announcements go to the destination in use before the switch, so this one also receives
    // those for refusing and other, and other receives none.
    EXPECT_EQ(destination_.takeText(), "Switching trace destination to refusing\n"
                                       "Switching trace destination to capture\n"
                                       "Switching trace destination to other\n");

    trace_.switchDestination(nullptr);
    EXPECT_EQ(trace_.getDestination(), &other);
    EXPECT_TRUE(other.take().empty());
}

TEST_F(tTraceTest, MutexIsUsedOnlyOnceCreated) {
    trace_.setUseMutex(true);
    EXPECT_FALSE(trace_.getUseMutex());

    // Makes the mutex creation fail; the trace must then go on without one instead of using a
    // mutex that does not exist.
    qxbench::failNthAllocation(1);
    trace_.createMutex();
    qxbench::clearAllocationFaults();
    EXPECT_FALSE(trace_.getUseMutex());

    // A successful creation turns the use on without another setUseMutex.
    trace_.createMutex();
    EXPECT_TRUE(trace_.getUseMutex());
    // endl without a line of this thread releases nothing; a line opened twice takes the mutex once.
    trace_.endl();
    trace_.startLine("c", 0, 1, "f", 0, tTrace::kPlainLine);
    trace_.startLine("c", 0, 1, "f", 0, tTrace::kPlainLine).endl();
    EXPECT_EQ(destination_.take().size(), 2u);
}

TEST_F(tTraceTest, MutexKeepsLinesOfThreadsWhole) {
    trace_.createMutex();
    trace_.setPrefixWidth(0);
    constexpr int kLines = 200;
    auto writer = [this](char letter) {
        for (int i = 0; i < kLines; ++i) {
            trace_.startLine("c", 0, 1, "f", 0, tTrace::kPlainLine);
            // Letter by letter, so that a line takes 22 calls: without the mutex held from
            // startLine to endl, the other thread's letters could land in between.
            for (int j = 0; j < 20; ++j) trace_.write(letter);
            trace_.endl();
        }
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    const auto lines = destination_.take();
    // The count fails on lost or split lines, the text check on mixed ones; 20 letters stay well
    // below the buffer size, so each line arrives in one piece.
    ASSERT_EQ(lines.size(), 2u * kLines);
    for (const auto& line : lines)
        EXPECT_TRUE(line.text == std::string(20, 'a') + "\n" || line.text == std::string(20, 'b') + "\n")
            << line.text;
}

}  // namespace
