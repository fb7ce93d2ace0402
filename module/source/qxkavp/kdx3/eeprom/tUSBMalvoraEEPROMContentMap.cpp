/*
 * Adapts the Zenk map to a smaller record by handing the base constructor its own geometry and
 * report source and by overriding the two index lookups. Range lookup is a linear search over a
 * constant table, while block lookup ignores its argument.
 */
#include "source/qxkavp/kdx3/eeprom/tUSBMalvoraEEPROMContentMap.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {

using nQXHLOG100::tStatus2;
using nQXVEXORLP100::tInterval;

namespace {
constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/eeprom/tUSBMalvoraEEPROMContentMap");
constexpr std::uint32_t kUnknownRangeLine = 74;
constexpr std::uint32_t kVolt = 1;


// Builds a range symmetric about zero: range(500, -3) runs from -500 to 500 with exponent -3 in
// volts, which is ±500 mV.
constexpr tInterval range(std::int32_t magnitude, std::int16_t exponent) {
    return {{-magnitude, exponent, kVolt}, {magnitude, exponent, kVolt}};
}
struct tRangeIndex {
    tInterval range;
    std::uint32_t index;
};
constexpr tRangeIndex kRanges[] = {{range(10, 0), 0},   {range(5, 0), 1},    {range(2, 0), 2},   {range(1, 0), 3},
                                   {range(500, -3), 0}, {range(200, -3), 0}, {range(100, -3), 0}};
}  // namespace

tUSBMalvoraEEPROMContentMap::tUSBMalvoraEEPROMContentMap(iBaseKDX3EEPROM* memory,
                                                         const nQXVEXOR100::tDeviceInfoBlock* deviceInfo,
                                                         const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                                         tStatus2& status, std::uint8_t simulated)
    : tZenkEEPROMContentMap(memory, deviceInfo, catalogRecord, tGeometry{17, 8, 17, 32, 49, 17, 32, 49}, kSource,
                            status, simulated) {}

tUSBMalvoraEEPROMContentMap::~tUSBMalvoraEEPROMContentMap() = default;

std::uint32_t tUSBMalvoraEEPROMContentMap::blockIndex(std::uint32_t, tStatus2&) { return 0; }

// For ±200 mV the first five entries fail to match and the sixth gives index 0. A fatal status,
// whether present on entry or raised by a comparison, ends the search and also leads to the report
// and kNoIndex.
std::uint32_t tUSBMalvoraEEPROMContentMap::rangeIndex(const tInterval* range, tStatus2& status) {
    for (const tRangeIndex& entry : kRanges) {
        if (status.isFatal()) break;
        if (tInterval::equal(range, &entry.range, status)) return entry.index;
    }
    kSource.report(status, nQXQuarl000::nStatusCode::kOutOfRange, kUnknownRangeLine);
    return kNoIndex;
}

}  // namespace nQXVEXOP100
