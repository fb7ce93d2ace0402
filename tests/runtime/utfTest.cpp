// Text conversions: per converter one table of results, refusals, short destinations and counts.
#include "support/tLeakCheckedTest.h"

#include "qxyorrel/mxa/nString.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace {

namespace ns = nQXYORREL_1_0::nString;
using tALStatus = nQXVEXOR100::nQXADUBS100::tStatus;
using tUnits = std::vector<std::uint32_t>;

constexpr std::int64_t kOK = 0;
// Result code for a destination that is too small. What fitted stays written, and counting the
// same source still succeeds.
constexpr std::int64_t kShort = -52019;
// Result code for input that is malformed or has no form in the target encoding. Counting reports
// it just as converting does.
constexpr std::int64_t kBad = -200811;
constexpr std::uint32_t kExact = 0;
// Here the source ends at its first zero or at the given length, whichever comes first. The
// terminator that is written belongs to the returned count.
constexpr std::uint32_t kNul = ns::kNulTerminated;

// The shape shared by the pointer converters: source, source length, target, capacity, status,
// mode. Both lengths count units, not bytes, and a null target asks for the count alone.
template <typename tSource, typename tTarget>
using tConvert = std::uint64_t (*)(const tSource*, std::uint64_t, tTarget*, std::uint64_t, tALStatus&, std::uint32_t);

// One row of a table. On a failure, expected holds the units written before it, so a converter
// that gives up at once has an empty list. The line is compared for failures only; successful rows
// carry 0 there.
template <typename tSource> struct tCase {
    const char* what;
    std::basic_string<tSource> source;
    std::uint32_t mode;
    std::size_t capacity;
    tUnits expected;  // units written, the terminator of mode 1 included
    std::int64_t code;
    std::uint32_t line;
};

template <typename tUnit> tUnits unitsOf(const tUnit* units, std::size_t n) {
    tUnits result;
    for (std::size_t i = 0; i < n; ++i)
        result.push_back(static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<tUnit>>(units[i])));
    return result;
}

// A plain literal passed here ends at its first zero. An expected terminator therefore needs a
// std::string built with an explicit length.
tUnits bytes(const std::string& text) { return unitsOf(text.data(), text.size()); }

// Runs each row twice, first into a guarded buffer and then with a null target. The two results
// are held against each other, so a row describes the conversion and its counting mode at once.
template <typename tSource, typename tTarget>
void expectTable(tConvert<tSource, tTarget> convert, const std::vector<tCase<tSource>>& cases) {
    constexpr auto kUntouched = static_cast<tTarget>(0x5A);
    for (const auto& c : cases) {
        // The extra unit behind the capacity catches a write one too far. It also keeps the
        // pointer from being null when the capacity is 0, since a null target would turn the call
        // into a count.
        std::vector<tTarget> out(c.capacity + 1, kUntouched);
        tALStatus status(tALStatus::kExtended);
        const std::uint64_t n = convert(c.source.data(), c.source.size(), out.data(), c.capacity, status, c.mode);
        // Must hold before the buffer is read, as a larger n would run past its end. A failure
        // leaves this helper and skips the remaining rows, but the calling test goes on.
        ASSERT_LE(n, c.capacity) << c.what;
        EXPECT_EQ(unitsOf(out.data(), n), c.expected) << c.what;
        // Runs up to and including the guard unit. After a failure it also proves that no part of
        // a character was left behind: a pair that lacks one unit of room may not leave its first
        // half.
        for (std::size_t k = n; k <= c.capacity; ++k) EXPECT_EQ(out[k], kUntouched) << c.what << " unit " << k;
        EXPECT_EQ(status.code, c.code) << c.what;
        if (c.code != kOK) {
            EXPECT_EQ(status.line, c.line) << c.what;
            EXPECT_STREQ(status.file, "qxyorrel/mxa/nString") << c.what;
            EXPECT_STREQ(status.component, "qxvexork") << c.what;
        }
        // Counting alone knows no capacity, and refuses what the conversion refuses.
        tALStatus counting;
        const std::uint64_t counted = convert(c.source.data(), c.source.size(), nullptr, 0, counting, c.mode);
        // The source itself is fine in these rows, so counting passes and must ask for more than
        // was offered. Three letters against a capacity of 2 count as 3, and an empty text in mode
        // 1 counts as 1 for its terminator.
        if (c.code == kShort) {
            EXPECT_EQ(counting.code, kOK) << c.what;
            EXPECT_GT(counted, c.capacity) << c.what;
        } else {
            EXPECT_EQ(counting.code, c.code) << c.what;
            if (c.code == kOK) {
                EXPECT_EQ(counted, n) << c.what;
            }
        }
    }
}

