// Number formatting and parsing of both string groups, tail copy, tokenizer, compare and find.
#include "support/tBenchTest.h"

#include "qxadub/quarks/strings.h"
#include "qxyorrel/mxa/nString.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace al = nQXVEXOR100::nQXADUB000;
namespace ns = nQXYORREL_1_0::nString;
using tStrings = qxtest::tBenchTest;

TEST_F(tStrings, FormattingTable) {
    using tFormat = std::function<char*(char*)>;
    // A lambda per row lets one table cover both namespaces, several integer types and the
    // different formatting functions; each returns the pointer that the formatter gave back.
    struct tCase {
        const char* what;
        tFormat format;
        const char* expected;
    };
    // Some rows worked out: 255 is 3*64 + 7*8 + 7, hence 377 in base 8. 74565 is 0x12345, so a
    // fixed width of 4 keeps the low digits 2345 and a width of 6 pads to 012345. The minimum of
    // int64 has no positive counterpart in its own type, so its magnitude must be formed as
    // unsigned. Bases outside 2 to 36 give an empty but terminated string.
    const tCase cases[] = {
        {"prefixed 255 base 16", [](char* o) { return al::formatPrefixed(o, std::uint32_t{255}, 16); }, "0xFF"},
        {"prefixed 255 base 8", [](char* o) { return al::formatPrefixed(o, std::uint32_t{255}, 8); }, "8#377"},
        {"prefixed 255 base 10", [](char* o) { return al::formatPrefixed(o, std::uint32_t{255}, 10); }, "255"},
        {"prefixed 255 base 2", [](char* o) { return al::formatPrefixed(o, std::uint64_t{255}, 2); }, "2#11111111"},
        {"prefixed -255 base 16", [](char* o) { return al::formatPrefixed(o, std::int32_t{-255}, 16); }, "-0xFF"},
        {"prefixed 35 base 36", [](char* o) { return ns::formatPrefixed(o, std::int64_t{35}, 36); }, "36#Z"},
        {"fixed 4 of 74565 base 16", [](char* o) { return al::formatFixedWidth(o, 74565, 16, 4); }, "2345"},
        {"fixed 6 of 74565 base 16", [](char* o) { return ns::formatFixedWidth(o, 74565, 16, 6); }, "012345"},
        {"fixed 0", [](char* o) { return al::formatFixedWidth(o, 74565, 16, 0); }, ""},
        {"plain 0", [](char* o) { return al::formatNumber(o, std::uint32_t{0}, 10); }, "0"},
        {"plain 0xBEEF", [](char* o) { return ns::formatNumber(o, std::uint32_t{0xBEEF}, 16); }, "BEEF"},
        {"plain -1 base 10", [](char* o) { return al::formatNumber(o, std::int32_t{-1}, 10); }, "-1"},
        {"plain int64 minimum", [](char* o) { return al::formatNumber(o, INT64_MIN, 10); }, "-9223372036854775808"},
        {"plain uint64 maximum base 2", [](char* o) { return al::formatNumber(o, UINT64_MAX, 2); },
         "1111111111111111111111111111111111111111111111111111111111111111"},
        {"prefixed int64 minimum base 2", [](char* o) { return al::formatPrefixed(o, INT64_MIN, 2); },
         "-2#1000000000000000000000000000000000000000000000000000000000000000"},
        {"base 1 writes nothing", [](char* o) { return al::formatNumber(o, std::uint32_t{5}, 1); }, ""},
        {"base 37 writes nothing", [](char* o) { return al::formatPrefixed(o, std::uint32_t{5}, 37); }, ""},
        {"fixed width in base 0", [](char* o) { return al::formatFixedWidth(o, 5, 0, 3); }, ""},
    };
    for (const auto& c : cases) {
        // The extra bytes keep the check behind the terminator inside the array even for a text
        // that fills the capacity.
        char out[al::kFormattedNumberCapacity + 8];
        // The filler makes a stray write visible; it also means that the terminator must come from
        // the formatter.
        std::memset(out, '#', sizeof out);
        const char* end = c.format(out);
        EXPECT_STREQ(out, c.expected) << c.what;
        // The returned pointer stands on the terminator, not behind it, so a caller can continue
        // writing there.
        EXPECT_EQ(end, out + std::strlen(c.expected)) << c.what;
        EXPECT_EQ(out[std::strlen(c.expected) + 1], '#') << c.what;  // nothing past the terminator
    }
}

