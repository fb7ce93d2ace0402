#include "qxyq/tFixedPoint128.h"

namespace nQXYQ100 {
namespace {

using tFixed = tFixedPoint128<64, true>;

bool isNegative(const tFixed& value) { return (value.integer >> 63) != 0; }

// Two's-complement negation of the 128-bit value.
tFixed negated(const tFixed& value) {
    tFixed result;
    result.fraction = 0 - value.fraction;
    result.integer = ~value.integer + (value.fraction == 0 ? 1 : 0);
    return result;
}

// The value as four 32-bit limbs, least significant first.
void toLimbs(const tFixed& value, std::uint32_t (&limbs)[4]) {
    limbs[0] = static_cast<std::uint32_t>(value.fraction);
    limbs[1] = static_cast<std::uint32_t>(value.fraction >> 32);
    limbs[2] = static_cast<std::uint32_t>(value.integer);
    limbs[3] = static_cast<std::uint32_t>(value.integer >> 32);
}

}  // namespace

tFixed& tFixed::operator*=(const tFixed& other) {
    const bool negative = isNegative(*this) != isNegative(other);
    std::uint32_t a[4];
    std::uint32_t b[4];
    toLimbs(isNegative(*this) ? negated(*this) : *this, a);
    toLimbs(isNegative(other) ? negated(other) : other, b);

    // 256-bit product of the magnitudes, limb by limb with the carries carried along.
    std::uint32_t product[8] = {};
    for (int i = 0; i < 4; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < 4; ++j) {
            const std::uint64_t sum = static_cast<std::uint64_t>(a[i]) * b[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
        product[i + 4] = static_cast<std::uint32_t>(carry);
    }

    // Bits 64 to 191, rounded by bit 63.
    tFixed result;
    result.fraction = (static_cast<std::uint64_t>(product[3]) << 32) | product[2];
    result.integer = (static_cast<std::uint64_t>(product[5]) << 32) | product[4];
    if ((product[1] >> 31) != 0) {
        ++result.fraction;
        if (result.fraction == 0) ++result.integer;
    }
    *this = negative ? negated(result) : result;
    return *this;
}

}  // namespace nQXYQ100
