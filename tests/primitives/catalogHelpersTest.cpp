// The catalog's lookups beyond the device keys: the name lookup's exactness, the row list, the
// range lookup of a front end, and the further capability helpers as one table each.
#include "support/tReport.h"

#include "qxkavrlp/tCapsList.h"
#include "source/qxkavrlp/tAICaps.h"
#include "source/qxkavrlp/tAIExcitationCaps.h"
#include "qxkavrlp/tAIFrontEndCaps.h"
#include "source/qxkavrlp/tAI_ADCCaps.h"
#include "source/qxkavrlp/tCapsNameValueDictionary.h"
#include "source/qxkavrlp/tCapsWordList.h"
#include "source/qxkavrlp/tDMMCaps.h"

#include <gtest/gtest.h>

#include <functional>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using namespace nQXVEXORLP100;

// Builds a symmetric interval: volts(10000, -3) runs from -10 to +10 in unit 1. The mantissa must
// not be INT32_MIN, whose negation overflows.
constexpr tInterval volts(std::int32_t mantissa, std::int16_t exponent = 0, std::uint16_t unit = 1) {
    return {{-mantissa, exponent, unit}, {mantissa, exponent, unit}};
}

TEST(tCatalogLookups, TheRowListAndTheExactName) {
    tStatus2 status;
    const auto count = tCapsList::getCount(status);
    // The list is a half-open range, so the distance between its ends must equal the count. The
    // loop below runs to the end pointer and not to a null entry, which is why a null inside the
    // range counts as a failure.
    EXPECT_EQ(static_cast<std::size_t>(tCapsList::getListEnd() - tCapsList::getList()), count);
    for (const tDeviceCaps* const* row = tCapsList::getList(); row != tCapsList::getListEnd(); ++row)
        ASSERT_NE(*row, nullptr);
    const tDeviceCaps* row = tCapsList::findByName("QN-4101", status);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->modelName, "QN-4101");
    // Lower case, a trailing space and an extra digit each rule out a looser comparison; one that
    // stopped after the length of the row's name would accept "QN-41010".
    for (const char* near : {"qn-4101", "QN-4101 ", "QN-41010", ""}) {
        SCOPED_TRACE(near);
        // Each name gets a new status, because a shared one would carry the first miss into the
        // later checks.
        tStatus2 miss;
        EXPECT_EQ(tCapsList::findByName(near, miss), nullptr);
        EXPECT_EQ(reportOf(miss), (tReport{-223747, "qxkavrlp/tCapsList", 47}));
    }
}

TEST(tCatalogLookups, FindRangeOfAFrontEnd) {
    tStatus2 status;
    // Needs this model in the catalog with an analog input record, since both are followed before
    // the first assertion.
    const tAIFrontEndCaps* caps = tCapsList::findByName("QN-4101", status)->analogInput->frontEndCaps();
    ASSERT_NE(caps, nullptr);
    const char* kFile = "qxkavrlp/tAIFrontEndCaps";
    // ±10 V written with exponent -3 is the list's ±10 V.
    const tInterval tenInMillivolts = volts(10000, -3);
    const tInterval* found = caps->findRange(&tenInMillivolts, status);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(reportOf(status), kClean);
    // Mantissa 10 with exponent 0 shows that the answer is the list's own interval; the argument
    // was written as 10000 with exponent -3.
    EXPECT_EQ(found->high.mantissa, 10);
    EXPECT_EQ(found->high.exponent, 0);
    bool listed = false;
    // Looks for the returned address in the null-terminated range list, so an equal copy from
    // elsewhere would not pass.
    for (const tInterval* const* r = caps->rangeSet->ranges; *r != nullptr; ++r) listed = listed || *r == found;
    EXPECT_TRUE(listed);

    const tInterval three = volts(3);
    const tInterval tenOtherUnit = volts(10, 0, 2);
    // A null range and an absent one differ in both code and line, so a caller can tell a bad
    // argument from an unsupported range.
    struct {
        const tInterval* range;
        tReport report;
    } const misses[] = {
        {nullptr, {-223749, kFile, 67}}, {&three, {-50150, kFile, 80}}, {&tenOtherUnit, {-50150, kFile, 80}}};
    for (const auto& m : misses) {
        tStatus2 miss;
        EXPECT_EQ(caps->findRange(m.range, miss), nullptr);
        EXPECT_EQ(reportOf(miss), m.report);
    }
    tStatus2 failed;
    failed.setCode(-1, "qxvexork", "earlier", 1);
    // This range was found above with a clean status, so the null answer comes from the earlier
    // error alone.
    EXPECT_EQ(caps->findRange(&tenInMillivolts, failed), nullptr);
    EXPECT_EQ(reportOf(failed), (tReport{-1, "earlier", 1}));
}