using tUTF = qxtest::tBenchTest;

// The pair 0xD83D, 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Half a pair is refused
// wherever it stands, and in mode 1 the terminator does not count as a second half. The two short
// results differ in the expected line: 2161 when a text unit lacks room, 2170 when the terminator
// does.
TEST_F(tUTF, UTF16ToUTF32) {
    expectTable<char16_t, wchar_t>(
        ns::convertUTF16ToUTF32, {
                                     {"surrogate pair", {u'A', 0xD83D, 0xDE00}, kExact, 2, {0x41, 0x1F600}, kOK, 0},
                                     {"lone high surrogate at the end", {u'a', 0xD800}, kExact, 4, {'a'}, kBad, 2156},
                                     {"high surrogate before a letter", {0xD800, u'b'}, kExact, 4, {}, kBad, 2156},
                                     {"lone low surrogate", {0xDC00, u'a'}, kExact, 4, {}, kBad, 2156},
                                     {"high surrogate before the terminator", {0xDBFF, 0}, kNul, 4, {}, kBad, 2156},
                                     {"mode 1 stops at zero", {u'a', u'b', 0, u'c'}, kNul, 3, {'a', 'b', 0}, kOK, 0},
                                     {"mode 1 ends at the length", {u'a', u'b'}, kNul, 3, {'a', 'b', 0}, kOK, 0},
                                     {"mode 1 one unit short", {u'a', u'b'}, kNul, 2, {'a', 'b'}, kShort, 2170},
                                     {"one unit short", {u'a', u'b', u'c'}, kExact, 2, {'a', 'b'}, kShort, 2161},
                                     {"zero converted as a value", {u'a', 0, u'b'}, kExact, 3, {'a', 0, 'b'}, kOK, 0},
                                     {"empty in mode 1 without room", {}, kNul, 0, {}, kShort, 2170},
                                 });
}

// 0x10FFFF less 0x10000 leaves 0xFFFFF, ten set bits for each half, hence 0xDBFF and 0xDFFF.
// Surrogate values are refused as input because they would read back as halves of a pair. The
// value -1 must fail the range test as well and not slip below it.
TEST_F(tUTF, UTF32ToUTF16) {
    expectTable<wchar_t, char16_t>(ns::convertUTF32ToUTF16,
                                   {
                                       {"edges of the planes",
                                        {0xFFFF, 0x10000, 0x10FFFF},
                                        kExact,
                                        5,
                                        {0xFFFF, 0xD800, 0xDC00, 0xDBFF, 0xDFFF},
                                        kOK,
                                        0},
                                       {"above 0x10FFFF", {0x110000}, kExact, 4, {}, kBad, 2213},
                                       {"high surrogate value", {L'a', 0xD800}, kExact, 4, {'a'}, kBad, 2213},
                                       {"low surrogate value", {0xDFFF}, kExact, 4, {}, kBad, 2213},
                                       {"negative value", {static_cast<wchar_t>(-1)}, kExact, 4, {}, kBad, 2213},
                                       {"pair one unit short", {L'a', 0x1F600}, kExact, 2, {'a'}, kShort, 2218},
                                       {"mode 1 one unit short", {L'a'}, kNul, 1, {'a'}, kShort, 2233},
                                   });
}

