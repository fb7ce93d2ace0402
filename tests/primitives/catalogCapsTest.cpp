/*
 * Looks up range codes in front-end capability records and checks the two codes written and the
 * status report left behind against a table of cases. Each case names a record, a range, the
 * status before the call and the result expected after it; the loop presets both outputs with a
 * marker so that a skipped write shows. Records the catalog does not offer are made by copying one
 * and swapping a pointer in the copy. Smaller tests cover null outputs, the accessors of device
 * rows and the initial values of a device info block.
 */
#include "qxkavrlp/tAIFrontEndCaps.h"
#include "source/qxkavp/kdx3/tDeviceInfoBlock.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include "support/catalogRecords.h"
#include "support/makeFailed.h"
#include "support/tReport.h"
#include "support/voltRanges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using nQXHLOG100::tStatus2;
using nQXVEXORLP100::tAIFrontEndCaps;
using nQXVEXORLP100::tInterval;
using qxtest::reportOf;
using qxtest::tReport;
namespace catalog = qxtest::catalog;

// No code expected below equals this marker, so an output that still holds it was not written. A
// preset of 0 could not show that, since 0 is a real code.
constexpr std::uint16_t kUntouched = 0xA5A5;
// The reports are spelled out as code, file and line, so a lookup that starts reporting from
// another line fails here even if its code is unchanged.
const tReport kNoRange{-223749, "qxkavrlp/tAIFrontEndCaps", 34};
const tReport kNotInTable{-50150, "qxkavrlp/tAIFrontEndCaps", 55};
// Names another source file than the two above: this report comes from comparing two values,
// before the search can end as "not in table".
const tReport kNotAlignable{-50150, "source/qxkavrlp/tPhysicalValue", 121};
const tReport kEarlierError{qxtest::kIncomingError, "test", 1};
// A positive code is a warning: a match leaves it in place and a miss overwrites it, whereas the
// error above survives both.
const tReport kEarlierWarning{50152, "test", 2};

// 10000 * 10^-3 is 10, so this equals +/-10 V only if exponents are aligned before mantissas are
// compared.
constexpr tInterval kPlusMinus10VInMillivoltSteps{{-10000, -3, 1}, {10000, -3, 1}};
constexpr tInterval kPlusMinus3V = qxtest::volts(3);
// Mantissas and exponents are those of +/-10 V and only the unit differs, so a match would mean
// that the unit is ignored.
constexpr tInterval kPlusMinus10InUnit2{{-10, 0, 2}, {10, 0, 2}};
// +/-30 V as 3 * 10^1: exponent 1 is no step of 3 from the rows' 0 (and no row holds mantissa 3).
constexpr tInterval kPlusMinus30VExponent1{{-3, 1, 1}, {3, 1, 1}};
// Shares its upper limit with +/-10 V, so a comparison that skipped the lower limit would wrongly
// accept it.
constexpr tInterval kZeroToTenV{{0, 0, 1}, {10, 0, 1}};

// Two rows of one range: the first is taken.
constexpr tAIFrontEndCaps::tRangeCode kTwiceTen[] = {
    {&qxtest::kPlusMinus5V, 9, 0}, {&qxtest::kPlusMinus10V, 4, 1}, {&qxtest::kPlusMinus10V, 6, 0}, {nullptr, 0, 0}};
// The Quenta front end with its range set replaced.
tAIFrontEndCaps quentaWithRangeSet(const tAIFrontEndCaps::tRangeSet* set) {
    // Works on a copy, so the catalog's own record stays as it is. The copy keeps the pointer, so
    // the set passed in must outlive it.
    tAIFrontEndCaps caps = catalog::quentaFrontEnd();
    caps.rangeSet = set;
    return caps;
}
// The range list is still Quenta's; the code table alone is replaced.
const tAIFrontEndCaps::tRangeSet kTwiceTenSet{catalog::quentaFrontEnd().rangeSet->ranges, kTwiceTen};
const tAIFrontEndCaps kTwiceTenCaps = quentaWithRangeSet(&kTwiceTenSet);
// A null code table, like the null range set below, is expected to end as a plain miss and not as
// a missing range.
const tAIFrontEndCaps::tRangeSet kNoCodesSet{catalog::quentaFrontEnd().rangeSet->ranges, nullptr};
const tAIFrontEndCaps kNoCodesCaps = quentaWithRangeSet(&kNoCodesSet);
const tAIFrontEndCaps kNoRangeSetCaps = quentaWithRangeSet(nullptr);