// ---- The further capability helpers ---------------------------------------------------------------

TEST(tCapsHelpers, Excitation) {
    // An entry pairs a kind with a value. The list holds pointers to these locals and ends with
    // null; results are compared by address, so the entries must stay in place while the record is
    // used.
    const tAIExcitationCaps::tEntry twoVolts{1, {2, 0, 1}};
    const tAIExcitationCaps::tEntry tenMilliamps{2, {10, -3, 3}};
    const tAIExcitationCaps::tEntry* const list[] = {&twoVolts, &tenMilliamps, nullptr};
    const tAIExcitationCaps caps{list};
    // A null list behaves as an empty one: nothing is found in it, and the lookups report as for
    // any other miss.
    const tAIExcitationCaps none{nullptr};
    const char* kFile = "source/qxkavrlp/tAIExcitationCaps";
    // 2000 * 10^-3 equals 2, so the first case finds twoVolts although its mantissa differs. The
    // misses change one part at a time, kind, unit or value, so each part has to take part in the
    // comparison.
    struct {
        const tAIExcitationCaps* caps;
        tAIExcitationCaps::tEntry wanted;
        const tAIExcitationCaps::tEntry* found;
    } const cases[] = {
        {&caps, {1, {2000, -3, 1}}, &twoVolts},                                      // equal after alignment
        {&caps, {2, {10, -3, 3}}, &tenMilliamps}, {&caps, {2, {2, 0, 1}}, nullptr},  // same value, other kind
        {&caps, {1, {2, 0, 3}}, nullptr},                                            // other unit
        {&caps, {1, {3, 0, 1}}, nullptr},         {&none, {1, {2, 0, 1}}, nullptr},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // The two calls need separate statuses because they treat a miss differently: hasEntry
        // answers false and stays clean, findEntry reports -50150.
        tStatus2 has;
        EXPECT_EQ(cases[i].caps->hasEntry(cases[i].wanted, has), cases[i].found != nullptr);
        EXPECT_EQ(reportOf(has), kClean);
        tStatus2 find;
        EXPECT_EQ(cases[i].caps->findEntry(cases[i].wanted, find), cases[i].found);
        const tReport miss{-50150, kFile, 41};
        EXPECT_EQ(reportOf(find), cases[i].found != nullptr ? kClean : miss);
    }
}