// Each character has one accepted form, the shortest: 0xE0 0x80 0xAF would decode to 0x2F and is
// refused. 0xED 0xA0 0x80 would give the surrogate 0xD800, and 0xF4 0x90 0x80 0x80 would give
// 0x110000. A zero inside a sequence in mode 1 is an error and not the end of the text. The letter
// A is spelled \x41 after \xC3 because a hex escape would swallow a following A.
TEST_F(tUTF, UTF8ToUTF32) {
    expectTable<char, wchar_t>(ns::convertUTF8ToUTF32,
                               {
                                   {"one to four bytes",
                                    "A\xC3\xA9\xE2\x82\xAC\xF4\x8F\xBF\xBF",
                                    kExact,
                                    4,
                                    {0x41, 0xE9, 0x20AC, 0x10FFFF},
                                    kOK,
                                    0},
                                   {"overlong NUL", std::string("\xC0\x80", 2), kExact, 4, {}, kBad, 2032},
                                   {"overlong two bytes", "\xC1\xBF", kExact, 4, {}, kBad, 2032},
                                   {"overlong three bytes", "\xE0\x80\xAF", kExact, 4, {}, kBad, 2032},
                                   {"overlong four bytes", "\xF0\x80\x80\xAF", kExact, 4, {}, kBad, 2032},
                                   {"above 0x10FFFF", "\xF4\x90\x80\x80", kExact, 4, {}, kBad, 2032},
                                   {"five-byte lead", "\xF8\x88\x80\x80\x80", kExact, 4, {}, kBad, 2032},
                                   {"encoded surrogate", "\xED\xA0\x80", kExact, 4, {}, kBad, 2032},
                                   {"continuation byte as lead", "\x80", kExact, 4, {}, kBad, 2032},
                                   {"letter as continuation", "\xC3\x41", kExact, 4, {}, kBad, 2032},
                                   {"cut by the end", "a\xE2\x82", kExact, 4, {'a'}, kBad, 2032},
                                   {"cut by the terminator", std::string("\xC3\0", 2), kNul, 4, {}, kBad, 2032},
                                   {"one unit short", "ab", kExact, 1, {'a'}, kShort, 2017},
                                   {"mode 1 one unit short", "ab", kNul, 2, {'a', 'b'}, kShort, 2026},
                                   {"mode 1 stops at zero", std::string("ab\0zz", 5), kNul, 3, {'a', 'b', 0}, kOK, 0},
                               });
}

// The first row sits on both sides of each change of length: 1 + 2 + 2 + 3 + 3 + 4 + 4 = 19 bytes,
// exactly the capacity. A character that needs four bytes but finds three writes none of them.
TEST_F(tUTF, UTF32ToUTF8) {
    expectTable<wchar_t, char>(
        ns::convertUTF32ToUTF8,
        {
            {"length boundaries",
             {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF},
             kExact,
             19,
             bytes("\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"),
             kOK,
             0},
            {"above 0x10FFFF", {0x110000}, kExact, 4, {}, kBad, 2083},
            {"above 0x1FFFFF", {0x1FFFFF}, kExact, 4, {}, kBad, 2083},
            {"surrogate value", {0xD800}, kExact, 4, {}, kBad, 2083},
            {"four bytes one short", {0x10FFFF}, kExact, 3, {}, kShort, 2088},
            {"mode 1 one unit short", {L'a'}, kNul, 1, {'a'}, kShort, 2103},
            {"mode 1", {0xE9, 0}, kNul, 3, {0xC3, 0xA9, 0}, kOK, 0},
        });
}

