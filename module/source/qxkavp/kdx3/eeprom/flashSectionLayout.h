// What both flash caching strategies share: the catalog values the layout depends on, the size of
// the main calibration section and appending to the section table.
#pragma once

#include "source/qxkavp/kdx3/eeprom/tCachedSection.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include <cstdint>

namespace nQXVEXOP100::nFlashSectionLayout {

// Section kinds of both layouts, which are also their table indexes.
inline constexpr std::uint32_t kFirstCalibrationArea = 0;
inline constexpr std::uint32_t kSecondCalibrationArea = 1;
inline constexpr std::uint32_t kInformationItems = 2;
inline constexpr std::uint32_t kTableArea = 3;
inline constexpr std::uint32_t kCustomUserInformation = 4;

// Each record in the image is its data plus the length word before it and the counter after it.
inline constexpr std::uint32_t kRecordOverhead = 6;
inline constexpr std::uint32_t kInformationItemsSize = 30;
inline constexpr std::uint32_t kCustomUserInformationSize = 14;
// Calibration area: a 16-byte header, one 124-byte side-1 record per analog-input channel, then the
// side-2 records.
inline constexpr std::uint32_t kAreaHeader = 16;
inline constexpr std::uint32_t kSideOneRecord = 124;

// n: the analog-input record's first word, its converter count (0 without that record).
inline std::uint32_t channelCount(const nQXVEXORLP100::tDeviceCaps* record) {
    return record != nullptr && record->analogInput != nullptr ? record->analogInput->adcCount : 0;
}
// X8 and X12 of the calibration record (0 without it).
inline std::uint32_t sideTwoAreaSize(const nQXVEXORLP100::tDeviceCaps* record) {
    return record != nullptr && record->calibration != nullptr ? record->calibration->sideTwoAreaSize : 0;
}
inline std::uint32_t tableAreaSize(const nQXVEXORLP100::tDeviceCaps* record) {
    return record != nullptr && record->calibration != nullptr ? record->calibration->tableAreaSize : 0;
}
// s0 = X8 + n * 124 + 16.
inline std::uint32_t mainSectionSize(const nQXVEXORLP100::tDeviceCaps* record) {
    return sideTwoAreaSize(record) + channelCount(record) * kSideOneRecord + kAreaHeader;
}

// Room for count entries, so that the appends that follow do not allocate; false when the table's
// storage could not grow.
inline bool reserve(tCachedSectionTable& sections, std::uint32_t count) {
    const std::size_t size = sections.size();
    if (sections.capacity() < size + count) {
        sections._insert(size, count);
        if (!sections.allocationFailed()) sections._erase(size, count);
    }
    return !sections.allocationFailed();
}

// A table that cannot grow keeps its failure flag and loses the entry.
inline void append(tCachedSectionTable& sections, const tCachedSection& section) {
    const std::size_t size = sections.size();
    sections._insert(size, 1);
    if (sections.size() == size + 1) sections.data()[size] = section;
}

}  // namespace nQXVEXOP100::nFlashSectionLayout