TEST(tCapsHelpers, ConverterEntries) {
    using tEntry = tAI_ADCCaps::tEntry;
    // Neither the keys nor the second numbers are in order, so a lookup must scan the whole list.
    // e2 and e4 share 100 to show which one wins a tie.
    const tEntry e1{7, 500}, e2{3, 100}, e3{9, 900}, e4{4, 100};
    const tEntry* const list[] = {&e1, &e2, &e3, &e4, nullptr};
    const tAI_ADCCaps caps{list};
    const tAI_ADCCaps empty{nullptr};
    const char* kFile = "source/qxkavrlp/tAI_ADCCaps";
    using tLookup = const tEntry* (*)(const tAI_ADCCaps&, tStatus2&);
    // The lambdas capture nothing, which lets them convert to plain function pointers; the record
    // therefore comes in as an argument. For the limit 600, e3 with 900 is out and 500 beats 100,
    // giving e1. The limit 100 includes entries equal to it, and e2 wins over e4 because it comes
    // first.
    struct {
        const char* what;
        tLookup lookup;
        const tEntry* found;
    } const hits[] = {
        {"key 9", [](const tAI_ADCCaps& c, tStatus2& s) { return c.findByKey(9, s); }, &e3},
        {"2nd", [](const tAI_ADCCaps& c, tStatus2& s) { return c.nth(2, s); }, &e2},
        {"smallest, the first of two", [](const tAI_ADCCaps& c, tStatus2& s) { return c.smallest(s); }, &e2},
        {"largest", [](const tAI_ADCCaps& c, tStatus2& s) { return c.largest(s); }, &e3},
        {"largest not above 600", [](const tAI_ADCCaps& c, tStatus2& s) { return c.largestNotAbove(600, s); }, &e1},
        {"largest not above 100", [](const tAI_ADCCaps& c, tStatus2& s) { return c.largestNotAbove(100, s); }, &e2},
    };
    for (const auto& h : hits) {
        SCOPED_TRACE(h.what);
        tStatus2 s;
        EXPECT_EQ(h.lookup(caps, s), h.found);
        EXPECT_EQ(reportOf(s), kClean);
    }

    tStatus2 status;
    // Positions count from 1, in line with nth, which leaves 0 free to mean "not found".
    EXPECT_EQ(caps.positionOf(&e3, status), 3u);
    EXPECT_EQ(caps.positionOf(&e1, status), 1u);
    EXPECT_EQ(reportOf(status), kClean);

    // Each miss at its own report line, written out here so that a changed line shows.
    struct {
        const char* what;
        tLookup lookup;
        std::uint32_t line;
    } const misses[] = {
        {"key", [](const tAI_ADCCaps& c, tStatus2& s) { return c.findByKey(8, s); }, 38},
        {"0th", [](const tAI_ADCCaps& c, tStatus2& s) { return c.nth(0, s); }, 66},
        {"5th", [](const tAI_ADCCaps& c, tStatus2& s) { return c.nth(5, s); }, 66},
        {"below all", [](const tAI_ADCCaps& c, tStatus2& s) { return c.largestNotAbove(99, s); }, 114},
        {"empty smallest", [](const tAI_ADCCaps&, tStatus2& s) { return tAI_ADCCaps{nullptr}.smallest(s); }, 81},
        {"empty largest", [](const tAI_ADCCaps&, tStatus2& s) { return tAI_ADCCaps{nullptr}.largest(s); }, 97},
    };
    for (const auto& m : misses) {
        SCOPED_TRACE(m.what);
        tStatus2 miss;
        EXPECT_EQ(m.lookup(caps, miss), nullptr);
        EXPECT_EQ(reportOf(miss), (tReport{-223749, kFile, m.line}));
    }
    // Has the contents of e1 at another address. Its position is 0, so entries are identified by
    // pointer and not by value.
    const tEntry stranger{7, 500};
    tStatus2 position;
    EXPECT_EQ(caps.positionOf(&stranger, position), 0u);
    EXPECT_EQ(reportOf(position), (tReport{-223749, kFile, 52}));
    tStatus2 emptyPosition;
    // An empty list reports from the same line as an entry that is not in the list, so callers see
    // one kind of miss.
    EXPECT_EQ(empty.positionOf(&e1, emptyPosition), 0u);
    EXPECT_EQ(reportOf(emptyPosition), (tReport{-223749, kFile, 52}));
}

TEST(tCapsHelpers, ConverterTypesAndCodes) {
    // Each pair is read in both directions, so the two functions must stay inverses of each other.
    // One status serves both calls because neither may change it.
    const std::uint32_t pairs[][2] = {{1, 14713}, {2, 14714}, {3, 14712}, {4, 10195}};
    for (const auto& p : pairs) {
        tStatus2 status;
        EXPECT_EQ(tAI_ADCCaps::codeOfType(p[0], status), p[1]);
        EXPECT_EQ(tAI_ADCCaps::typeOfCode(p[1], status), p[0]);
        EXPECT_EQ(reportOf(status), kClean);
    }
    const char* kFile = "source/qxkavrlp/tAI_ADCCaps";
    // Every number here is invalid both as a type and as a code, so one loop can test both
    // directions. 0 and 5 enclose the types 1 to 4, while 14715 and 10196 lie one above known
    // codes. The answer 0 is itself no valid type or code.
    for (std::uint32_t other : {0u, 5u, 14715u, 10195u + 1}) {
        SCOPED_TRACE(other);
        tStatus2 type;
        EXPECT_EQ(tAI_ADCCaps::codeOfType(other, type), 0u);
        EXPECT_EQ(reportOf(type), (tReport{-223744, kFile, 131}));
        tStatus2 code;
        EXPECT_EQ(tAI_ADCCaps::typeOfCode(other, code), 0u);
        EXPECT_EQ(reportOf(code), (tReport{-223744, kFile, 146}));
    }
}

