// The 64.64 fixed-point multiply: signs, rounding of the step below the last, dropped high bits.
#include "support/tBenchTest.h"

#include "qxyq/tFixedPoint128.h"

#include <cstdint>

namespace {

using tFixed = nQXYQ100::tFixedPoint128<64, true>;
using tFixedPointTest = qxtest::tBenchTest;

// The top fraction bit, worth one half, since the fraction counts steps of 2^-64.
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;

TEST_F(tFixedPointTest, MultiplyTable) {
    struct tCase {
        const char* what;
        tFixed a;
        tFixed b;
        tFixed product;
    };
    // A value is integer + fraction / 2^64 with the fraction added even below zero, so -1.5 is
    // {-2, kHalf}. A product of 2^-65 is half a step and rounds away from zero to one step, while
    // 2^-66 gives 0. In the carry case (1 - 2^-64) x (1 + 2^-64) is 2^-128 short of 1 and rounds
    // up to {1, 0}.
    const tCase cases[] = {
        {"(-1.5) x 2.0", {-2, kHalf}, {2, 0}, {-3, 0}},
        {"(-1.5) x (-2.0)", {-2, kHalf}, {-2, 0}, {3, 0}},
        {"2^-32 x 2^-32", {0, std::uint64_t{1} << 32}, {0, std::uint64_t{1} << 32}, {0, 1}},
        {"2^-33 x 2^-32 rounds up", {0, std::uint64_t{1} << 31}, {0, std::uint64_t{1} << 32}, {0, 1}},
        {"-(2^-33) x 2^-32 rounds away from zero",
         {-1, ~(std::uint64_t{1} << 31) + 1},
         {0, std::uint64_t{1} << 32},
         {-1, UINT64_MAX}},
        {"2^-33 x 2^-33", {0, std::uint64_t{1} << 31}, {0, std::uint64_t{1} << 31}, {0, 0}},
        {"rounding carries into the integer part", {0, UINT64_MAX}, {1, 1}, {1, 0}},
        {"period x count", {0, kHalf}, {1000000, 0}, {500000, 0}},
        {"integer bits beyond 64 dropped", {std::int64_t{1} << 40, 0}, {std::int64_t{1} << 30, 0}, {0, 0}},
        {"most negative x 1", {INT64_MIN, 0}, {1, 0}, {INT64_MIN, 0}},
        {"0 x most negative", {0, 0}, {INT64_MIN, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        // The multiply works in place, so it runs on a copy of the const table entry.
        tFixed value = c.a;
        value *= c.b;
        EXPECT_EQ(value.integer, c.product.integer) << c.what;
        EXPECT_EQ(value.fraction, c.product.fraction) << c.what;
    }
}

}  // namespace