// The record is held by reference, so the constants bound to it must outlive the table.
struct tRangeCase {
    const char* what;
    const tAIFrontEndCaps& caps;
    const tInterval* range;
    tReport before;
    std::uint16_t rangeCode;  // kUntouched: not written
    std::uint16_t secondCode;
    tReport after;
};

// In kTwiceTen, +/-10 V passes the +/-5 V row and stops at codes 4 and 1; a search that kept the
// last match would give 6 and 0. Rows that expect a failure list the marker for both codes,
// because a failed lookup must write neither.
const tRangeCase kRangeCases[] = {
    {"Zenk: +/-10 V written with exponent -3", catalog::zenkFrontEnd(), &kPlusMinus10VInMillivoltSteps,
     qxtest::kClean, 1, 0, qxtest::kClean},
    {"Zenk: +/-100 mV, the last row", catalog::zenkFrontEnd(), &qxtest::kPlusMinus100mV, qxtest::kClean, 7, 0,
     qxtest::kClean},
    {"Quenta: +/-10 V", catalog::quentaFrontEnd(), &qxtest::kPlusMinus10V, qxtest::kClean, 1, 0, qxtest::kClean},
    {"Quenta: +/-5 V", catalog::quentaFrontEnd(), &qxtest::kPlusMinus5V, qxtest::kClean, 0, 0, qxtest::kClean},
    {"Solvander: +/-10 V", catalog::solvanderFrontEnd(), &qxtest::kPlusMinus10V, qxtest::kClean, 3, 0,
     qxtest::kClean},
    // The other ranges of the two four-range tables, whose gain codes run the other way round.
    {"Quenta: +/-2 V", catalog::quentaFrontEnd(), &qxtest::kPlusMinus2V, qxtest::kClean, 2, 0, qxtest::kClean},
    {"Quenta: +/-1 V", catalog::quentaFrontEnd(), &qxtest::kPlusMinus1V, qxtest::kClean, 3, 0, qxtest::kClean},
    {"Solvander: +/-5 V", catalog::solvanderFrontEnd(), &qxtest::kPlusMinus5V, qxtest::kClean, 2, 0, qxtest::kClean},
    {"Solvander: +/-2 V", catalog::solvanderFrontEnd(), &qxtest::kPlusMinus2V, qxtest::kClean, 1, 0, qxtest::kClean},
    {"Solvander: +/-1 V", catalog::solvanderFrontEnd(), &qxtest::kPlusMinus1V, qxtest::kClean, 0, 0, qxtest::kClean},
    {"the first equal row wins", kTwiceTenCaps, &qxtest::kPlusMinus10V, qxtest::kClean, 4, 1, qxtest::kClean},
    {"a match keeps an earlier warning", catalog::zenkFrontEnd(), &qxtest::kPlusMinus2V, kEarlierWarning, 3, 0,
     kEarlierWarning},
    {"+/-3 V is in no row", catalog::zenkFrontEnd(), &kPlusMinus3V, qxtest::kClean, kUntouched, kUntouched,
     kNotInTable},
    {"0 to 10 V is in no row", catalog::quentaFrontEnd(), &kZeroToTenV, qxtest::kClean, kUntouched, kUntouched,
     kNotInTable},
    {"+/-10 in another unit", catalog::zenkFrontEnd(), &kPlusMinus10InUnit2, qxtest::kClean, kUntouched, kUntouched,
     kNotInTable},
    {"a miss replaces a warning", catalog::zenkFrontEnd(), &kPlusMinus3V, kEarlierWarning, kUntouched, kUntouched,
     kNotInTable},
    {"no code table", kNoCodesCaps, &qxtest::kPlusMinus10V, qxtest::kClean, kUntouched, kUntouched, kNotInTable},
    {"no range set", kNoRangeSetCaps, &qxtest::kPlusMinus10V, qxtest::kClean, kUntouched, kUntouched, kNotInTable},
    {"exponents that cannot be aligned report first", catalog::zenkFrontEnd(), &kPlusMinus30VExponent1,
     qxtest::kClean, kUntouched, kUntouched, kNotAlignable},
    {"null range", catalog::zenkFrontEnd(), nullptr, qxtest::kClean, kUntouched, kUntouched, kNoRange},
    {"an earlier error: nothing happens", catalog::zenkFrontEnd(), &qxtest::kPlusMinus10V, kEarlierError, kUntouched,
     kUntouched, kEarlierError},
    {"an earlier error and a null range", catalog::zenkFrontEnd(), nullptr, kEarlierError, kUntouched, kUntouched,
     kEarlierError},
};

