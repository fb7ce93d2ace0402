#include "source/qxkavrlp/fixedRanges.h"

namespace nQXVEXORLP100 {
namespace {

constexpr std::uint16_t kUnitMinus2 = 0xFFFE;

constexpr tInterval symmetric(std::int32_t mantissa, std::int16_t exponent, std::uint16_t unit) {
    return {{-mantissa, exponent, unit}, {mantissa, exponent, unit}};
}
constexpr tInterval fromZero(std::int32_t mantissa, std::int16_t exponent, std::uint16_t unit) {
    return {{0, 0, unit}, {mantissa, exponent, unit}};
}

}  // namespace

const tInterval kFixedRanges[] = {
    // unit 1
    symmetric(425, 0, 1),
    symmetric(60, 0, 1),
    symmetric(50, 0, 1),
    symmetric(30, 0, 1),
    symmetric(20, 0, 1),
    symmetric(15, 0, 1),
    symmetric(10400, -3, 1),
    symmetric(10470, -3, 1),
    symmetric(10600, -3, 1),
    symmetric(10, 0, 1),
    symmetric(5, 0, 1),
    symmetric(4, 0, 1),
    symmetric(2500, -3, 1),
    symmetric(2, 0, 1),
    symmetric(1250, -3, 1),
    symmetric(1, 0, 1),
    symmetric(500, -3, 1),
    symmetric(250, -3, 1),
    symmetric(200, -3, 1),
    symmetric(125, -3, 1),
    symmetric(100, -3, 1),
    symmetric(80, -3, 1),
    symmetric(78125, -6, 1),
    symmetric(50, -3, 1),
    fromZero(20, 0, 1),
    fromZero(10, 0, 1),
    fromZero(5, 0, 1),
    fromZero(2, 0, 1),
    fromZero(1024, -3, 1),
    fromZero(1, 0, 1),
    fromZero(500, -3, 1),
    fromZero(200, -3, 1),
    fromZero(100, -3, 1),
    {{0, 0, 1}, {0, 0, 1}},
    // unit 2
    symmetric(5000, -3, 2),
    symmetric(1, 0, 2),
    symmetric(200, -3, 2),
    symmetric(25, -3, 2),
    symmetric(22, -3, 2),
    symmetric(20, -3, 2),
    fromZero(20, -3, 2),
    // unit 3
    symmetric(20, 0, 3),
    symmetric(2, 0, 3),
    symmetric(200, -3, 3),
    // unit 4
    symmetric(1, 0, 4),
    symmetric(200, -3, 4),
    symmetric(20, -3, 4),
    // unit 5
    symmetric(500, 0, 5),
    symmetric(412500, -3, 5),
    fromZero(20, 6, 5),
    fromZero(2, 6, 5),
    fromZero(200, 3, 5),
    fromZero(20, 3, 5),
    fromZero(10500, 0, 5),
    fromZero(5050, 0, 5),
    fromZero(2, 3, 5),
    fromZero(1050, 0, 5),
    fromZero(505, 0, 5),
    fromZero(390, 0, 5),
    fromZero(200, 0, 5),
    fromZero(150, 0, 5),
    // unit 0
    symmetric(1, 0, 0),
    fromZero(1, 0, 0),
    // unit -2
    symmetric(500, -3, kUnitMinus2),
    symmetric(100, -3, kUnitMinus2),
    symmetric(62500, -6, kUnitMinus2),
    symmetric(29400, -6, kUnitMinus2),
    symmetric(25, -3, kUnitMinus2),
    symmetric(7812500, -9, kUnitMinus2),
};

const std::size_t kFixedRangeCount = sizeof kFixedRanges / sizeof kFixedRanges[0];

const tInterval kEmptyVoltageRange = {{0, 0, 1}, {0, 0, 1}};

}  // namespace nQXVEXORLP100
