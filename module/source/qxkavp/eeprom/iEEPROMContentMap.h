// Where each logical piece of calibration data lives in a board's calibration memory: for a key (a
// calibration item, an item id, an information item, a table item) an absolute memory address and a
// size in bytes. The facade asks it and then moves the bytes through the raw memory.
//
// Every operation with a status returns at once when the status holds an error (getters then give
// 0), except blockIndex and rangeIndex, which the locators call only with a clean status, and the
// section queries of maps that serve no sections, which answer 0xFFFFFFFF in every case.
#pragma once

#include "source/qxkavrlp/tPhysicalValue.h"

#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100 {

class iEEPROMContentMap {
public:
    // The two copies of the calibration constants; every layout-dependent lookup tests for the
    // first, any other value selects the second.
    static constexpr std::uint32_t kLayoutA = 14693;
    static constexpr std::uint32_t kLayoutB = 14694;

    // Sides of a calibration item: 1 the analog-input constants, 2 the analog-output constants.
    static constexpr std::uint32_t kAnalogInputSide = 1;
    static constexpr std::uint32_t kAnalogOutputSide = 2;
    // Item types: block items 15 to 19 (19 is one byte), range items 17 (gain) and 18 (offset), and
    // 10, the DAC calibration word of a channel (families only).
    static constexpr std::uint32_t kDACWordItem = 10;

    // Item ids of the layout's header and of the side-2 counts.
    static constexpr std::uint32_t kItemHeader = 14687;
    static constexpr std::uint32_t kItemWord8 = 14688;
    static constexpr std::uint32_t kItemWord12 = 14689;
    static constexpr std::uint32_t kItemChannelWords = 15914;
    // Information items, 10 bytes each.
    static constexpr std::uint32_t kInfoItemRecorded = 14690;
    static constexpr std::uint32_t kInfoItemSecond = 14691;
    static constexpr std::uint32_t kInfoItemFirst = 14692;
    // Table-item kinds of the programmable power-up state of the digital ports (index = port 0..2).
    static constexpr std::uint32_t kPowerUpStateTable = 0;
    static constexpr std::uint32_t kPowerUpDirectionTable = 2;

    // What the byte-order query answers: data keeps the host's little-endian order in the memory.
    static constexpr std::uint32_t kByteOrderType = 1;

    iEEPROMContentMap() = default;
    iEEPROMContentMap(const iEEPROMContentMap&) = delete;
    iEEPROMContentMap& operator=(const iEEPROMContentMap&) = delete;
    virtual ~iEEPROMContentMap() = default;

    // Sets up the map: the plain map stores the eight values; the family maps ignore them and read
    // their memory's layout instead.
    virtual void initialize(std::uint32_t baseA, std::uint32_t baseB, std::uint32_t informationBase,
                            std::uint32_t recordedItemAddress, std::uint32_t sizeA, std::uint32_t sizeB,
                            std::uint32_t recordedItemOffset, std::uint32_t recordedItemSize,
                            nQXHLOG100::tStatus2& status) = 0;
    // No operation in every map of the system: the buffer keeps its contents.
    virtual void readBlock(std::uint8_t* buffer, std::uint32_t length, nQXHLOG100::tStatus2& status) {
        static_cast<void>(buffer);
        static_cast<void>(length);
        static_cast<void>(status);
    }
    // No operation.
    virtual void putPair(std::uint32_t first, std::uint32_t second, nQXHLOG100::tStatus2& status) {
        static_cast<void>(first);
        static_cast<void>(second);
        static_cast<void>(status);
    }
    // 0.
    virtual std::uint32_t getWord(nQXHLOG100::tStatus2& status) {
        static_cast<void>(status);
        return 0;
    }
    // 1: item and calibration-item addresses are made absolute by adding the selected layout's base.
    virtual void setLayoutBaseApplied(std::uint32_t applied, nQXHLOG100::tStatus2& status) = 0;
    virtual std::uint32_t getLayoutBaseApplied() = 0;
    virtual void setLayout(std::uint32_t layout, nQXHLOG100::tStatus2& status) = 0;
    virtual std::uint32_t getLayout() = 0;

    // The locators set address and size to 0 first; an unknown key or a range that does not lie
    // inside its area reports -50003 and leaves both 0.
    virtual void locateCalibrationItem(std::uint32_t itemType, std::uint32_t side, std::uint32_t index,
                                       const nQXVEXORLP100::tInterval* range, std::uint32_t block,
                                       std::uint32_t* address, std::uint32_t* size, nQXHLOG100::tStatus2& status) = 0;
    virtual void locateItem(std::uint32_t itemId, std::uint32_t* address, std::uint32_t* size,
                            nQXHLOG100::tStatus2& status) = 0;
    virtual void locateInfoItem(std::uint32_t informationId, std::uint32_t* address, std::uint32_t* size,
                                nQXHLOG100::tStatus2& status) = 0;
    virtual void locateTableItem(std::uint32_t kind, std::uint32_t index, std::uint32_t* address, std::uint32_t* size,
                                 nQXHLOG100::tStatus2& status) = 0;

    // Base address and size of a layout's calibration area.
    virtual std::uint32_t layoutBase(std::uint32_t layout, nQXHLOG100::tStatus2& status) = 0;
    virtual std::uint32_t layoutSize(std::uint32_t layout, nQXHLOG100::tStatus2& status) = 0;
    // Address and size of a memory section by kind (flash maps: 0 the area under keys 80 and 81, 1
    // the custom-user-information section); -50256 for a kind the map does not serve.
    virtual std::uint32_t sectionAddress(std::uint32_t sectionKind, nQXHLOG100::tStatus2& status) = 0;
    virtual std::uint32_t sectionSize(std::uint32_t sectionKind, nQXHLOG100::tStatus2& status) = 0;
    // The byte-order type every transfer passes to the raw memory.
    virtual std::uint32_t byteOrderType() = 0;
    // No operation (out untouched).
    virtual void getValue(std::uint32_t* out, nQXHLOG100::tStatus2& status) = 0;
    // No operation.
    virtual void notify() = 0;
    // Block 1..4 to its record index 0..3; anything else -50003 and 0.
    virtual std::uint32_t blockIndex(std::uint32_t block, nQXHLOG100::tStatus2& status) = 0;
    // An input range to its side-1 range index; an unknown or null range -50003 and 0xFFFFFFFF.
    virtual std::uint32_t rangeIndex(const nQXVEXORLP100::tInterval* range, nQXHLOG100::tStatus2& status) = 0;

    static constexpr std::uint32_t kNoIndex = 0xFFFFFFFF;
};

}  // namespace nQXVEXOP100