// Byte 0xE9 is negative where char is signed, yet it must widen to 0xE9. In this converter a
// missing text unit and a missing terminator give the same expected line.
TEST_F(tUTF, EightBitText) {
    expectTable<char, wchar_t>(
        ns::convert8BitToUTF32,
        {
            {"bytes widen without sign", "\xE9\xFF\x01", kExact, 3, {0xE9, 0xFF, 0x01}, kOK, 0},
            {"one unit short", "ab", kExact, 1, {'a'}, kShort, 2348},
            {"mode 1 one unit short", "ab", kNul, 2, {'a', 'b'}, kShort, 2348},
            {"mode 1 stops at zero", std::string("ab\0c", 4), kNul, 8, {'a', 'b', 0}, kOK, 0},
        });
    // A value above 0xFF, such as 0x141, is refused rather than cut to its low byte 0x41, which
    // would turn it into the letter A.
    expectTable<wchar_t, char>(ns::convertUTF32To8Bit,
                               {
                                   {"values up to 0xFF", {0xE9, 0xFF, L'A'}, kExact, 3, {0xE9, 0xFF, 'A'}, kOK, 0},
                                   {"above 0xFF", {L'a', 0x141}, kExact, 3, {'a'}, kBad, 2364},
                                   {"one unit short", {L'a', L'b'}, kExact, 1, {'a'}, kShort, 2369},
                                   {"mode 1 one unit short", {L'a'}, kNul, 1, {'a'}, kShort, 2369},
                               });
}

// The whole source passes through UTF-32 before any target unit is written. A lone surrogate after
// a letter therefore leaves nothing behind, while the direct conversion to UTF-32 keeps the
// letter. The expected lines are those of the step that failed: 2156 comes from the first, 2088
// and 2103 from the second.
TEST_F(tUTF, UTF16AndUTF8ThroughUTF32) {
    expectTable<char16_t, char>(
        ns::convertUTF16ToUTF8,
        {
            {"two and four bytes", {0xE9, 0xD83D, 0xDE00}, kExact, 6, bytes("\xC3\xA9\xF0\x9F\x98\x80"), kOK, 0},
            {"mode 1", {0xE9, 0xD83D, 0xDE00}, kNul, 7, bytes(std::string("\xC3\xA9\xF0\x9F\x98\x80\0", 7)), kOK, 0},
            {"lone high surrogate", {u'a', 0xD800}, kExact, 8, {}, kBad, 2156},
            {"two bytes one short", {0xE9}, kExact, 1, {}, kShort, 2088},
            {"mode 1 one unit short", {u'a'}, kNul, 1, {'a'}, kShort, 2103},
        });
    // The same two steps in the other direction: 2032 is the refusal on reading UTF-8, 2218 and
    // 2233 are missing room on writing UTF-16.
    expectTable<char, char16_t>(
        ns::convertUTF8ToUTF16,
        {
            {"pair and letter", "\xF0\x9F\x98\x80z", kExact, 3, {0xD83D, 0xDE00, 'z'}, kOK, 0},
            {"pair one short", "\xF0\x9F\x98\x80", kExact, 1, {}, kShort, 2218},
            {"overlong", "\xC0\xAF", kExact, 4, {}, kBad, 2032},
            {"mode 1 one unit short", "ab", kNul, 2, {'a', 'b'}, kShort, 2233},
        });
}

class tUTFHeap : public qxtest::tLeakCheckedTest {};