TEST(tCapsHelpers, MultimeterKeysAndRanges) {
    const std::int32_t k1 = 10, k2 = -4;
    // The list holds pointers to the keys, so its end is a null pointer and a negative key such as
    // -4 needs no special treatment.
    const std::int32_t* const keys[] = {&k1, &k2, nullptr};
    const tInterval ten = volts(10), one = volts(1);
    // tenA and tenB have the same range and differ in the flag, so a search by range alone would
    // return tenA for both.
    const tDMMCaps::tRange tenA{&ten, 0}, tenB{&ten, 1}, oneA{&one, 0};
    const tDMMCaps::tRange* const ranges[] = {&tenA, &tenB, &oneA, nullptr};
    const tDMMCaps caps{keys, ranges};
    const tDMMCaps bare{nullptr, nullptr};
    const char* kFile = "source/qxkavrlp/tDMMCaps";

    tStatus2 status;
    EXPECT_TRUE(caps.hasKey(-4, status));
    // A key missing from an existing list is an ordinary "no" and leaves the status clean, while a
    // null list is reported. The bare record comes last because its error would stay in the shared
    // status.
    EXPECT_FALSE(caps.hasKey(11, status));
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_FALSE(bare.hasKey(10, status));
    EXPECT_EQ(reportOf(status), (tReport{-50150, kFile, 29}));

    const tInterval tenInMillivolts = volts(10000, -3);
    const tInterval two = volts(2);
    // In the first case 10000 * 10^-3 equals 10, so tenA matches in range but fails on flag 1, and
    // the search goes on to tenB. The range of oneA with flag 1 gives the same report as an
    // unknown range.
    struct {
        const tInterval* range;
        std::uint32_t flag;
        const tDMMCaps::tRange* found;
        tReport report;
    } const cases[] = {
        {&tenInMillivolts, 1, &tenB, kClean},        {&ten, 0, &tenA, kClean},
        {&one, 1, nullptr, {-50150, kFile, 58}},     {&two, 0, nullptr, {-50150, kFile, 58}},
        {nullptr, 0, nullptr, {-223749, kFile, 44}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        tStatus2 s;
        EXPECT_EQ(caps.findRange(cases[i].range, cases[i].flag, s), cases[i].found);
        EXPECT_EQ(reportOf(s), cases[i].report);
    }
}

// Entered with an error, every lookup that would find an entry answers nothing and keeps the error.
TEST(tCapsHelpers, AnErrorStatusFindsNothing) {
    // These small records hold exactly what the lookups below ask for, so each of them succeeds
    // when the status is clean.
    const tAIExcitationCaps::tEntry twoVolts{1, {2, 0, 1}};
    const tAIExcitationCaps::tEntry* const excitations[] = {&twoVolts, nullptr};
    const tAIExcitationCaps excitation{excitations};
    const tAI_ADCCaps::tEntry e1{7, 500}, e2{9, 900};
    const tAI_ADCCaps::tEntry* const converters[] = {&e1, &e2, nullptr};
    const tAI_ADCCaps converter{converters};
    const std::int32_t key = 10;
    const std::int32_t* const keys[] = {&key, nullptr};
    const tInterval ten = volts(10);
    const tDMMCaps::tRange tenA{&ten, 0};
    const tDMMCaps::tRange* const ranges[] = {&tenA, nullptr};
    const tDMMCaps multimeter{keys, ranges};
    // The lambdas capture the local records, so they need std::function and not a function
    // pointer. Reducing each answer to a bool lets one loop handle pointers, numbers and flags.
    struct {
        const char* what;
        std::function<bool(tStatus2&)> found;  // whether the lookup answered anything
    } const lookups[] = {
        {"has excitation", [&](tStatus2& s) { return excitation.hasEntry(twoVolts, s); }},
        {"find excitation", [&](tStatus2& s) { return excitation.findEntry(twoVolts, s) != nullptr; }},
        {"by key", [&](tStatus2& s) { return converter.findByKey(9, s) != nullptr; }},
        {"position", [&](tStatus2& s) { return converter.positionOf(&e2, s) != 0; }},
        {"nth", [&](tStatus2& s) { return converter.nth(1, s) != nullptr; }},
        {"smallest", [&](tStatus2& s) { return converter.smallest(s) != nullptr; }},
        {"largest", [&](tStatus2& s) { return converter.largest(s) != nullptr; }},
        {"largest not above", [&](tStatus2& s) { return converter.largestNotAbove(600, s) != nullptr; }},
        {"code of type", [](tStatus2& s) { return tAI_ADCCaps::codeOfType(1, s) != 0; }},
        {"type of code", [](tStatus2& s) { return tAI_ADCCaps::typeOfCode(14713, s) != 0; }},
        {"multimeter key", [&](tStatus2& s) { return multimeter.hasKey(10, s); }},
        {"multimeter range", [&](tStatus2& s) { return multimeter.findRange(&ten, 0, s) != nullptr; }},
    };
    for (const auto& lookup : lookups) {
        SCOPED_TRACE(lookup.what);
        tStatus2 clean;
        // The clean run proves that the lookup has something to find. Without it, a false in the
        // second run could come from a wrong key or record and not from the error.
        EXPECT_TRUE(lookup.found(clean));
        EXPECT_EQ(reportOf(clean), kClean);
        tStatus2 failed;
        failed.setCode(-7, "qxvexork", "test", 1);
        EXPECT_FALSE(lookup.found(failed));
        EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 1}));
    }
}

