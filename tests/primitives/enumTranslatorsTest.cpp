// The generated enum translators against their tables, written here as the translator tables give
// them (accepted values, remapped values, gaps), independently of the descriptions they are generated
// from: every value from -1 to 70, the large settings code 0x7FFF0000 and random values, each with a
// clean, a warning and an error status.
#include "vexory/qxkavp/ai/aiEnumTranslators.gen.h"
#include "vexory/qxkavp/kdx3/input/inputEnumTranslators.gen.h"
#include "vexory/qxkavp/output/outputEnumTranslators.gen.h"
#include "vexory/qxkavp/pllEnumTranslators.gen.h"

#include "support/makeFailed.h"
#include "support/tReport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nQXHLOG100::tStatus2;
using qxtest::reportOf;
using qxtest::tReport;
using tTranslator = std::uint32_t (*)(std::int32_t, const nQXQuarl000::tStatusRef&);

// These are compared with the file name in the status report, so they follow what the translators
// report, without a file extension.
constexpr const char* kInputSource = "vexory/qxkavp/kdx3/input/inputEnumTranslators";
constexpr const char* kAISource = "vexory/qxkavp/ai/aiEnumTranslators";
constexpr const char* kOutputSource = "vexory/qxkavp/output/outputEnumTranslators";
constexpr const char* kPLLSource = "vexory/qxkavp/pllEnumTranslators";

// One translator's expected behaviour as short text, which expectedPairs turns into a map. The
// texts are applied in a fixed order: accepted, gaps, shifted, remapped. The line is where the
// translator reports a refused value.
struct tTable {
    const char* name;
    tTranslator translate;
    const char* source;
    std::uint32_t line;
    const char* accepted;  // values and "first-last" ranges
    const char* remapped;  // "settings>field" pairs; every other accepted value maps to itself
    const char* gaps;      // accepted-range values that are refused
    std::uint32_t fallback;
    const char* shifted = "";  // "first-last:add": the field value is the settings value plus add
};

// Each macro supplies the first three members of a row: name, function and source. The number is
// only turned into text and pasted into a name, so 08 and 09 are fine here although they would be
// invalid octal literals.
#define IN(n) "inputEnumTranslator" #n, nQXVEXOP100::inputEnumTranslator##n, kInputSource
#define AI(n) "aiEnumTranslator" #n, nQXVEXOP100::aiEnumTranslator##n, kAISource
#define OUT(name) #name, nQXVEXOP100::name, kOutputSource

