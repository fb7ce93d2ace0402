// The intrinsic-type reportable: comparison, report text, copies through its class, and every
// allocation failure reported at its own line.
#include "testClasses.h"
#include "tRuntimeTest.h"

#include "broker/objectHelpers.h"
#include "support/tReport.h"
#include "qxhlog/tIntrinsicTypeReportable.h"

#include <qx/hlog/tReportTranslator.h>

#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <string>

namespace {

using nQXHLOG100::iVariantReportable;
using nQXHLOG100::tIntrinsicTypeReportable;
using nQXHLOG100::tReportTranslator;
using nQXHLOG100::tStatus2;
using nQXVEXOR100::nQXADUB000::tWString;
using qxtest::expectReport;
using tText = nQXVUX100::tStandardString<wchar_t>;
using tU32Reportable = tIntrinsicTypeReportable<std::uint32_t>;
using tU64Reportable = tIntrinsicTypeReportable<std::uint64_t>;
using tWideReportable = tIntrinsicTypeReportable<tWString>;

// The source path that the reports of the reportable must carry; expectReport compares it together
// with the code and line.
constexpr char kFile[] = "qxhlog/tIntrinsicTypeReportable";

// Wide strings to build a reportable from (they can be neither copied nor moved).
struct tWideValues {
    // Takes at most four texts, the size of the array. The length comes from wcslen, so an empty
    // text becomes an empty string and still counts as a value.
    tWideValues(std::initializer_list<const wchar_t*> texts) : count(texts.size()) {
        std::size_t i = 0;
        for (const wchar_t* text : texts) items[i++].assign(text, text + std::wcslen(text));
    }
    tWString items[4];
    std::size_t count;
};

// Reports the class of another reportable as its own, without being of that class.
class tImpostor : public iVariantReportable {
public:
    // The claimed class is borrowed from another object and is not owned here.
    explicit tImpostor(nQXVUX100::tClass* claimed) : claimed_(claimed) {}
    nQXVUX100::tClass* getClass(std::int32_t&) const override { return claimed_; }
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }
    iVariantReportable* clone(tStatus2&) const override { return nullptr; }
    void generateReport(const tReportTranslator&, tText&, tStatus2&) const override {}
    bool isEquivalent(const iVariantReportable&, tStatus2&) const override { return false; }

private:
    nQXVUX100::tClass* claimed_;
};

using tReportables = qxtest::tRuntimeTest;

