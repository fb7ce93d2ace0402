/*
 * Checks decimal values made of a mantissa, a power-of-ten exponent and a unit: how two of them
 * compare, how intervals of them compare, how one is read from a parameter block, and what the
 * fixed range table holds. Comparison is pinned twice, by a table of chosen edge cases and by
 * random pairs judged against a separately computed reference. Reading is driven through a block
 * that can fail at a chosen read, and through blocks that are too short. The expected status code
 * counts as much as the returned bool, because a false can mean either unequal or not comparable.
 */
#include "source/qxkavrlp/fixedRanges.h"
#include "source/qxkavrlp/tPhysicalValue.h"

#include "support/tBenchTest.h"

#include <qx/ven/iControlParameterBlock.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using nQXHLOG100::tStatus2;
using nQXQuarl000::tStatusRef;
using nQXVEXORLP100::tInterval;
using nQXVEXORLP100::tPhysicalValue;

// Expected both when the exponents cannot be aligned and when the aligned mantissa leaves 32 bits;
// only the reported line number tells these apart.
constexpr std::int32_t kInvalid = -50150;

tPhysicalValue pv(std::int32_t m, std::int16_t e, std::uint16_t u = 1) { return {m, e, u}; }

// One comparison with the status before and after it. A negative codeIn is an error already
// present, a positive one a warning.
struct tEqualCase {
    const char* what;
    tPhysicalValue a, b;
    std::int32_t codeIn;
    bool equal;
    std::int32_t codeOut;
    std::uint32_t line;  // 0: no report
};

const tEqualCase kEqualCases[] = {
    {"same value, other exponent", pv(-10, 0), pv(-10000, -3), 0, true, 0, 0},
    {"same value, smaller exponent first", pv(-10000, -3), pv(-10, 0), 0, true, 0, 0},
    {"other unit", pv(1, 0, 1), pv(1, 0, 2), 0, false, 0, 0},
    {"other unit under an error", pv(1, 0, 1), pv(1, 0, 2), -1, false, -1, 0},
    {"exponents one apart", pv(5, 1), pv(50, 0), 0, false, kInvalid, 121},
    {"exponents one apart, equal mantissas (mended: +-3 is not +-30)", pv(3, 0), pv(3, 1), 0, false, kInvalid, 121},
    {"aligned above 32 bits (mended)", pv(3, 9), pv(3, 0), 0, false, kInvalid, 129},
    {"aligned below 32 bits", pv(-3, 9), pv(0, 0), 0, false, kInvalid, 137},
    {"largest mantissa, no scaling", pv(2147483647, 0), pv(2147483647, 0), 0, true, 0, 0},
    {"large gap never wraps", pv(1, 21), pv(1, 0), 0, false, kInvalid, 129},
    {"largest exponent gap", pv(1, 32766), pv(1, -32766), 0, false, kInvalid, 129},
    {"largest exponent gap, negative", pv(-1, 32766), pv(0, -32766), 0, false, kInvalid, 137},
    {"gap of 32767 steps the other way", pv(1, -32767), pv(1, 32767), 0, false, kInvalid, 121},
    {"zero scales to zero at any gap", pv(0, 32766), pv(0, -32766), 0, true, 0, 0},
    {"aligned exactly to the 32-bit edge", pv(2147483, 3), pv(2147483000, 0), 0, true, 0, 0},
    {"aligned to the lower 32-bit edge", pv(-2147483, 3), pv(-2147483000, 0), 0, true, 0, 0},
    {"error already there: raw mantissas", pv(1, 0), pv(1000, -3), -1, false, -1, 0},
    {"error already there: raw mantissas equal", pv(3, 0), pv(3, 1), -1, true, -1, 0},
    {"warning gives way to the report", pv(5, 1), pv(50, 0), 7, false, kInvalid, 121},
    {"warning stays on an equal compare", pv(1, 0), pv(1000, -3), 7, true, 7, 0},
    {"unit 0xFFFE against itself", pv(500, -3, 0xFFFE), pv(5, -1, 0xFFFE), 0, false, kInvalid, 121},
};

class tPhysicalValueTest : public qxtest::tBenchTest {};