// In row IN(17), settings 29, 40 and 61 are refused, yet fields 40 and 29 are still reached
// through settings 62 and 63. For translateAOTrigger2Source, 46 becomes 44, 47 is refused and 48
// becomes 45, so the fields run on without a hole. The fallback can also be a regular result:
// translatePLLValue gives 1 for the refused 10 and for the accepted 0 and 11, so the status alone
// tells them apart.
const tTable kTables[] = {
    {IN(01), 20, "0-1", "", "", 0},
    {IN(02), 40, "0-1", "", "", 0},
    {IN(03), 60, "0-1", "", "", 0},
    {IN(04), 80, "0-3", "", "", 0},
    {IN(05), 100, "0-1", "", "", 0},
    {IN(06), 120, "0-1", "", "", 0},
    {IN(07), 140, "0-1", "", "", 0},
    {IN(08), 160, "0-1", "", "", 0},
    {IN(09), 180, "0-1", "", "", 0},
    {IN(10), 200, "0-1", "", "", 0},
    {IN(11), 220, "0-1", "", "", 0},
    {IN(12), 240, "0-1", "", "", 0},
    {IN(13), 260, "0-1", "", "", 0},
    {IN(14), 280, "0-1", "", "", 0},
    {IN(15), 300, "0-1", "", "", 0},
    {IN(16), 320, "0-1", "", "", 0},
    {IN(17), 340, "0-63", "62>40 63>29", "29 40 61", 0},
    {IN(18), 360, "0-61", "", "", 0},
    {IN(19), 380, "0-63", "29>42 40>41 62>40 63>29", "41 42 61", 0},
    {IN(20), 400, "0-1", "", "", 0},
    {IN(21), 420, "0-61", "61>40", "28 29 40", 0},
    {IN(22), 440, "0-60", "", "28 29", 0},
    {IN(23), 460, "0-61", "40>41 61>40", "28 29 41 42", 0},
    {IN(24), 480, "0-61", "61>40", "29 32-35 40", 0},
    {IN(25), 500, "0-60", "", "29 32-35", 0},
    {IN(26), 520, "0-61", "40>41 61>40", "29 32-35 41 42", 0},
    {IN(27), 540, "0-61", "61>40", "29 32-35 40", 0},
    {IN(28), 560, "0-60", "", "29 32-35", 0},
    {IN(29), 580, "0-61", "40>41 61>40", "29 32-35 41 42", 0},
    {IN(30), 600, "0-1", "", "", 0},
    {IN(31), 620, "0-34", "0>28 19>18 32>0 33>19 34>31", "18 28 31", 28},
    {IN(32), 640, "0-2", "", "", 0},
    {IN(33), 660, "0-3", "", "", 0},
    {AI(01), 20, "0-1", "", "", 0},
    {AI(02), 40, "0-1", "", "", 0},
    {AI(03), 60, "0-61 2147418112", "18>28 61>18 2147418112>31", "28", 0},
    {AI(04), 80, "0-61 64 65",
     "3>4 5>4 7>8 9>8 11>12 13>12 15>16 17>16 19>20 21>20 23>24 25>24 32>33 34>33 36>37 38>37 46>47 48>47 "
     "50>51 52>51 54>55 56>55 58>59 60>59 18>28 61>18 64>41 65>42",
     "28 41 42", 0},
    {AI(05), 100, "0 2", "2>1", "", 0},
    {AI(06), 120, "0-60 64", "18>31 64>18", "", 0},
    {AI(07), 140, "0-60", "", "28 29", 0},
    {AI(08), 160, "0-60 64", "64>41", "28 29 41 42", 0},
    {AI(09), 180, "0-34", "0>28 19>18 32>0 33>19 34>31", "18 28 31", 28},
    {AI(10), 200, "0-1", "", "", 0},
    {AI(11), 220, "0-60", "18>36 19>37 36>18 37>19", "29 32-35", 0},
    {AI(12), 240, "0-60 64", "18>36 19>37 36>18 37>19 64>41", "29 32-35 41 42", 0},
    {AI(13), 260, "0-60", "", "29 32-35", 0},
    {AI(14), 280, "0-60 64", "64>41", "29 32-35 41 42", 0},
    {OUT(translateAODACConfigBit6), 32, "0-2", "2>1", "", 0},
    {OUT(translateAODACConfigBit7), 50, "0-1", "", "", 0},
    {OUT(translateOutFIFOMode), 74, "0-3", "", "", 0},
    {OUT(translateOutUISource), 124, "0-34", "0>28 32>0 33>18 34>31", "18 28 31", 0},
    {OUT(translateAOTrigger2Source), 202, "0-65", "32>28 33>29 65>61", "28 29 47 64", 0, "34-46:-2 48-63:-3"},
    {OUT(translateDOTrigger2Source), 278, "0-64", "32>28 33>29 47>44", "28 29 46", 0, "34-45:-2 48-64:-3"},
    {OUT(translateAOTrigger1Source), 355, "0-64", "32>18 33>28 34>29", "18 28 29 47", 0, "35-46:-3 48-64:-3"},
    {OUT(translateDOTrigger1Source), 430, "0-64", "32>18 33>28 34>29 47>43", "18 28 29 46", 0, "35-45:-3 48-64:-3"},
    {OUT(translateAOTrigger0Source), 505, "0-63", "32>18 33>19", "18 19 28 29 47", 0, "34-46:-2 48-63:-3"},
    {OUT(translateDOTrigger0Source), 578, "0-63", "32>18 33>19 47>44", "18 19 28 29 46", 0, "34-45:-2 48-63:-3"},
    {OUT(translateAOTriggerPolarity), 604, "0-1", "", "", 0},
    {OUT(translateDOTriggerPolarity), 620, "0-1", "", "", 0},
    {OUT(translateOutUIPolarity), 636, "0-1", "", "", 0},
    {OUT(translateAOTrigger0Polarity), 654, "0-1", "", "", 0},
    {OUT(translateDOTrigger0Polarity), 670, "0-1", "", "", 0},
    {OUT(translateOutUIKind), 689, "0-2", "2>1", "", 0},
    {OUT(translateOutModeFlag), 707, "0-1", "", "", 0},
    {OUT(translateOutMode2Select), 726, "0-2", "", "", 0},
    {"translatePLLValue", nQXVEXOP100::translatePLLValue, kPLLSource, 56, "0-29", "0>1 9>4 11>1 12>2 13>3", "10", 1,
     "1-8:4 14-29:-1"},
};

#undef IN
#undef AI
#undef OUT

// Expands text such as "29 32-35" into 29, 32, 33, 34 and 35. The first dash separates the two
// ends of a range, so negative values cannot be written. An empty text gives an empty set.
std::set<std::int64_t> valuesOf(const std::string& text) {
    std::set<std::int64_t> values;
    std::istringstream in(text);
    for (std::string item; in >> item;) {
        const auto dash = item.find('-');
        const std::int64_t first = std::stoll(item.substr(0, dash));
        const std::int64_t last = dash == std::string::npos ? first : std::stoll(item.substr(dash + 1));
        for (std::int64_t v = first; v <= last; ++v) values.insert(v);
    }
    return values;
}