// The narrow forms in the table above give upper-case digits such as BEEF, so the two character
// widths are not interchangeable in output.
TEST_F(tStrings, WideFormattingIsLowerCase) {
    wchar_t out[40];
    const wchar_t* end = ns::formatNumber(out, 0xABCDEFu, 16);
    EXPECT_EQ(std::wstring(out), L"abcdef");
    EXPECT_EQ(end, out + 6);
    ns::formatNumber(out, 35u, 36);
    EXPECT_EQ(std::wstring(out), L"z");
}

TEST_F(tStrings, ParsingTable) {
    struct tCase {
        const char* text;
        std::uint64_t nString;  // qxyorrel parser
        std::uint64_t al;       // abstraction layer, automatic base
    };
    // The parsers stop at the first character that is no digit and return what they have: "2#102"
    // reads 1 and 0 and gives 2, "8#779" gives 7*8 + 7 = 63. Without any digit the result is 0, so
    // a caller can't tell "x" from "0".
    const tCase cases[] = {
        {"0x1f", 31, 31},
        {"16#ff", 255, 255},
        {"16#FF", 255, 255},
        // A digit at or above the base ends the number in both parsers.
        {"2#102", 2, 2},
        {"8#779", 63, 63},
        {"0X1f", 0, 31},  // upper-case X is a prefix for the abstraction layer only
        {"36#z", 35, 0},  // letters count for bases other than 16 in qxyorrel only
        {" \t\n42abc", 42, 42},
        {"255", 255, 255},
        {"", 0, 0},
        {"x", 0, 0},
        {"18446744073709551615", UINT64_MAX, UINT64_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ns::parseUnsigned64(c.text), c.nString) << c.text;
        // The expected value is the low 32 bits of the 64-bit one, so the largest input gives
        // 4294967295.
        EXPECT_EQ(ns::parseUnsigned32(c.text), static_cast<std::uint32_t>(c.nString)) << c.text;
        EXPECT_EQ(al::parseNumber(c.text), c.al) << c.text;
    }
}