TEST_F(tUTFHeap, LongTextTakesTheTemporaryBufferFromTheHeap) {
    std::u16string source;
    std::string expected;
    // Each round adds three UTF-16 units, two characters and six bytes. Fifty rounds make 100
    // UTF-32 units, more than the 64 that fit in place, and 300 bytes of result.
    for (int i = 0; i < 50; ++i) {
        source += u"\u00e9\U0001F600";
        expected += "\xC3\xA9\xF0\x9F\x98\x80";
    }
    std::vector<char> out(expected.size());
    tALStatus status;
    EXPECT_EQ(ns::convertUTF16ToUTF8(source.data(), source.size(), out.data(), out.size(), status, kExact),
              expected.size());
    EXPECT_EQ(status.code, kOK);
    EXPECT_EQ(std::string(out.begin(), out.end()), expected);

    // The next allocation fails, which is the temporary buffer. The conversion then returns 0 with
    // -52000, a code of its own that cannot be mistaken for a short destination.
    qxbench::failNthAllocation(1);
    tALStatus failed(tALStatus::kExtended);
    EXPECT_EQ(ns::convertUTF16ToUTF8(source.data(), source.size(), out.data(), out.size(), failed, kExact), 0u);
    EXPECT_EQ(failed.code, -52000);
    EXPECT_EQ(failed.line, 211u);
    EXPECT_STREQ(failed.file, "qxyorrel/mxa/nString");

    // 64 UTF-32 units fit in place: no allocation at all.
    qxbench::failNthAllocation(1);
    // Exactly at the limit of 64. This string needs storage of its own after the fault is armed,
    // so the count of zero attempts below holds only because such storage is not counted.
    const std::u16string short64(64, u'x');
    tALStatus inPlace;
    EXPECT_EQ(ns::convertUTF16ToUTF8(short64.data(), short64.size(), nullptr, 0, inPlace, kExact), 64u);
    EXPECT_EQ(inPlace.code, kOK);
    EXPECT_EQ(qxbench::allocationAttempts(), 0u);
}

// A status below zero on entry turns the call into a no-op that returns 0 and keeps both target
// and code. A status above zero is a warning: the conversion runs, and the warning survives
// success.
TEST_F(tUTFHeap, StatusOnEntry) {
    const char source[] = "abc";
    wchar_t out[4] = {L'#', L'#', L'#', L'#'};
    tALStatus failed;
    failed.code = -52005;
    EXPECT_EQ(ns::convertUTF8ToUTF32(source, 3, out, 4, failed, kExact), 0u);
    EXPECT_EQ(out[0], L'#');
    EXPECT_EQ(failed.code, -52005);

    tALStatus warned;
    warned.code = +52012;
    EXPECT_EQ(ns::convertUTF8ToUTF32(source, 3, out, 4, warned, kExact), 3u);
    EXPECT_EQ(std::wstring(out, 3), L"abc");
    EXPECT_EQ(warned.code, +52012);
    EXPECT_EQ(ns::convertUTF8ToUTF32("\x80", 1, out, 4, warned, kExact), 0u);
    EXPECT_EQ(warned.code, kBad);  // an error replaces the warning
}

TEST_F(tUTFHeap, ContainerForms) {
    using nQXVEXOR100::nQXADUB000::tString;
    using nQXVEXOR100::nQXADUB000::tWString;
    const char utf8[] = "h\xC3\xA9llo";
    {
        tWString wide;
        tALStatus status;
        // sizeof yields 7: six bytes of text and the zero. The accented letter takes two of the
        // bytes, so five characters remain.
        ns::convertUTF8ToUTF32(utf8, sizeof utf8, wide, status, kNul);  // the terminator is dropped again
        EXPECT_EQ(status.code, kOK);
        EXPECT_EQ(std::wstring(wide.c_str()), L"h\u00e9llo");
        EXPECT_EQ(wide.length(), 5u);

        // Reuses the filled string on purpose. The earlier text must be replaced, not extended,
        // and three bytes give two characters.
        ns::convertUTF8ToUTF32(utf8, 3, wide, status, kExact);
        EXPECT_EQ(std::wstring(wide.c_str()), L"h\u00e9");

        ns::convertUTF8ToUTF32(utf8, 0, wide, status, kExact);  // an empty source empties the string
        EXPECT_EQ(wide.length(), 0u);

        ns::convert8BitToUTF32("\xE9", 1, wide, status, kExact);
        EXPECT_EQ(std::wstring(wide.c_str()), L"\u00e9");

        tALStatus bad(tALStatus::kExtended);
        // Unlike the pointer form, which keeps the units before the bad one, the string form ends
        // up empty, without the leading letters and without its former content.
        ns::convertUTF8ToUTF32("ok\xC0\x80", 4, wide, bad, kExact);  // never part of a text
        EXPECT_EQ(bad.code, kBad);
        EXPECT_EQ(bad.line, 2032u);
        EXPECT_EQ(wide.length(), 0u);
    }
    {
        const char16_t utf16[] = {0xE9, 0xD83D, 0xDE00, 0};
        tString narrow;
        tALStatus status;
        // The length of 4 includes the zero, which mode 1 takes as the end. The exact call further
        // down passes 3, because there a zero would be converted as a character.
        ns::convertUTF16ToUTF8(utf16, 4, narrow, status, kNul);
        EXPECT_EQ(status.code, kOK);
        EXPECT_EQ(std::string(narrow.c_str()), "\xC3\xA9\xF0\x9F\x98\x80");
        ns::convertUTF32ToUTF8(L"\u20ac", 1, narrow, status, kExact);
        EXPECT_EQ(std::string(narrow.c_str()), "\xE2\x82\xAC");
        ns::convertUTF32To8Bit(L"\u00e9", 1, narrow, status, kExact);
        EXPECT_EQ(std::string(narrow.c_str()), "\xE9");
        tWString wide;
        ns::convertUTF16ToUTF32(utf16, 3, wide, status, kExact);
        EXPECT_EQ(std::wstring(wide.c_str()), L"\u00e9\U0001F600");
        EXPECT_EQ(status.code, kOK);
    }
}