TEST_F(tPhysicalValueTest, EqualityTableOverBothStatusKinds) {
    // Each row runs twice, because the comparison accepts two kinds of status: one that carries a
    // report and one that refers to a plain int.
    for (const auto& c : kEqualCases) {
        SCOPED_TRACE(c.what);
        tStatus2 status;
        status.code = c.codeIn;
        EXPECT_EQ(tPhysicalValue::equal(c.a, c.b, status), c.equal);
        EXPECT_EQ(status.getCode(), c.codeOut);
        // The report's origin is checked just for rows that name a line; for the others the code
        // alone is compared.
        if (c.line != 0) {
            ASSERT_NE(status.description, nullptr);
            EXPECT_EQ(status.description->getLineNumber(), c.line);
            EXPECT_STREQ(status.description->getFileName(), "source/qxkavrlp/tPhysicalValue");
            EXPECT_STREQ(status.description->getComponentName(), "qxvexork");
        }
        int code = c.codeIn;
        // The handle refers to the local int, so the outcome is read back from code and not from
        // the handle.
        tStatusRef handle(code);
        EXPECT_EQ(tPhysicalValue::equal(c.a, c.b, handle), c.equal);
        EXPECT_EQ(code, c.codeOut);
    }
}

TEST_F(tPhysicalValueTest, IntervalsCompareLowerBoundsFirst) {
    const tInterval ten{pv(-10, 0), pv(10, 0)};
    const tInterval tenMilli{pv(-10000, -3), pv(10000, -3)};
    // Its lower bound differs from that of ten, and its upper bound, 10e1 against 10e0, could not
    // be aligned. A result of false with code 0 therefore shows that the comparison stopped at the
    // lower bounds.
    const tInterval otherLowBadHigh{pv(-5, 0), pv(10, 1)};
    // The lower bounds agree here, so the comparison goes on to the upper ones and has to report
    // the exponent gap of 1.
    const tInterval badHigh{pv(-10, 0), pv(10, 1)};
    struct tCase {
        const char* what;
        const tInterval* a;
        const tInterval* b;
        bool equal;
        std::int32_t code;
    } cases[] = {
        {"same interval other exponents", &ten, &tenMilli, true, 0},
        {"null left", nullptr, &ten, false, 0},
        {"null right", &ten, nullptr, false, 0},
        {"lower bounds differ: upper bounds not looked at", &ten, &otherLowBadHigh, false, 0},
        {"upper bounds cannot be aligned", &ten, &badHigh, false, kInvalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tStatus2 status;
        EXPECT_EQ(tInterval::equal(c.a, c.b, status), c.equal);
        EXPECT_EQ(status.getCode(), c.code);
    }
}

// A block that fails one chosen read and records the code each read started with.
class tFailingBlock : public nQXVEN100::tControlParameterBlock {
public:
    // Reads are counted from 1, so a failAt of 0 fails none of them. The data is handed to the
    // base block by pointer and must outlive this object if that pointer is kept.
    tFailingBlock(std::uint8_t* data, std::size_t size, int failAt)
        : tControlParameterBlock(data, size), failAt_(failAt) {}
    std::int16_t readI16(std::int32_t& status) override {
        return step(status, [&] { return tControlParameterBlock::readI16(status); });
    }
    std::int32_t readI32(std::int32_t& status) override {
        return step(status, [&] { return tControlParameterBlock::readI32(status); });
    }
    std::vector<std::int32_t> startCodes;

private:
    // Both overrides pass through here, so 16-bit and 32-bit reads share one count. The status is
    // recorded before anything can change it.
    template <typename F> auto step(std::int32_t& status, F read) -> decltype(read()) {
        startCodes.push_back(status);
        const int index = static_cast<int>(startCodes.size());
        // The chosen read gets a code that names its position, -88802 for the second, and returns
        // 0 without calling the base, so it consumes no bytes.
        if (index == failAt_) {
            status = -88800 - index;
            return 0;
        }
        return read();
    }
    int failAt_;
};

TEST_F(tPhysicalValueTest, ReadFromAParameterBlockIssuesAllThreeReads) {
    // mantissa -2 (little-endian), exponent -3, unit 0xFFFE
    std::uint8_t bytes[] = {0xFE, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF, 0xFE, 0xFF};
    {
        tFailingBlock block(bytes, sizeof bytes, 0);
        tStatus2 status;
        // Starting from 1 in each field makes an untouched field distinguishable both from a
        // failed read, which leaves 0, and from the values in the bytes.
        tPhysicalValue value{1, 1, 1};
        value.readExternal(block, status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(value.mantissa, -2);
        EXPECT_EQ(value.exponent, -3);
        EXPECT_EQ(value.unit, 0xFFFE);
    }
    // A failure does not stop the remaining reads: they are still issued, but under the error, and
    // yield 0. The first failure's code is the one that survives.
    for (int failAt = 1; failAt <= 3; ++failAt) {
        SCOPED_TRACE(failAt);
        tFailingBlock block(bytes, sizeof bytes, failAt);
        tStatus2 status;
        tPhysicalValue value{1, 1, 1};
        value.readExternal(block, status);
        EXPECT_EQ(status.getCode(), -88800 - failAt);
        ASSERT_EQ(block.startCodes.size(), 3u);
        // With failAt 2 the three reads start with 0, 0 and -88802: the failing read itself still
        // starts clean, and the error shows from the next one on.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(block.startCodes[i], i + 1 > failAt ? -88800 - failAt : 0);
        // Each member holds what its read returned: 0 for the failed read and after it.
        EXPECT_EQ(value.mantissa, failAt <= 1 ? 0 : -2);
        EXPECT_EQ(value.exponent, failAt <= 2 ? 0 : -3);
        EXPECT_EQ(value.unit, 0);
    }
    {
        tFailingBlock block(bytes, sizeof bytes, 0);
        tStatus2 status;
        // An error present before the call is different from one that arises during it: no read is
        // issued at all and the value keeps its old content.
        status.code = -7;
        tPhysicalValue value{1, 1, 1};
        value.readExternal(block, status);
        EXPECT_TRUE(block.startCodes.empty());
        EXPECT_EQ(value.mantissa, 1);
    }
}

TEST_F(tPhysicalValueTest, EveryShortBlockFailsWithTheBlockEnd) {
    std::uint8_t bytes[8] = {1, 0, 0, 0, 3, 0, 2, 0};
    // Covers each length from 0 to 7, one byte short of a whole value at most.
    for (std::size_t size = 0; size < sizeof bytes; ++size) {
        SCOPED_TRACE(size);
        nQXVEN100::tControlParameterBlock block(bytes, size);
        tStatus2 status;
        tPhysicalValue value{};
        value.readExternal(block, status);
        EXPECT_EQ(status.getCode(), nQXVEN100::kParameterBlockEnd);
        // The position stays at the start of the read that did not fit: 5 bytes hold the mantissa
        // but not the whole exponent, so it stops at 4. With 2 or 3 bytes the later 16-bit reads
        // would fit, yet they take nothing because the error is already set.
        EXPECT_EQ(block.getPosition(), size < 4 ? 0u : size < 6 ? 4u : 6u);
    }
}

// Exact reference: compare the two values as decimal numbers with arbitrary precision.
struct tReference {
    // True when the exponent gap is a multiple of 3. The other two flags are meaningful only if
    // this one is set.
    bool alignable;
    bool fits;
    bool equal;
};
// Ignores the units, so callers must deal with differing units first.
tReference reference(const tPhysicalValue& a, const tPhysicalValue& b) {
    // The subtraction is done in int, so even the widest gap between two 16-bit exponents, 65535,
    // does not wrap.
    const int diff = a.exponent - b.exponent;
    if (diff % 3 != 0) return {false, false, false};
    // The mantissa with the larger exponent is the one scaled up; the other is compared as it
    // stands.
    const std::int64_t big = diff > 0 ? a.mantissa : b.mantissa;
    const std::int64_t other = diff > 0 ? b.mantissa : a.mantissa;
    // big * 10^|diff| within 32 bits?
    long double scaled = static_cast<long double>(big);
    int steps = (diff > 0 ? diff : -diff) / 3;
    // Stops at zero, which no scaling changes, and once the magnitude reaches 1e12, which is far
    // outside 32 bits and could only grow. For 1e21 against 1e0, 7 steps are due but the loop ends
    // after 4. Values stay below 1e15, so they are held exactly.
    for (int i = 0; i < steps && scaled != 0 && scaled < 1e12L && scaled > -1e12L; ++i) scaled *= 1000;
    const bool fits = scaled <= 2147483647.0L && scaled >= -2147483648.0L;
    // The conversion to an integer is reached only when the scaled value fits, so it cannot
    // overflow.
    return {true, fits, fits && static_cast<std::int64_t>(scaled) == other};
}

TEST_F(tPhysicalValueTest, FuzzAgainstAnExactReference) {
    // The fixed seed gives the same pairs on each run, so a failure can be repeated.
    std::mt19937 random(1502);
    const std::int32_t mantissas[] = {0, 1, -1, 3, 10, 1000, 2147483, -2147483, 2147483647, -2147483647 - 1};
    for (int i = 0; i < 20000; ++i) {
        tPhysicalValue a{}, b{};
        // Half the mantissas come from the edge list. A quarter of the exponents span all 16 bits,
        // the rest lie in -12 to 12, where alignment succeeds far more often. One unit in eight is
        // 2.
        const auto pick = [&](tPhysicalValue& v) {
            v.mantissa = random() % 2 ? mantissas[random() % 10] : static_cast<std::int32_t>(random());
            v.exponent = static_cast<std::int16_t>(random() % 4 == 0 ? static_cast<int>(random())
                                                                     : static_cast<int>(random() % 25) - 12);
            v.unit = static_cast<std::uint16_t>(random() % 8 == 0 ? 2 : 1);
        };
        pick(a);
        pick(b);
        if (random() % 4 == 0) {  // the same value written another way
            b = a;
            // 1000e0 becomes 1e3, for example; a mantissa that is not a multiple of 1000 leaves b
            // an exact copy. Near the top of the exponent range the +3 wraps, so the pair still
            // goes to the reference and is not assumed equal.
            if (a.mantissa % 1000 == 0) {
                b.mantissa = a.mantissa / 1000;
                b.exponent = static_cast<std::int16_t>(a.exponent + 3);
            }
        }
        tStatus2 status;
        const bool got = tPhysicalValue::equal(a, b, status);
        // Differing units must give false with no report, even when the exponents could not be
        // aligned.
        if (a.unit != b.unit) {
            ASSERT_FALSE(got);
            ASSERT_EQ(status.getCode(), 0);
            continue;
        }
        const tReference want = reference(a, b);
        ASSERT_EQ(got, want.equal) << a.mantissa << "e" << a.exponent << " vs " << b.mantissa << "e" << b.exponent;
        ASSERT_EQ(status.getCode(), want.alignable && want.fits ? 0 : kInvalid);
    }
}

TEST_F(tPhysicalValueTest, RangeTableHoldsItsIntervalsInOrder) {
    using nQXVEXORLP100::kFixedRangeCount;
    using nQXVEXORLP100::kFixedRanges;
    // The terms are the numbers of intervals per unit, in table order: units 1, 2, 3, 4, 5, 0 and
    // -2, 69 in all.
    EXPECT_EQ(kFixedRangeCount, 34u + 7u + 3u + 3u + 14u + 2u + 6u);
    tStatus2 status;
    const tInterval tenVolts{pv(-10000, -3), pv(10000, -3)};
    // The count serves as "not found yet" and ends the search at the first match. The table holds
    // this range as 10e0, so finding it from 10000e-3 relies on alignment.
    std::size_t first = kFixedRangeCount;
    for (std::size_t i = 0; i < kFixedRangeCount && first == kFixedRangeCount; ++i)
        if (tInterval::equal(&kFixedRanges[i], &tenVolts, status)) first = i;
    EXPECT_EQ(first, 9u);
    EXPECT_EQ(status.getCode(), 0);
    const tInterval& last = kFixedRanges[kFixedRangeCount - 1];
    EXPECT_EQ(last.low.mantissa, -7812500);
    EXPECT_EQ(last.high.exponent, -9);
    EXPECT_EQ(last.high.unit, 0xFFFE);
    // Index 33 is the last interval of unit 1, the one from zero to zero.
    EXPECT_EQ(std::memcmp(&kFixedRanges[33], &nQXVEXORLP100::kEmptyVoltageRange, sizeof(tInterval)), 0);
}

// Every interval of the fixed range table, in table order and bit for bit: +-(m, e) runs from (-m, e)
// to (m, e), up(m, e) from (0, 0) to (m, e), both in the unit given.
TEST_F(tPhysicalValueTest, RangeTableHoldsEveryIntervalAsDocumented) {
    const auto pm = [](std::int32_t m, std::int16_t e, std::uint16_t u) {
        return tInterval{pv(-m, e, u), pv(m, e, u)};
    };
    const auto up = [](std::int32_t m, std::int16_t e, std::uint16_t u) {
        return tInterval{pv(0, 0, u), pv(m, e, u)};
    };
    // The 16-bit pattern of -2, since the unit is held unsigned.
    constexpr std::uint16_t kMinus2 = 0xFFFE;
    const tInterval documented[] = {
        // unit 1
        pm(425, 0, 1),
        pm(60, 0, 1),
        pm(50, 0, 1),
        pm(30, 0, 1),
        pm(20, 0, 1),
        pm(15, 0, 1),
        pm(10400, -3, 1),
        pm(10470, -3, 1),
        pm(10600, -3, 1),
        pm(10, 0, 1),
        pm(5, 0, 1),
        pm(4, 0, 1),
        pm(2500, -3, 1),
        pm(2, 0, 1),
        pm(1250, -3, 1),
        pm(1, 0, 1),
        pm(500, -3, 1),
        pm(250, -3, 1),
        pm(200, -3, 1),
        pm(125, -3, 1),
        pm(100, -3, 1),
        pm(80, -3, 1),
        pm(78125, -6, 1),
        pm(50, -3, 1),
        up(20, 0, 1),
        up(10, 0, 1),
        up(5, 0, 1),
        up(2, 0, 1),
        up(1024, -3, 1),
        up(1, 0, 1),
        up(500, -3, 1),
        up(200, -3, 1),
        up(100, -3, 1),
        up(0, 0, 1),
        // unit 2
        pm(5000, -3, 2),
        pm(1, 0, 2),
        pm(200, -3, 2),
        pm(25, -3, 2),
        pm(22, -3, 2),
        pm(20, -3, 2),
        up(20, -3, 2),
        // unit 3
        pm(20, 0, 3),
        pm(2, 0, 3),
        pm(200, -3, 3),
        // unit 4
        pm(1, 0, 4),
        pm(200, -3, 4),
        pm(20, -3, 4),
        // unit 5
        pm(500, 0, 5),
        pm(412500, -3, 5),
        up(20, 6, 5),
        up(2, 6, 5),
        up(200, 3, 5),
        up(20, 3, 5),
        up(10500, 0, 5),
        up(5050, 0, 5),
        up(2, 3, 5),
        up(1050, 0, 5),
        up(505, 0, 5),
        up(390, 0, 5),
        up(200, 0, 5),
        up(150, 0, 5),
        // unit 0
        pm(1, 0, 0),
        up(1, 0, 0),
        // unit -2
        pm(500, -3, kMinus2),
        pm(100, -3, kMinus2),
        pm(62500, -6, kMinus2),
        pm(29400, -6, kMinus2),
        pm(25, -3, kMinus2),
        pm(7812500, -9, kMinus2),
    };
    // Must hold before the loop, which indexes the table by the length of the list here.
    ASSERT_EQ(nQXVEXORLP100::kFixedRangeCount, std::size(documented));
    for (std::size_t i = 0; i < std::size(documented); ++i) {
        SCOPED_TRACE(i);
        const tInterval& held = nQXVEXORLP100::kFixedRanges[i];
        // Fields are compared one by one because the interval comparison would accept 10000e-3 in
        // place of 10e0, and the table is pinned to its exact spelling.
        for (const auto& [got, want] :
             {std::pair{held.low, documented[i].low}, std::pair{held.high, documented[i].high}}) {
            EXPECT_EQ(got.mantissa, want.mantissa);
            EXPECT_EQ(got.exponent, want.exponent);
            EXPECT_EQ(got.unit, want.unit);
        }
    }
}

}  // namespace
