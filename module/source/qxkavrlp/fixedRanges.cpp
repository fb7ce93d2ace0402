#include "source/qxkavrlp/fixedRanges.h"

#include <initializer_list>

namespace nQXVEXORLP100 {
namespace {

constexpr std::uint16_t kUnitMinus2 = 0xFFFE;

// One bound's magnitude; the unit is that of its group.
struct tMagnitude {
    std::int32_t mantissa;
    std::int16_t exponent;
};

// The intervals of one unit in table order: first those symmetric about zero, then those from zero
// up to the magnitude.
struct tUnitRanges {
    std::uint16_t unit;
    std::initializer_list<tMagnitude> symmetric;
    std::initializer_list<tMagnitude> fromZero;
};

// Each unit once, with its magnitudes; unit 1 ends with the empty interval (from zero to zero).
constexpr tUnitRanges kUnits[] = {
    {1,
     {{425, 0},    {60, 0},   {50, 0},   {30, 0},   {20, 0},    {15, 0},  {10400, -3}, {10470, -3},
      {10600, -3}, {10, 0},   {5, 0},    {4, 0},    {2500, -3}, {2, 0},   {1250, -3},  {1, 0},
      {500, -3},   {250, -3}, {200, -3}, {125, -3}, {100, -3},  {80, -3}, {78125, -6}, {50, -3}},
     {{20, 0}, {10, 0}, {5, 0}, {2, 0}, {1024, -3}, {1, 0}, {500, -3}, {200, -3}, {100, -3}, {0, 0}}},
    {2, {{5000, -3}, {1, 0}, {200, -3}, {25, -3}, {22, -3}, {20, -3}}, {{20, -3}}},
    {3, {{20, 0}, {2, 0}, {200, -3}}, {}},
    {4, {{1, 0}, {200, -3}, {20, -3}}, {}},
    {5,
     {{500, 0}, {412500, -3}},
     {{20, 6},
      {2, 6},
      {200, 3},
      {20, 3},
      {10500, 0},
      {5050, 0},
      {2, 3},
      {1050, 0},
      {505, 0},
      {390, 0},
      {200, 0},
      {150, 0}}},
    {0, {{1, 0}}, {{1, 0}}},
    {kUnitMinus2, {{500, -3}, {100, -3}, {62500, -6}, {29400, -6}, {25, -3}, {7812500, -9}}, {}},
};

constexpr std::size_t countRanges() {
    std::size_t count = 0;
    for (const tUnitRanges& group : kUnits) count += group.symmetric.size() + group.fromZero.size();
    return count;
}
constexpr std::size_t kCount = countRanges();

struct tTable {
    tInterval rows[kCount];
};

constexpr tTable buildTable() {
    tTable table{};
    std::size_t i = 0;
    for (const tUnitRanges& group : kUnits) {
        const std::uint16_t unit = group.unit;
        for (const tMagnitude& m : group.symmetric)
            table.rows[i++] = {{-m.mantissa, m.exponent, unit}, {m.mantissa, m.exponent, unit}};
        for (const tMagnitude& m : group.fromZero) table.rows[i++] = {{0, 0, unit}, {m.mantissa, m.exponent, unit}};
    }
    return table;
}
constexpr tTable kTable = buildTable();

}  // namespace

const tInterval* const kFixedRanges = kTable.rows;

const std::size_t kFixedRangeCount = kCount;

const tInterval kEmptyVoltageRange = {{0, 0, 1}, {0, 0, 1}};

}  // namespace nQXVEXORLP100
