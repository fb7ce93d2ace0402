/*
 * Leaves to the board families the two steps that depend on their memory: initialize hands set-up
 * to readAreas, and locateCalibrationItem hands a DAC word request to locateDACWord. A readAreas
 * must set informationBase_ before it calls placeRecordedItem, which derives the recorded item's
 * address from it.
 */
#include "source/qxkavp/kdx3/eeprom/tFamilyEEPROMContentMap.h"

namespace nQXVEXOP100 {
namespace {

constexpr std::uint32_t kRecordedItemOffset = 20;
constexpr std::uint32_t kRecordedItemSize = 10;

}  // namespace

tFamilyEEPROMContentMap::tFamilyEEPROMContentMap(const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                                 const tGeometry& geometry, nQXHLOG100::tStatus2& status)
    : tQepaEEPROMContentMap(catalogRecord, geometry, status) {}

void tFamilyEEPROMContentMap::initialize(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                         std::uint32_t, std::uint32_t, std::uint32_t, nQXHLOG100::tStatus2& status) {
    readAreas(status);
}

void tFamilyEEPROMContentMap::locateCalibrationItem(std::uint32_t itemType, std::uint32_t side, std::uint32_t index,
                                                    const nQXVEXORLP100::tInterval* range, std::uint32_t block,
                                                    std::uint32_t* address, std::uint32_t* size,
                                                    nQXHLOG100::tStatus2& status) {
    // On false the family hook is skipped, and the results stay as the base class check left them.
    if (locatesDACWord(itemType, side, index, range, block, address, size, status))
        locateDACWord(index, address, size, status);
}

void tFamilyEEPROMContentMap::placeRecordedItem() {
    recordedItemOffset_ = kRecordedItemOffset;
    recordedItemSize_ = kRecordedItemSize;
    // With informationBase_ at 0x80000002 the item lies at 0x80000016.
    recordedItemAddress_ = informationBase_ + kRecordedItemOffset;
}

}  // namespace nQXVEXOP100
