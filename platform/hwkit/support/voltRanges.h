// Input ranges as a test asks for them (channel settings, looked up by value in a row's tables):
// symmetric ranges in volts (unit code 1).
#pragma once

#include "source/qxkavrlp/tPhysicalValue.h"

#include <cstdint>

namespace qxtest {

constexpr nQXVEXORLP100::tInterval volts(std::int32_t mantissa, std::int16_t exponent = 0) {
    return {{-mantissa, exponent, 1}, {mantissa, exponent, 1}};
}
inline constexpr nQXVEXORLP100::tInterval kPlusMinus10V = volts(10);
inline constexpr nQXVEXORLP100::tInterval kPlusMinus5V = volts(5);
inline constexpr nQXVEXORLP100::tInterval kPlusMinus2V = volts(2);
inline constexpr nQXVEXORLP100::tInterval kPlusMinus1V = volts(1);
inline constexpr nQXVEXORLP100::tInterval kPlusMinus500mV = volts(500, -3);
inline constexpr nQXVEXORLP100::tInterval kPlusMinus200mV = volts(200, -3);
inline constexpr nQXVEXORLP100::tInterval kPlusMinus100mV = volts(100, -3);

}  // namespace qxtest