TEST_F(tReportables, EquivalentOnlyWithTheSameClassAndEqualValuesInOrder) {
    tStatus2 s;
    // The list's array is a temporary of this declaration, so the later comparisons depend on the
    // reportable having copied the values.
    tU32Reportable a12(std::initializer_list<std::uint32_t>{1, 2}.begin(), 2, s);
    tU32Reportable b12(std::initializer_list<std::uint32_t>{1, 2}.begin(), 2, s);
    tU32Reportable b21(std::initializer_list<std::uint32_t>{2, 1}.begin(), 2, s);
    tU32Reportable b1(1u, s);
    tU32Reportable none;
    tU64Reportable c12(std::initializer_list<std::uint64_t>{1, 2}.begin(), 2, s);
    const tWideValues ab{L"a", L"b"}, ab2{L"a", L"b"}, aB{L"a", L"bb"};
    // Equal texts come from separate arrays, so equivalence has to rest on the contents and not on
    // addresses.
    tWideReportable wab(ab.items, ab.count, s), wab2(ab2.items, ab2.count, s), waB(aB.items, aB.count, s);
    ASSERT_EQ(s.code, 0);

    struct tCase {
        const char* what;
        const iVariantReportable& left;
        const iVariantReportable& right;
        bool equivalent;
    };
    // The rows with uint32 and uint64 hold the same values 1 and 2 and differ in class alone; they
    // are tried in both directions. Two empty reportables of one class are equivalent.
    const tCase cases[] = {
        {"{1,2} and {1,2}", a12, b12, true},    {"{1,2} and {2,1}", a12, b21, false},
        {"{1,2} and {1}", a12, b1, false},      {"{} and {}", none, none, true},
        {"uint32 and uint64", a12, c12, false}, {"uint64 and uint32", c12, a12, false},
        {"{a,b} and {a,b}", wab, wab2, true},   {"{a,b} and {a,bb}", wab, waB, false},
        {"wide and uint32", wab, a12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tStatus2 status;
        EXPECT_EQ(c.left.isEquivalent(c.right, status), c.equivalent);
        // Being different is an answer and not an error, so the code stays 0 even where the
        // classes differ.
        EXPECT_EQ(status.code, 0);
    }

    // An earlier error: no answer, and the error stays.
    tStatus2 failed;
    failed.setCode(-50150, "x", "earlier", 1);
    // The table has just shown these two to be equivalent, so the false comes from the earlier
    // error alone.
    EXPECT_FALSE(a12.isEquivalent(b12, failed));
    EXPECT_EQ(failed.code, -50150);
}

TEST_F(tReportables, AnObjectOfTheSameClassThatIsNoReportableOfItsTypeFailsTheCast) {
    tStatus2 status;
    tU32Reportable mine(7u, status);
    std::int32_t code = 0;
    const tImpostor impostor(mine.getClass(code));
    // The impostor passes the comparison of classes because it returns the class of the left side.
    // The cast to the reportable type that follows then fails, and this is reported as -89000,
    // unlike a mere difference of classes.
    EXPECT_FALSE(mine.isEquivalent(impostor, status));
    EXPECT_EQ(status.code, -89000);
}

TEST_F(tReportables, ReportOpensThenSeparatesTheValuesOrSaysThereAreNone) {
    tStatus2 s;
    const tU32Reportable three(std::initializer_list<std::uint32_t>{1, 2, 3}.begin(), 3, s);
    const tU32Reportable none;
    // The value is 2 to the power of 40 less 1, that is 1099511627775, which shows that the digits
    // are not cut to 32 bits.
    const tU64Reportable large(0xFFFFFFFFFFull, s);
    const tWideValues words{L"ab", L"", L"c"};
    const tWideReportable texts(words.items, words.count, s);
    ASSERT_EQ(s.code, 0);
    struct tCase {
        const char* what;
        const iVariantReportable& reportable;
        nQXBRUN100::tUsageType usage;
        const wchar_t* text;
    };
    // The usage selects the label before the colon. An empty string among the values still gets
    // its separators, hence the two commas in "ab, , c".
    const tCase cases[] = {
        {"three values", three, nQXBRUN100::kUsageValue, L"value: 1, 2, 3"},
        {"no value", none, nQXBRUN100::kUsageValue, L"value: (none)"},
        {"one value", large, nQXBRUN100::kUsageAttributeID, L"attribute: 1099511627775"},
        {"texts", texts, nQXBRUN100::kUsageText, L"text: ab, , c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tText text;
        // Text that is already there must survive, since a report is appended and does not replace
        // it.
        text.append(L"> ", 2);
        tStatus2 status;
        c.reportable.generateReport(tReportTranslator(c.usage), text, status);
        EXPECT_EQ(status.code, 0);
        EXPECT_EQ(std::wstring(text.c_str()), std::wstring(L"> ") + c.text);
    }
}

TEST_F(tReportables, EachFailedAppendOfAReportHasItsLine) {
    tStatus2 s;
    // The first text is long enough to make the text grow again after "text: ". That is allocation
    // 2, so allocation 3 falls on the separator.
    const tWideValues longFirst{L"abcdefg", L"x"};
    tWideReportable twoTexts(longFirst.items, longFirst.count, s);
    tU32Reportable one(1u, s), none;
    ASSERT_EQ(s.code, 0);
    // The text grows on the opening ("text: " or "value: "), then whenever an append overflows it.
    struct tCase {
        const char* what;
        const iVariantReportable& reportable;
        nQXBRUN100::tUsageType usage;
        std::uint64_t failing;
        std::uint32_t line;
    };
    // For one value, allocation 1 belongs to "value: " and allocation 2 to the digit. With no
    // value, allocation 2 belongs to the text that says so, which is reported from a line of its
    // own.
    const tCase cases[] = {
        {"opening", one, nQXBRUN100::kUsageValue, 1, 129},
        {"value", one, nQXBRUN100::kUsageValue, 2, 136},
        {"separator", twoTexts, nQXBRUN100::kUsageText, 3, 141},
        {"empty-value text", none, nQXBRUN100::kUsageValue, 2, 158},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tText text;
        tStatus2 status;
        // The fault is armed directly before the call and cleared directly after it, so
        // allocations made by the checks are neither counted nor failed.
        qxbench::failNthAllocation(c.failing);
        c.reportable.generateReport(tReportTranslator(c.usage), text, status);
        qxbench::clearAllocationFaults();
        expectReport(status, -50352, kFile, c.line);
    }
    // An earlier error: nothing is appended.
    tText text;
    tStatus2 failed;
    failed.setCode(-50150, "x", "earlier", 1);
    one.generateReport(tReportTranslator(nQXBRUN100::kUsageValue), text, failed);
    // The status is looked at before the opening is written, so not even the label appears.
    EXPECT_EQ(text.size(), 0u);
    EXPECT_EQ(failed.code, -50150);
}

TEST_F(tReportables, ConstructionReportsAVectorAndAStringThatCannotBeAllocated) {
    const tWideValues word{L"line0"};
    struct tCase {
        const char* what;
        std::uint64_t failing;
        std::uint32_t line;
    };
    // Allocation 1 is the value vector, allocation 2 the copied string.
    const tCase cases[] = {{"vector", 1, 71}, {"string", 2, 319}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tStatus2 status;
        qxbench::failNthAllocation(c.failing);
        // The constructor cannot return a failure, so the status is the place where it shows. The
        // differing lines tell the vector from the string.
        const tWideReportable reportable(word.items[0], status);
        qxbench::clearAllocationFaults();
        expectReport(status, -50352, kFile, c.line);
    }
    tStatus2 failed;
    failed.setCode(-50150, "x", "earlier", 1);
    qxbench::failNthAllocation(1000);  // counts only
    const tU32Reportable nothing(5u, failed);
    // No attempt at all means that the status is checked before the vector is allocated, and the
    // reportable stays empty.
    EXPECT_EQ(qxbench::allocationAttempts(), 0u);
    EXPECT_EQ(nothing.size(), 0u);
    EXPECT_EQ(failed.code, -50150);
}

TEST_F(tReportables, CloneIsAnEquivalentObjectOfTheClassDestroyedThroughIt) {
    tStatus2 status;
    const tWideValues words{L"ab", L"c"};
    const tWideReportable original(words.items, words.count, status);
    iVariantReportable* copy = original.clone(status);
    // Has to stop the test on null, because the copy is dereferenced below.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(status.code, 0);
    EXPECT_NE(copy, &original);
    EXPECT_TRUE(original.isEquivalent(*copy, status));
    std::int32_t code = 0;
    EXPECT_EQ(copy->getClass(code), original.getClass(code));
    // The copy belongs to the caller and was made through its class, so it is destroyed through
    // the class too and not with a plain delete.
    nQXVUX100::destroyObject<iVariantReportable>(copy, code);
    EXPECT_EQ(code, 0);
}

TEST_F(tReportables, AFailedCloneReportsDestroysTheNewObjectAndGivesNull) {
    const tWideValues words{L"ab"};
    tStatus2 s;
    const tWideReportable texts(words.items, words.count, s);
    const tU32Reportable numbers(std::initializer_list<std::uint32_t>{1, 2, 3}.begin(), 3, s);
    // The allocation numbers in the table count on a single string; a second text would add
    // another allocation to a clone.
    ASSERT_EQ(texts.size(), 1u);
    // Allocation 1 is the new object, 2 its value vector, 3 (texts) the copied string.
    struct tCase {
        const char* what;
        const iVariantReportable& original;
        std::uint64_t failing;
        std::uint32_t line;  // 0: the broker's code, without a location
    };
    const tCase cases[] = {
        {"new object", numbers, 1, 0},
        {"value vector", numbers, 2, 239},
        {"string", texts, 3, 319},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The count is taken when the original already exists, so what the clone allocates is all
        // that can change it.
        const auto live = qxbench::liveAllocations();
        tStatus2 status;
        qxbench::failNthAllocation(c.failing);
        EXPECT_EQ(c.original.clone(status), nullptr);
        qxbench::clearAllocationFaults();
        EXPECT_EQ(status.code, -50352);
        if (c.line != 0) expectReport(status, -50352, kFile, c.line);
        // The status is emptied before the count, so that nothing it may still hold looks like a
        // leak of the clone.
        status.clear();
        // For the later failures the new object already exists when the copy fails, so it must
        // have been destroyed before null was returned.
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    tStatus2 failed;
    failed.setCode(-50150, "x", "earlier", 1);
    qxbench::failNthAllocation(1000);  // counts only
    // With an earlier error the clone gives up before the new object is requested, as the zero
    // attempts show.
    EXPECT_EQ(numbers.clone(failed), nullptr);
    EXPECT_EQ(qxbench::allocationAttempts(), 0u);
    EXPECT_EQ(failed.code, -50150);
}

// The module loaded with the test classes, so that an object can claim a class of another kind.
class tReportablesWithTestClasses : public qxtest::tRuntimeTest {
protected:
    void SetUp() override {
        tRuntimeTest::SetUp();
        // The registrations must be in place before the load below, which is what enters them.
        useInitialisers(
            {std::begin(nQXTEST100::kTestClassRegistrations), std::end(nQXTEST100::kTestClassRegistrations)});
        // A failed load ends SetUp with a fatal failure, and the test body is then not run.
        ASSERT_EQ(yqMain(0), 0);
        // The counters are static and outlive a test, while the test below expects exactly one
        // construction and one destruction.
        nQXTEST100::tSquare::resetCounts();
    }
};

TEST_F(tReportablesWithTestClasses, ACloneOfTheWrongClassIsDeletedThroughThatClass) {
    tStatus2 status;
    // The statement after next puts the class of tSquare in place of this object's own class. A
    // clone is made through that class, so the object that comes back is a tSquare and no
    // reportable.
    tU32Reportable original(4u, status);
    std::int32_t code = 0;
    *original.getTObjectClass(code) = nQXTEST100::tSquare::___getClassImplementation();
    EXPECT_EQ(original.clone(status), nullptr);
    // The same code as for the impostor: the new object exists, but the cast to the reportable
    // fails.
    EXPECT_EQ(status.code, -89000);
    // One made and one destroyed: the unsuitable object was deleted through its own class and did
    // not leak.
    EXPECT_EQ(nQXTEST100::tSquare::constructed, 1);
    EXPECT_EQ(nQXTEST100::tSquare::destroyed, 1);
    // Nor is it equivalent to a reportable of its real class.
    tStatus2 other;
    const tU32Reportable same(4u, other);
    // Both hold the value 4, so the classes alone decide. They already differ, no cast is tried,
    // and the code stays 0.
    EXPECT_FALSE(original.isEquivalent(same, other));
    EXPECT_EQ(other.code, 0);
}

}  // namespace
