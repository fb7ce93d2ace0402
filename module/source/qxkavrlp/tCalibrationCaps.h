// Calibration capabilities of a catalog row. Constant catalog data, without virtual operations.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nQXVEXORLP100 {

struct tCalibrationCaps {
    std::uint32_t words[2];         // not read
    std::uint32_t sideTwoAreaSize;  // bytes of side-2 records of the calibration layout (X8)
    std::uint32_t tableAreaSize;    // bytes of the table area (X12)
    std::uint32_t word;             // not read
    // 1 Zenk and Tarvel, 2 Quenta and Solvander, 4 Malvora, 0 on the student device.
    std::uint32_t temperatureSensorKind;
    std::uint8_t flags[3];  // not read
    // Set: the Quenta front end groups its channels by channel number / rangeGroupSize.
    std::uint8_t rangeGroupFlag;
    std::uint32_t rangeGroupSize;
};

static_assert(offsetof(tCalibrationCaps, sideTwoAreaSize) == 8 && offsetof(tCalibrationCaps, tableAreaSize) == 12,
              "X8 at byte 8, X12 at byte 12");
static_assert(offsetof(tCalibrationCaps, temperatureSensorKind) == 20, "the sensor kind at byte 20");
static_assert(offsetof(tCalibrationCaps, rangeGroupFlag) == 27 && offsetof(tCalibrationCaps, rangeGroupSize) == 28,
              "the range-group flag at byte 27, its group size at byte 28");

}  // namespace nQXVEXORLP100
