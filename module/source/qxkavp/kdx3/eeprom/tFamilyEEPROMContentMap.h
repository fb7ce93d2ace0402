// What the content maps of the board families share over the plain layout: their areas come from
// their memory, not from initialize's eight values, and item type 10, the DAC word of a channel,
// lies where the family's memory keeps it. A family supplies those two lookups.
#pragma once

#include "source/qxkavp/eeprom/tQepaEEPROMContentMap.h"

#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tFamilyEEPROMContentMap : public tQepaEEPROMContentMap {
public:
    // The eight values are ignored: readAreas takes the areas from the memory.
    void initialize(std::uint32_t baseA, std::uint32_t baseB, std::uint32_t informationBase,
                    std::uint32_t recordedItemAddress, std::uint32_t sizeA, std::uint32_t sizeB,
                    std::uint32_t recordedItemOffset, std::uint32_t recordedItemSize,
                    nQXHLOG100::tStatus2& status) override;
    // Item type 10 through locateDACWord; others as the plain map.
    void locateCalibrationItem(std::uint32_t itemType, std::uint32_t side, std::uint32_t index,
                               const nQXVEXORLP100::tInterval* range, std::uint32_t block, std::uint32_t* address,
                               std::uint32_t* size, nQXHLOG100::tStatus2& status) override;

protected:
    static constexpr std::uint32_t kDACWordSize = 4;

    tFamilyEEPROMContentMap(const nQXVEXORLP100::tDeviceCaps* catalogRecord, const tGeometry& geometry,
                            nQXHLOG100::tStatus2& status);

    // The family's initialisation.
    virtual void readAreas(nQXHLOG100::tStatus2& status) = 0;
    // Address and size of channel index's DAC word; called on a clean status with both results given.
    virtual void locateDACWord(std::uint32_t index, std::uint32_t* address, std::uint32_t* size,
                               nQXHLOG100::tStatus2& status) = 0;
    // The recorded item of every family: 10 bytes at 20 into the information items (informationBase_
    // set before).
    void placeRecordedItem();
};

}  // namespace nQXVEXOP100
