// Keys and results of the content-map tests: the ranges by value, one located key as a table row,
// and the check that a locator gave what a row expects.
#pragma once

#include "source/qxkavp/eeprom/iEEPROMContentMap.h"
#include "source/qxkavrlp/tPhysicalValue.h"

#include "support/tReport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qxtest {

using nQXVEXORLP100::tInterval;
using tMap = nQXVEXOP100::iEEPROMContentMap;

inline constexpr std::uint16_t kVolt = 1;
constexpr tInterval symmetric(std::int32_t magnitude, std::int16_t exponent, std::uint16_t unit = kVolt) {
    return {{-magnitude, exponent, unit}, {magnitude, exponent, unit}};
}
inline constexpr tInterval k10V = symmetric(10, 0);
inline constexpr tInterval k10000mV = symmetric(10000, -3);
inline constexpr tInterval k5V = symmetric(5, 0);
inline constexpr tInterval k2V = symmetric(2, 0);
inline constexpr tInterval k1V = symmetric(1, 0);
inline constexpr tInterval k500mV = symmetric(500, -3);
inline constexpr tInterval k200mV = symmetric(200, -3);
inline constexpr tInterval k100mV = symmetric(100, -3);
// 10 in another unit: no range.
inline constexpr tInterval k10OtherUnit = symmetric(10, 0, 2);

inline constexpr std::uint32_t kA = tMap::kLayoutA;
inline constexpr std::uint32_t kB = tMap::kLayoutB;

// A calibration-item key, and what the locator answers: address relative to the selected layout's
// base (absolute with relative false), size, and the report.
struct tLocateCase {
    std::string name;
    std::uint32_t side, index, block, type;
    const tInterval* range;
    std::uint32_t layout;
    std::uint32_t offset, size;
    tReport report;
    bool relative = true;
};

// Locates the case's key on the map after selecting its layout, and checks the answer.
inline void expectLocated(tMap& map, const tLocateCase& c) {
    SCOPED_TRACE(c.name);
    nQXHLOG100::tStatus2 status;
    map.setLayout(c.layout, status);
    std::uint32_t address = 0xDEAD, size = 0xDEAD;
    map.locateCalibrationItem(c.type, c.side, c.index, c.range, c.block, &address, &size, status);
    EXPECT_EQ(reportOf(status), c.report);
    if (c.report.code < 0) {
        EXPECT_EQ(size, 0u);
        return;
    }
    const std::uint32_t base = c.relative ? map.layoutBase(c.layout, status) : 0;
    EXPECT_EQ(address, base + c.offset);
    EXPECT_EQ(size, c.size);
}

// (kind, index) -> (address, size) or a report.
struct tTableCase {
    std::uint32_t kind, index;
    std::uint32_t address, size;
    tReport report;
};

inline void expectTableItem(tMap& map, const tTableCase& c) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " index " << c.index);
    nQXHLOG100::tStatus2 status;
    std::uint32_t address = 0xDEAD, size = 0xDEAD;
    map.locateTableItem(c.kind, c.index, &address, &size, status);
    EXPECT_EQ(reportOf(status), c.report);
    EXPECT_EQ(address, c.report.code < 0 ? 0 : c.address);
    EXPECT_EQ(size, c.report.code < 0 ? 0 : c.size);
}

// A located range never leaves its area nor, for an image address, bit 31: each key is refused or
// lands inside [base, base + size).
inline void expectInsideArea(tMap& map, std::uint32_t type, std::uint32_t side, std::uint32_t index,
                             const tInterval* range, std::uint32_t block) {
    nQXHLOG100::tStatus2 status;
    std::uint32_t address = 0, size = 0;
    map.locateCalibrationItem(type, side, index, range, block, &address, &size, status);
    if (status.isFatal()) {
        EXPECT_EQ(size, 0u) << "index " << index;
        return;
    }
    nQXHLOG100::tStatus2 clean;
    const std::uint32_t layout = map.getLayout();
    const std::uint64_t base = map.layoutBase(layout, clean);
    EXPECT_GE(address, base) << "index " << index;
    EXPECT_LE(std::uint64_t{address} + size, base + map.layoutSize(layout, clean)) << "index " << index;
    if ((base & 0x80000000u) != 0) {
        EXPECT_NE(address & 0x80000000u, 0u) << "index " << index;
    }
}

}  // namespace qxtest