TEST_F(tStrings, SignedAndGivenBaseParsing) {
    EXPECT_EQ(ns::parseSigned32("-0x10"), -16);
    // The magnitude 2147483648 doesn't fit a positive int32, so the lower limit needs a row of its
    // own.
    EXPECT_EQ(ns::parseSigned32("  -2147483648"), INT32_MIN);
    // A sign counts only in front of the base prefix; behind it, the minus is no digit and the
    // number ends as 0.
    EXPECT_EQ(ns::parseSigned32("2#-1"), 0);
    EXPECT_EQ(ns::parseSigned32("17"), 17);

    struct tCase {
        const char* text;
        std::uint32_t base;
        std::uint64_t expected;
    };
    // A leading 0x is skipped even when the given base is 10: "0x12" then reads 12 as decimal
    // digits. "777" in base 8 is 448 + 56 + 7 = 511, "789" stops at the 8 and gives 7, and "z" is
    // no digit here even in base 36.
    const tCase cases[] = {
        {"0x1F", 16, 31}, {"ff", 16, 255},  {" 0XfF", 16, 255}, {"777", 8, 511},
        {"789", 8, 7},    {"0x12", 10, 12}, {"1a", 10, 1},      {"z", 36, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(al::parseNumber(c.text, c.base), c.expected) << c.text << " " << c.base;
}

TEST_F(tStrings, TailCopy) {
    struct tCase {
        const char* source;
        std::size_t n;
        std::string expected;  // n characters and the terminator
    };
    // The explicit lengths keep the zeros inside the expected strings. A source shorter than n is
    // copied whole and the rest is filled with zeros: "ab" with n = 4 gives five bytes, two
    // letters and three zeros.
    const tCase cases[] = {
        {"abcdef", 3, std::string("def\0", 4)},
        {"abc", 3, std::string("abc\0", 4)},
        {"ab", 4, std::string("ab\0\0\0", 5)},
        {"abc", 0, std::string("\0", 1)},
    };
    for (const auto& c : cases) {
        char out[16];
        std::memset(out, '#', sizeof out);
        ns::copyTail(out, c.source, c.n);
        // Compared by count and not as a C string, so that the padding after the first zero is
        // checked too.
        EXPECT_EQ(std::string(out, c.n + 1), c.expected) << c.source << " " << c.n;
        EXPECT_EQ(out[c.n + 1], '#');
    }
}

TEST_F(tStrings, TokenizerTable) {
    struct tCase {
        const char* text;
        std::uint32_t capacity;
        std::vector<std::string> tokens;
        std::uint32_t count;  // countTokens of the whole text
    };
    // Quotes group blanks into one token and are dropped from it. An unclosed quote runs to the
    // end of the text, a closing quote ends the token even with no blank after it, and an empty
    // pair gives an empty token.
    const tCase cases[] = {
        {"a \"b c\" d", 8, {"a", "b c", "d"}, 3},
        {"a \"b c", 8, {"a", "b c"}, 2},
        {"  a\tb\r\n", 8, {"a", "b"}, 2},
        {"\"\" x", 8, {"", "x"}, 2},
        {"\"b c\"d", 8, {"b c", "d"}, 2},
        {"", 8, {}, 0},
        {" \t ", 8, {}, 0},
        // The capacity of the array bounds what is stored, whatever the text holds.
        {"x y z", 2, {"x", "y"}, 3},
        {"x \"y z\" w", 1, {"x"}, 3},
        {"x y", 0, {}, 2},
    };
    for (const auto& c : cases) {
        // tokenize needs writable text, so each row works on a copy; the tokens are counted before
        // that call, while the text is still whole.
        std::string text = c.text;
        EXPECT_EQ(ns::countTokens(text.c_str()), c.count) << c.text;
        // One slot more than the capacity holds the sentinel's address. If it is unchanged
        // afterwards, nothing was stored past the stated capacity, even when that is 0.
        std::vector<char*> slots(c.capacity + 1, nullptr);
        char sentinel = 0;
        slots[c.capacity] = &sentinel;
        const std::uint32_t stored = ns::tokenize(c.capacity, text.data(), slots.data());
        // A mismatch must end the test here, because the loop below would otherwise build strings
        // from slots that are still null.
        ASSERT_EQ(stored, c.tokens.size()) << c.text;
        for (std::size_t i = 0; i < c.tokens.size(); ++i) EXPECT_EQ(std::string(slots[i]), c.tokens[i]) << c.text;
        EXPECT_EQ(slots[c.capacity], &sentinel) << c.text;
    }
    char* slot = nullptr;
    // A null text or a null slot array yields 0 tokens.
    EXPECT_EQ(al::tokenize(1, nullptr, &slot), 0u);
    char text[] = "a";
    EXPECT_EQ(al::tokenize(1, text, nullptr), 0u);
}

TEST_F(tStrings, CompareAndFind) {
    struct tCase {
        const char* a;
        const char* b;
        int expected;
    };
    // The results are exactly -1, 0 or 1. Bytes compare as unsigned, so 0xE9 sorts after 'a' even
    // where char is signed, and a null string equals an empty one.
    const tCase cases[] = {
        {"abc", "abd", -1}, {"abd", "abc", 1}, {"ab", "abc", -1}, {"abc", "ab", 1},
        {"abc", "abc", 0},  {"", "", 0},       {"\xE9", "a", 1},  {nullptr, "", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(al::compare(c.a, c.b), c.expected) << (c.a ? c.a : "null") << "|" << c.b;

    const char* text = "hello world";
    EXPECT_EQ(ns::find(text, "o w"), text + 4);
    // "o" also occurs at index 7; the first match is the one returned.
    EXPECT_EQ(ns::find(text, "o"), text + 4);
    EXPECT_EQ(ns::find(text, ""), text);
    // "worlds" matches up to the end of the text and then fails on its last letter, so the search
    // must stop at the terminator.
    EXPECT_EQ(ns::find(text, "worlds"), nullptr);
}

}  // namespace