TEST_F(tUTFHeap, ContainerFormsUnderAllocationFailure) {
    using nQXVEXOR100::nQXADUB000::tWString;
    const char utf8[] = "h\xC3\xA9llo";
    tWString wide;
    const wchar_t old[] = L"old";
    // Old content makes the next check meaningful: after the failed allocation the string must be
    // empty and flagged, not still hold its former text.
    wide.assign(old, old + 3);
    qxbench::failNthAllocation(1);
    tALStatus status(tALStatus::kExtended);
    ns::convertUTF8ToUTF32(utf8, sizeof utf8, wide, status, kNul);
    EXPECT_EQ(status.code, -50352);
    EXPECT_EQ(status.line, 1020u);
    EXPECT_STREQ(status.file, "qxyorrel/mxa/nString");
    EXPECT_TRUE(wide.allocationFailed());
    EXPECT_EQ(wide.length(), 0u);

    // A string that carries its failure flag.
    tALStatus flagged(tALStatus::kExtended);
    // The string still carries the flag from the failed conversion. The call reports it as the
    // same code, so a failure that went unnoticed surfaces at the next use.
    ns::removeNULTerminator(wide, flagged);
    EXPECT_EQ(flagged.code, -50352);
    EXPECT_EQ(flagged.line, 233u);

    // Each allocation of the two-step conversion into a string in turn: the temporary buffer of the
    // count, the string, the temporary buffer of the conversion.
    const std::u16string source(100, u'\u00e9');
    struct tCase {
        std::uint64_t failing;
        std::int64_t code;
        std::uint32_t line;
    };
    // The third row is the delicate one: the string already has its storage when the second
    // temporary buffer fails, and it must still end with length 0.
    const tCase cases[] = {{1, -52000, 211}, {2, -50352, 1020}, {3, -52000, 211}};
    for (const auto& c : cases) {
        // A fresh string for each row, built before the fault is armed. A reused one could bring
        // along storage or a failure flag and shift which allocation is hit.
        nQXVEXOR100::nQXADUB000::tString narrow;
        qxbench::failNthAllocation(c.failing);
        tALStatus s(tALStatus::kExtended);
        ns::convertUTF16ToUTF8(source.data(), source.size(), narrow, s, kExact);
        EXPECT_EQ(s.code, c.code) << c.failing;
        EXPECT_EQ(s.line, c.line) << c.failing;
        EXPECT_EQ(narrow.length(), 0u) << c.failing;
    }
    // Disarms what is left, so that a pending fault does not hit code that runs after this test.
    qxbench::clearAllocationFaults();
}

}  // namespace
