// The calibration-data layout every board shares. Relative to the base of the selected layout's
// area (n = the analog-input converter count of the catalog record, 0 without that record):
//     0 item 14687 (8 bytes), 8 item 14688 (4), 12 item 14689 (4),
//     16 + i * 124: side-1 record i (four 17-byte blocks, then seven 8-byte range entries at 68),
//     16 + n * 124: item 15914 (n * 4 bytes), which shares its bytes with the first side-2 records,
//     16 + n * 124 + i * 49: side-2 record i (block 1, then four range entries at 17).
// The plain map learns its areas from initialize's eight values; the family maps derive from it and
// read them from their memory.
//
// Every located range is bounded: side 1 needs index < n, and every range must end inside its
// area as initialisation set it (computed in 64 bits, so no index wraps an address into another
// area); otherwise -50003 and address and size stay 0. A map of a simulated device keeps its
// construction values and answers without bounds.
#pragma once

#include "source/qxkavp/eeprom/iEEPROMContentMap.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class tQepaEEPROMContentMap : public iEEPROMContentMap {
public:
    static constexpr std::uint32_t kUnset = 0xFFFFFFFF;
    // Where the plain map's table area starts (absolute).
    static constexpr std::uint32_t kTableArea = 896;

    // The geometry is set only when the status holds no error.
    tQepaEEPROMContentMap(const nQXVEXORLP100::tDeviceCaps* catalogRecord, nQXHLOG100::tStatus2& status);
    ~tQepaEEPROMContentMap() override;

    // Through the platform allocator: null and -50352 when memory is short.
    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    // Stores the eight values in order.
    void initialize(std::uint32_t baseA, std::uint32_t baseB, std::uint32_t informationBase,
                    std::uint32_t recordedItemAddress, std::uint32_t sizeA, std::uint32_t sizeB,
                    std::uint32_t recordedItemOffset, std::uint32_t recordedItemSize,
                    nQXHLOG100::tStatus2& status) override;
    void setLayoutBaseApplied(std::uint32_t applied, nQXHLOG100::tStatus2& status) override;
    std::uint32_t getLayoutBaseApplied() override;
    void setLayout(std::uint32_t layout, nQXHLOG100::tStatus2& status) override;
    std::uint32_t getLayout() override;
    void locateCalibrationItem(std::uint32_t itemType, std::uint32_t side, std::uint32_t index,
                               const nQXVEXORLP100::tInterval* range, std::uint32_t block, std::uint32_t* address,
                               std::uint32_t* size, nQXHLOG100::tStatus2& status) override;
    void locateItem(std::uint32_t itemId, std::uint32_t* address, std::uint32_t* size,
                    nQXHLOG100::tStatus2& status) override;
    // No layout base is added to information items.
    void locateInfoItem(std::uint32_t informationId, std::uint32_t* address, std::uint32_t* size,
                        nQXHLOG100::tStatus2& status) override;
    // Kinds 0, 2, 3 and 4, ports 0 to 2, in the table area at 896.
    void locateTableItem(std::uint32_t kind, std::uint32_t index, std::uint32_t* address, std::uint32_t* size,
                         nQXHLOG100::tStatus2& status) override;
    std::uint32_t layoutBase(std::uint32_t layout, nQXHLOG100::tStatus2& status) override;
    std::uint32_t layoutSize(std::uint32_t layout, nQXHLOG100::tStatus2& status) override;
    // No sections: 0xFFFFFFFF always, -50256 into a clean status.
    std::uint32_t sectionAddress(std::uint32_t sectionKind, nQXHLOG100::tStatus2& status) override;
    std::uint32_t sectionSize(std::uint32_t sectionKind, nQXHLOG100::tStatus2& status) override;
    std::uint32_t byteOrderType() override;
    void getValue(std::uint32_t* out, nQXHLOG100::tStatus2& status) override;
    void notify() override;
    std::uint32_t blockIndex(std::uint32_t block, nQXHLOG100::tStatus2& status) override;
    std::uint32_t rangeIndex(const nQXVEXORLP100::tInterval* range, nQXHLOG100::tStatus2& status) override;