// Settings value -> field value of the listed values.
std::map<std::int64_t, std::uint32_t> expectedPairs(const tTable& t) {
    // Starts with every accepted value mapping to itself; the steps below then remove or overwrite
    // entries, so their order matters.
    std::map<std::int64_t, std::uint32_t> pairs;
    for (const std::int64_t v : valuesOf(t.accepted)) pairs[v] = static_cast<std::uint32_t>(v);
    for (const std::int64_t v : valuesOf(t.gaps)) pairs.erase(v);
    std::istringstream shifts(t.shifted);
    // In "34-46:-2" the part before the colon is a range and the rest a signed number. The sum
    // uses the settings value and not the stored field, so shifts do not add up. Values already
    // erased as gaps are skipped, so a shift cannot bring them back.
    for (std::string item; shifts >> item;) {
        const auto colon = item.find(':');
        const std::int64_t add = std::stoll(item.substr(colon + 1));
        for (const std::int64_t v : valuesOf(item.substr(0, colon)))
            if (pairs.count(v) != 0) pairs[v] = static_cast<std::uint32_t>(v + add);
    }
    // Runs last, so a remapped pair overrides both the identity and a shift.
    std::istringstream in(t.remapped);
    for (std::string item; in >> item;) {
        const auto arrow = item.find('>');
        pairs[std::stoll(item.substr(0, arrow))] = static_cast<std::uint32_t>(std::stoul(item.substr(arrow + 1)));
    }
    return pairs;
}

// The values every translator is asked about.
std::vector<std::int32_t> probes() {
    std::vector<std::int32_t> values;
    for (std::int32_t v = -1; v <= 70; ++v) values.push_back(v);
    // Accepted by aiEnumTranslator03 alone, where it gives 31; the other translators must refuse
    // it. The loop above ends at 70, beyond the highest small setting in the tables, which is 65.
    values.push_back(0x7FFF0000);
    // The fixed seed makes the engine repeat its sequence, so a failing value comes back in the
    // next run with the same standard library.
    std::mt19937 random(20);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    for (int i = 0; i < 64; ++i) values.push_back(any(random));
    // The random draw is unlikely to hit the two extremes, so they are added by hand.
    values.push_back(INT32_MIN);
    values.push_back(INT32_MAX);
    return values;
}

const tReport kEarlierError{qxtest::kIncomingError, "test", 1};
const tReport kEarlierWarning{50152, "test", 2};

// A listed value gives its field value and leaves the status as it was, clean, warning or error. Any
// other value gives the fallback and reports -50150 at the translator's line into a clean status or over a
// warning; an earlier error stays.
TEST(tEnumTranslators, EveryValueMapsOrFailsAtTheTranslatorsLine) {
    const std::vector<std::int32_t> values = probes();
    for (const tTable& t : kTables) {
        SCOPED_TRACE(t.name);
        // Built once per translator, since the same map serves every value and every starting
        // status.
        const auto pairs = expectedPairs(t);
        const tReport refused{-50150, t.source, t.line};
        for (const std::int32_t value : values) {
            SCOPED_TRACE(testing::Message() << "value " << value);
            // The map has 64-bit keys, so a negative value keeps its sign in the search and cannot
            // meet an accepted one.
            const auto listed = pairs.find(value);
            const bool isListed = listed != pairs.end();
            // Does not depend on the status: a translator is expected to give the same number when
            // it is entered with an error, unlike the catalog lookups, which then answer nothing.
            const std::uint32_t expected = isListed ? listed->second : t.fallback;
            // A refused value replaces a warning but not an error, so the third row expects the
            // same report on both sides whether or not the value is listed.
            const struct {
                tReport before;
                tReport after;
            } statuses[] = {{qxtest::kClean, isListed ? qxtest::kClean : refused},
                            {kEarlierWarning, isListed ? kEarlierWarning : refused},
                            {kEarlierError, kEarlierError}};
            for (const auto& s : statuses) {
                // A new status for each call keeps a refusal from turning into the "earlier error"
                // of the next one.
                tStatus2 status;
                if (s.before.code != 0)
                    status.setCode(s.before.code, "qxvexork", s.before.file.c_str(), s.before.line);
                EXPECT_EQ(t.translate(value, status), expected) << "status before: " << s.before;
                EXPECT_EQ(reportOf(status), s.after) << "status before: " << s.before;
            }
        }
    }
}

}  // namespace
