// The module's version functions, the version text form and the version-information texts.
#include "support/tBenchTest.h"

#include "objects/codegen/qxvexor/version.h"

#include <qx/bench/trace.h>

#include <cstring>
#include <optional>

namespace {

// Clears the library trace on both sides of each test, inside the base fixture's own set-up and
// tear-down. The trace is shared state: lines left over would spoil the exact counts below, and
// the test that disables the trace leaves restoring it to the fixture.
class tVersionTest : public qxtest::tBenchTest {
protected:
    void SetUp() override {
        tBenchTest::SetUp();
        qxbench::resetLibraryTrace();
    }
    void TearDown() override {
        qxbench::resetLibraryTrace();
        tBenchTest::TearDown();
    }
};

std::string text(std::uint32_t word) {
    char buffer[tYQVersion::kTextSize];
    // The returned std::string takes its copy before the local buffer goes out of scope.
    return tYQVersion(word).toString(buffer);
}

// The word holds 8 bits of major version, 4 of minor, 4 of fix, 2 of stage and 14 of build.
// 0x0A5B8123 splits into 10, 5, 11, stage 2 and 0x123 = 291, hence 10.5.11b291. Stages 0 to 3
// print as d, a, b and f.
TEST_F(tVersionTest, TextForm) {
    struct tCase {
        std::uint32_t word;
        const char* expected;
    };
    for (const tCase c :
         {tCase{0x0200C000, "2.0.0f0"}, tCase{0x02004000, "2.0.0a0"}, tCase{0x01234005, "1.2.3a5"},
          tCase{0x0A5B8123, "10.5.11b291"}, tCase{0, "0.0.0d0"}, tCase{0xFFFFFFFF, "255.15.15f16383"}}) {
        EXPECT_EQ(text(c.word), c.expected);
    }
    EXPECT_EQ(tYQVersion::make(10, 5, 11, 2, 291).getWord(), 0x0A5B8123u);
}

TEST_F(tVersionTest, CurrentAndOldestCompatible) {
    std::int32_t current = 0, oldest = 0;
    nQXVEXOR100::getCurrentVersion(current);
    nQXVEXOR100::getOldestCompatibleVersion(oldest);
    EXPECT_EQ(current, 0x0200C000);
    EXPECT_EQ(oldest, 0x02004000);
    // Compared unsigned, because a major version of 128 or more sets the sign bit. With the fields
    // ordered from major down to build, comparing words compares versions.
    EXPECT_GE(static_cast<std::uint32_t>(current), static_cast<std::uint32_t>(oldest));
}

constexpr std::uint32_t kCurrent = 0x0200C000;

// A request passes when its range overlaps the installed one: upper not below the oldest version
// and lower not above the current one. 0x02003FFF lies one below the oldest, 0x02004000, and gives
// -50253; a lower bound one above the current version gives -50252.
TEST_F(tVersionTest, CompareVersion) {
    struct tCase {
        std::uint32_t upper, lower;
        std::int32_t entry;
        const char* component;
        std::int32_t expected;
        std::uint32_t traceLine;  // 0: no trace line
    };
    const tCase cases[] = {
        {kCurrent, kCurrent, 0, nullptr, 0, 0},
        {0x02004000, 0x02004000, 0, nullptr, 0, 0},
        {0xFFFFFFFF, 0x02004000, 0, nullptr, 0, 0},  // a wider range than installed is served
        {0x02003FFF, 0x02000000, 0, nullptr, -50253, 105},
        {kCurrent + 1, kCurrent + 1, 0, nullptr, -50252, 105},
        {0x01000000, 0x02000000, 0, nullptr, -50000, 105},  // wrong order is tested first
        {0x02003FFF, 0x02000000, 0, "qxfoo", -50253, 117},
        {kCurrent, kCurrent, +50202, nullptr, +50202, 0},        // a warning stays on a pass
        {0x02003FFF, 0x02000000, +50202, nullptr, -50253, 105},  // and gives way to an error
        {0x02003FFF, 0x02000000, -1, nullptr, -1, 0},            // an error on entry: nothing at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.upper << " " << c.lower << std::dec << " entry " << c.entry);
        std::int32_t status = c.entry;
        nQXVEXOR100::compareVersion(tYQVersion(c.upper), tYQVersion(c.lower), status, c.component);
        EXPECT_EQ(status, c.expected);
        // Takes the lines out of the trace, so the next row starts with none.
        const auto lines = qxbench::takeLibraryTraceLines();
        if (c.traceLine == 0) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        // Guards the access to lines[0]. A silent trace must stop here and not read an empty list.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, "warning");
        EXPECT_EQ(lines[0].component, "qxvexork");
        EXPECT_EQ(lines[0].file, "objects/codegen/qxvexor/version");
        EXPECT_EQ(lines[0].line, c.traceLine);
        EXPECT_EQ(lines[0].check, "CHECK(dubStatusIsNonfatal(status))");
    }
}

TEST_F(tVersionTest, TraceTextsNameTheTwoRanges) {
    std::int32_t status = 0;
    nQXVEXOR100::compareVersion(tYQVersion(kCurrent + 1), tYQVersion(kCurrent + 1), status, nullptr);
    // Lower above current, with lower and upper apart: (code, component, lower, upper, oldest, current).
    nQXVEXOR100::compareVersion(tYQVersion(kCurrent + 5), tYQVersion(kCurrent + 1), status = 0, "qxfoo");
    const auto lines = qxbench::takeLibraryTraceLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text,
              "version check failed with status = -50252. The calling component desires the range 2.0.0f1 - "
              "2.0.0f1 however the installed range is 2.0.0a0 - 2.0.0f0");
    EXPECT_EQ(lines[1].text,
              "version check failed with status = -50252. Component 'qxfoo' desires the range 2.0.0f1 - 2.0.0f5 "
              "however the installed range is 2.0.0a0 - 2.0.0f0");
}

TEST_F(tVersionTest, SilencedTraceStillSetsTheStatus) {
    qxbench::setLibraryTraceEnabled(false);
    std::int32_t status = 0;
    nQXVEXOR100::compareVersion(tYQVersion(0x02003FFF), tYQVersion(0x02000000), status, nullptr);
    EXPECT_EQ(status, -50253);
    EXPECT_TRUE(qxbench::takeLibraryTraceLines().empty());
}

// The table's order is part of the contract, since index 5 is read directly as the product
// version. A null entry ends it after the nine texts.
TEST_F(tVersionTest, VersionInformationTexts) {
    const char* const* table = nQXVEXOR100::getVersionInformation();
    const char* const keys[] = {"CompanyName",      "LegalCopyright",  "ProductName",
                                "OriginalFilename", "FileDescription", "ProductVersion",
                                "FileVersion",      "InternalName",    "Comments"};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        // Must stop on a null entry, because building a std::string from null is undefined.
        ASSERT_NE(table[i], nullptr);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The text after the equals sign stays unchecked here.
        EXPECT_EQ(std::string(table[i]).rfind(std::string("nQXVersion_") + keys[i] + "=", 0), 0u) << table[i];
    }
    EXPECT_EQ(table[std::size(keys)], nullptr);
    // The texts and the build text carry the version the word says.
    EXPECT_EQ(std::string(table[5]), "nQXVersion_ProductVersion=" + text(kCurrent));
    EXPECT_EQ(std::string(nQXVEXOR100::kModuleBuildText).rfind("qxvexork " + text(kCurrent) + ", built ", 0), 0u);
}

}  // namespace