protected:
    // Sizes of the record parts and where the range entries start; a derived layout may differ.
    struct tGeometry {
        std::uint32_t blockSize;
        std::uint32_t rangeEntrySize;
        std::uint32_t sideOneRangeOffset;
        std::uint32_t sideOneRangeTableSize;
        std::uint32_t sideOneStride;
        std::uint32_t sideTwoRangeOffset;
        std::uint32_t sideTwoRangeTableSize;
        std::uint32_t sideTwoStride;
    };
    static const tGeometry kQepaGeometry;

    // A derived layout: the side-2 area starts after n side-1 records of the given stride.
    tQepaEEPROMContentMap(const nQXVEXORLP100::tDeviceCaps* catalogRecord, const tGeometry& geometry,
                          nQXHLOG100::tStatus2& status);

    // The table-area cell of one class's table (offset, size).
    struct tTableCell {
        std::uint32_t offset;
        std::uint32_t size;
    };
    static constexpr std::uint32_t kTableRows = 3;

    // The converter count n of the catalog record.
    std::uint32_t channelCount() const;
    // The selected layout's area.
    std::uint32_t selectedBase() const;
    std::uint32_t selectedSize() const;
    // Whether [offset, offset + length) lies inside an area of areaSize bytes; always true for an
    // unbounded (simulated) map.
    bool insideArea(std::uint64_t offset, std::uint64_t length, std::uint32_t areaSize) const;
    // Address and size to 0 and -50003 from this file.
    void refuse(std::uint32_t* address, std::uint32_t* size, std::uint32_t line, nQXHLOG100::tStatus2& status) const;
    // -50004 and false when either result pointer is null.
    static bool resultsGiven(std::uint32_t* address, std::uint32_t* size, nQXHLOG100::tStatus2& status);
    // The start of a layout's own calibration-item lookup for the DAC words: another item type is
    // located as this map does it. True only for a DAC word on a clean status with both results given.
    bool locatesDACWord(std::uint32_t itemType, std::uint32_t side, std::uint32_t index,
                        const nQXVEXORLP100::tInterval* range, std::uint32_t block, std::uint32_t* address,
                        std::uint32_t* size, nQXHLOG100::tStatus2& status);
    // A power-up table's (offset, size) cell of a port, from a layout's table of a kind-2 and a
    // kind-0 column: the results cleared, then -50003 from the layout's source at line for another
    // kind or a port past the rows. False when there is no cell (or on an error status).
    static bool powerUpTableCell(const std::uint32_t (&table)[2][kTableRows][2], std::uint32_t kind,
                                 std::uint32_t index, const nQXQuarl000::tReportSource& source, std::uint32_t line,
                                 std::uint32_t* address, std::uint32_t* size, nQXHLOG100::tStatus2& status);

    std::uint32_t baseA_;
    std::uint32_t baseB_;
    std::uint32_t informationBase_;
    std::uint32_t recordedItemAddress_;
    std::uint32_t sizeA_;
    std::uint32_t sizeB_;
    std::uint32_t recordedItemOffset_;
    std::uint32_t recordedItemSize_;
    std::uint32_t blockSize_;
    std::uint32_t rangeEntrySize_;
    std::uint32_t sideOneRangeOffset_;
    std::uint32_t sideOneRangeTableSize_;
    std::uint32_t sideOneStride_;
    std::uint32_t sideTwoAreaOffset_;
    std::uint32_t sideTwoRangeOffset_;
    std::uint32_t sideTwoRangeTableSize_;
    std::uint32_t sideTwoStride_;
    const nQXVEXORLP100::tDeviceCaps* capabilities_;
    std::uint32_t selectedLayout_;
    std::uint32_t layoutBaseApplied_;
    // 0 for a simulated device's map, which answers without bounds.
    std::uint32_t bounded_;

private:
    void locateSideOne(std::uint32_t itemType, std::uint32_t index, const nQXVEXORLP100::tInterval* range,
                       std::uint32_t block, std::uint32_t* address, std::uint32_t* size,
                       nQXHLOG100::tStatus2& status);
    void locateSideTwo(std::uint32_t itemType, std::uint32_t index, const nQXVEXORLP100::tInterval* range,
                       std::uint32_t block, std::uint32_t* address, std::uint32_t* size,
                       nQXHLOG100::tStatus2& status);
    // The side-2 column of the range table: ±10, ±5, ±2, ±1 V.
    std::uint32_t sideTwoRangeIndex(const nQXVEXORLP100::tInterval* range, nQXHLOG100::tStatus2& status);
    // Offset of an item type inside a block; false for a type that has none.
    static bool blockItemOffset(std::uint32_t itemType, std::uint32_t& offset);
};

}  // namespace nQXVEXOP100
