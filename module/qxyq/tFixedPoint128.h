// 128-bit fixed-point values. The module carries the signed form with 64 fraction bits, in which
// sample periods and time stamps are kept.
#pragma once

#include <cstdint>

namespace nQXYQ100 {

template <unsigned tFractionBits, bool tSigned> class tFixedPoint128;

// A two's-complement 128-bit value: the low 64 bits are the fraction, the high 64 the integer part.
template <> class tFixedPoint128<64, true> {
public:
    constexpr tFixedPoint128() : fraction(0), integer(0) {}
    constexpr tFixedPoint128(std::int64_t integerPart, std::uint64_t fractionPart)
        : fraction(fractionPart), integer(static_cast<std::uint64_t>(integerPart)) {}

    // The product of the magnitudes to the nearest step (halves up), with the sign of the product;
    // integer bits beyond the 64 kept are dropped.
    tFixedPoint128& operator*=(const tFixedPoint128& other);

    constexpr bool operator==(const tFixedPoint128&) const = default;

    std::uint64_t fraction;
    std::uint64_t integer;
};

}  // namespace nQXYQ100