TEST(tCapsHelpers, WordPredicates) {
    const tCapsWordEntry zero{0}, one{1}, two{2};
    // One entry may appear twice in a list; the predicates look at the words and not at the
    // addresses.
    const tCapsWordEntry* const ones[] = {&one, &one, nullptr};
    const tCapsWordEntry* const zeros[] = {&zero, nullptr};
    const tCapsWordEntry* const mixed[] = {&one, &zero, &two, nullptr};
    const tCapsWordEntry* const empty[] = {nullptr};
    // For the words 1, 0 and 2, both "any" questions are true and both "all" questions false. A
    // list without words gives the reverse, as nothing contradicts "all", and a null list counts
    // as such a list.
    struct {
        const tCapsWordEntry* const* list;
        bool notOne, notZero, allOne, allZero;
    } const cases[] = {
        {ones, false, true, true, false},  {zeros, true, false, false, true},   {mixed, true, true, false, false},
        {empty, false, false, true, true}, {nullptr, false, false, true, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tCapsWordList::anyWordNotOne(cases[i].list), cases[i].notOne);
        EXPECT_EQ(tCapsWordList::anyWordNotZero(cases[i].list), cases[i].notZero);
        EXPECT_EQ(tCapsWordList::allWordsEqual(cases[i].list, 1), cases[i].allOne);
        EXPECT_EQ(tCapsWordList::allWordsEqual(cases[i].list, 0), cases[i].allZero);
    }
}

TEST(tCapsHelpers, NameValueDictionary) {
    using tEntry = tCapsNameValueDictionary::tEntry;
    // The dictionary keeps pointers to both tables. Since it is constexpr, they must have static
    // storage, as addresses of ordinary locals are not constant expressions. A null name ends each
    // table.
    static constexpr tEntry first[] = {{"Volts", 1}, {"Amps", 2}, {nullptr, 0}};
    // "amps" repeats a name of the first table with another value, to show which table is searched
    // first.
    static constexpr tEntry second[] = {{"Ohms", 3}, {"\xC4mps", 4}, {"amps", 9}, {nullptr, 0}};
    constexpr tCapsNameValueDictionary dictionary(first, second);
    // Case is ignored for ASCII letters only: "\xC4MPS" finds 4, but 0xE4 does not match 0xC4
    // although they differ by 0x20 like an ASCII case pair. "aMpS" gives 2 from the first table
    // and not 9 from the second. A name must match in full length, and -1 stands for no match,
    // null included.
    struct {
        const char* name;
        std::int32_t value;
    } const names[] = {{"volts", 1},    {"VOLTS", 1}, {"aMpS", 2},    {"OHMS", 3}, {"\xC4MPS", 4},
                       {"\xE4mps", -1}, {"Volt", -1}, {"Voltss", -1}, {"", -1},    {nullptr, -1}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name != nullptr ? n.name : "(null)");
        EXPECT_EQ(dictionary.valueOf(n.name), n.value);
    }
    // Searched on its own, the second table does yield its "amps" entry with value 9, which the
    // dictionary hides behind the first table.
    EXPECT_EQ(tCapsNameValueDictionary::findName(second, "AMPS"), &second[2]);
    EXPECT_EQ(tCapsNameValueDictionary::findName(nullptr, "Amps"), nullptr);
    // The search by value returns the entry itself and goes on into the second table: 4 is not in
    // the first one.
    EXPECT_EQ(dictionary.findValue(2), &first[1]);
    EXPECT_EQ(dictionary.findValue(4), &second[1]);
    EXPECT_EQ(dictionary.findValue(7), nullptr);
}

}  // namespace
}  // namespace qxtest