TEST(tAIFrontEndCaps, GetRangeCodes) {
    for (const tRangeCase& c : kRangeCases) {
        SCOPED_TRACE(c.what);
        tStatus2 status;
        // Code 0 means a clean start, which the new status already has, so it is set for warnings
        // and errors alone.
        if (c.before.code != 0) status.setCode(c.before.code, "qxvexork", c.before.file.c_str(), c.before.line);
        std::uint16_t rangeCode = kUntouched;
        std::uint16_t secondCode = kUntouched;
        c.caps.getRangeCodes(c.range, &rangeCode, &secondCode, status);
        EXPECT_EQ(rangeCode, c.rangeCode);
        EXPECT_EQ(secondCode, c.secondCode);
        EXPECT_EQ(reportOf(status), c.after);
    }
}

// Nowhere to write the codes is refused like a missing range, and nothing is written.
TEST(tAIFrontEndCaps, NullOutputsAreRefused) {
    // One output is null in each pass and the other is real. The range would match, so the null
    // pointer is the sole reason to refuse, and the real output must stay unwritten too: both
    // pointers have to be checked before either code is stored.
    for (const bool nullRangeCode : {true, false}) {
        tStatus2 status;
        std::uint16_t code = kUntouched;
        catalog::zenkFrontEnd().getRangeCodes(&qxtest::kPlusMinus10V, nullRangeCode ? nullptr : &code,
                                              nullRangeCode ? &code : nullptr, status);
        EXPECT_EQ(code, kUntouched);
        EXPECT_EQ(reportOf(status), kNoRange);
    }
}

// The accessors the primitives read a row through answer null for a record that lacks the member.
TEST(tDeviceCaps, AccessorsFollowTheirRecords) {
    EXPECT_EQ(catalog::zenkRow().busKind(), 8u);
    EXPECT_EQ(catalog::quentaRow().busKind(), 7u);
    // Compares addresses: the accessor hands out the record that the pair points to, not a copy.
    EXPECT_EQ(catalog::zenkRow().analogInput->frontEndCaps(), catalog::zenkRow().analogInput->frontEndPair->frontEnd);
    EXPECT_NE(catalog::zenkRow().analogInput->frontEndCaps(), nullptr);
    EXPECT_STREQ(catalog::tarvelRow().analogInput->frontEndClassName(),
                 "nQXVEXOP100::tTarvelAIScanningFrontEndPrimitive");

    // The row is copied so that clearing its bus does not touch the catalog. Without a bus the
    // kind reads as 0.
    nQXVEXORLP100::tDeviceCaps noBus = catalog::zenkRow();
    noBus.bus = nullptr;
    EXPECT_EQ(noBus.busKind(), 0u);
    // Both pointers are cleared in a copy, so each accessor has to test its own pointer before
    // following it.
    nQXVEXORLP100::tAICaps bare = *catalog::zenkRow().analogInput;
    bare.frontEndPair = nullptr;
    bare.classNames = nullptr;
    EXPECT_EQ(bare.frontEndCaps(), nullptr);
    EXPECT_EQ(bare.frontEndClassName(), nullptr);
}

TEST(tDeviceInfoBlock, StartsWithoutDevice) {
    const nQXVEXOR100::tDeviceInfoBlock info;
    EXPECT_EQ(info.identity, nullptr);
    // The number starts at -1 where the other members start at null or 0, so a new block differs
    // from one for device number 0.
    EXPECT_EQ(info.deviceNumber, -1);
    EXPECT_EQ(info.node, nullptr);
    EXPECT_EQ(info.simulated, 0u);
    EXPECT_EQ(info.caps, nullptr);
    EXPECT_EQ(info.word, 0u);
}

}  // namespace
