/*
 * Turns logical keys into an address and a size without touching the memory itself. The
 * constructor fixes the record geometry, initialize() supplies the area bases and sizes, and
 * setLayout() picks the area that calibration and plain item lookups use. Those lookups clear the
 * results, work out an offset in the area, test it against the area's size and add the base when
 * layoutBaseApplied_ is 1. Information items and table items bypass the selected area and take
 * their addresses from initialize() and from a fixed table. A refused lookup sets an error, and
 * the address and size stay zero.
 */
#include "source/qxkavp/eeprom/tQepaEEPROMContentMap.h"

#include "source/qxkavp/kdx3/allocateOrReport.h"
#include "source/qxkavp/kdx3/eeprom/flashSectionLayout.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {

using nQXHLOG100::tStatus2;
using nQXVEXORLP100::tInterval;
namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace {
constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/eeprom/tQepaEEPROMContentMap");
// Location values sent out with kSource. The two item-type values and kNoSectionLine are each used
// in two places, the others in one.
constexpr std::uint32_t kObjectMemoryLine = 58;
constexpr std::uint32_t kNoResultLine = 131;
constexpr std::uint32_t kUnknownSideLine = 164;
constexpr std::uint32_t kSideOneBlockLine = 181;
constexpr std::uint32_t kSideOneItemTypeLine = 187;
constexpr std::uint32_t kSideOneBoundLine = 203;
constexpr std::uint32_t kSideTwoBlockLine = 222;
constexpr std::uint32_t kSideTwoItemTypeLine = 228;
constexpr std::uint32_t kSideTwoBoundLine = 244;
constexpr std::uint32_t kSideTwoRangeLine = 268;
constexpr std::uint32_t kUnknownItemLine = 291;
constexpr std::uint32_t kItemBoundLine = 296;
constexpr std::uint32_t kUnknownInfoItemLine = 318;
constexpr std::uint32_t kUnknownTableItemLine = 341;
constexpr std::uint32_t kNoSectionLine = 372;
constexpr std::uint32_t kUnknownBlockLine = 403;
constexpr std::uint32_t kUnknownRangeLine = 421;

// Length of the fixed part ahead of the first side-1 record. The items kItemHeader, kItemWord8 and
// kItemWord12 fill it exactly: 8 + 4 + 4.
constexpr std::uint32_t kAreaHeader = 16;
constexpr std::uint32_t kInfoItemSize = 10;
constexpr std::uint32_t kVolt = 1;
// A range entry holds just these two types, 17 at +0 and 18 at kOffsetInRangeEntry. Types 15 to 19
// are all valid only together with a block number.
constexpr std::uint32_t kGainItem = 17;
constexpr std::uint32_t kOffsetItem = 18;
constexpr std::uint32_t kByteItem = 19;
constexpr std::uint32_t kOffsetInRangeEntry = 4;

// Builds an interval symmetric about zero: range(5, 0) runs from -5 to 5, both ends with exponent
// 0 and the same unit.
constexpr tInterval range(std::int32_t magnitude, std::int16_t exponent) {
    return {{-magnitude, exponent, kVolt}, {magnitude, exponent, kVolt}};
}
// The side-1 column; the side-2 column is its first four rows.
constexpr tInterval kRanges[] = {range(10, 0),   range(5, 0),    range(2, 0),   range(1, 0),
                                 range(500, -3), range(200, -3), range(100, -3)};
// Cuts the side-2 search to rows 0 to 3, so the row range(500, -3) has index 4 on side 1 and is
// not considered on side 2.
constexpr std::uint32_t kSideTwoRanges = 4;

// (offset, size) per kind column and port; kinds 0, 2, 3, 4.
constexpr std::uint32_t kTableKinds[] = {0, 2, 3, 4};
// Rows follow the positions in kTableKinds and not the kind values: kind 3 is row 2. Offsets count
// from kTableArea, so the selected layout does not move them.
constexpr std::uint32_t kTable[4][3][2] = {
    {{20, 4}, {63, 1}, {62, 1}},
    {{12, 4}, {35, 1}, {34, 1}},
    {{19, 1}, {61, 1}, {61, 1}},
    {{11, 1}, {33, 1}, {33, 1}},
};
}  // namespace

// The sizes depend on each other and on the tables above: four 17-byte blocks make 68, seven
// 8-byte range entries make 56, and 68 + 56 is the 124-byte record. On side 2 one block of 17 and
// four entries, 32 bytes, make 49. A change to one number has to be carried through the sums.
const tQepaEEPROMContentMap::tGeometry tQepaEEPROMContentMap::kQepaGeometry = {17, 8, 68, 56, 124, 17, 32, 49};

// As with tEEPROM, a null result makes the new expression yield null without running a
// constructor.
void* tQepaEEPROMContentMap::operator new(std::size_t size, tStatus2& status) noexcept {
    return allocateOrReport(size, 4, status, kSource, kObjectMemoryLine);
}

void tQepaEEPROMContentMap::operator delete(void* memory) noexcept { _memDelete(memory); }

// The constructor it delegates to takes any geometry, so a layout that differs only in these sizes
// needs no lookup code of its own.
tQepaEEPROMContentMap::tQepaEEPROMContentMap(const nQXVEXORLP100::tDeviceCaps* catalogRecord, tStatus2& status)
    : tQepaEEPROMContentMap(catalogRecord, kQepaGeometry, status) {}

tQepaEEPROMContentMap::tQepaEEPROMContentMap(const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                             const tGeometry& geometry, tStatus2& status)
    : baseA_(kUnset), baseB_(kUnset), informationBase_(kUnset), recordedItemAddress_(kUnset), sizeA_(0), sizeB_(0),
      recordedItemOffset_(0), recordedItemSize_(0), blockSize_(0), rangeEntrySize_(0), sideOneRangeOffset_(0),
      sideOneRangeTableSize_(0), sideOneStride_(0), sideTwoAreaOffset_(0), sideTwoRangeOffset_(0),
      sideTwoRangeTableSize_(0), sideTwoStride_(0), capabilities_(catalogRecord), selectedLayout_(kLayoutA),
      layoutBaseApplied_(1), bounded_(1) {
    // With an error on entry the strides and offsets keep the zeros from the initialiser list.
    if (status.isFatal()) return;
    blockSize_ = geometry.blockSize;
    rangeEntrySize_ = geometry.rangeEntrySize;
    sideOneRangeOffset_ = geometry.sideOneRangeOffset;
    sideOneRangeTableSize_ = geometry.sideOneRangeTableSize;
    sideOneStride_ = geometry.sideOneStride;
    // Side-2 records begin right after the last side-1 record, so their start depends on the
    // channel count: two channels give 2 x 124 = 248. channelCount() reads capabilities_, which
    // the initialiser list has already set.
    sideTwoAreaOffset_ = channelCount() * geometry.sideOneStride;
    sideTwoRangeOffset_ = geometry.sideTwoRangeOffset;
    sideTwoRangeTableSize_ = geometry.sideTwoRangeTableSize;
    sideTwoStride_ = geometry.sideTwoStride;
}

tQepaEEPROMContentMap::~tQepaEEPROMContentMap() = default;

std::uint32_t tQepaEEPROMContentMap::channelCount() const { return nFlashSectionLayout::channelCount(capabilities_); }

// Any value other than kLayoutA counts as layout B, here and in selectedSize(). setLayout() stores
// its argument untested, so the two must keep treating it alike.
std::uint32_t tQepaEEPROMContentMap::selectedBase() const { return selectedLayout_ == kLayoutA ? baseA_ : baseB_; }

std::uint32_t tQepaEEPROMContentMap::selectedSize() const { return selectedLayout_ == kLayoutA ? sizeA_ : sizeB_; }

// The end may equal the area size: offset 16 with length 4 fits an area of 20. The 64-bit
// parameters keep the sum of two 32-bit quantities from wrapping, and bounded_ at 0 switches the
// test off.
bool tQepaEEPROMContentMap::insideArea(std::uint64_t offset, std::uint64_t length, std::uint32_t areaSize) const {
    return bounded_ == 0 || offset + length <= areaSize;
}

// Looks up a cell in a table the caller supplies and returns its address as stored, with no base
// added. Errors in the kind or index go out under the caller's own source and line, while null
// result pointers are reported under this class's source.
bool tQepaEEPROMContentMap::powerUpTableCell(const std::uint32_t (&table)[2][kTableRows][2], std::uint32_t kind,
                                             std::uint32_t index, const nQXQuarl000::tReportSource& source,
                                             std::uint32_t line, std::uint32_t* address, std::uint32_t* size,
                                             tStatus2& status) {
    if (status.isFatal() || !resultsGiven(address, size, status)) return false;
    *address = 0;
    *size = 0;
    // The kind is tested before the index.
    if ((kind != kPowerUpDirectionTable && kind != kPowerUpStateTable) || index >= kTableRows) {
        source.report(status, nStatusCode::kOutOfRange, line);
        return false;
    }
    const std::uint32_t column = kind == kPowerUpDirectionTable ? 0 : 1;
    *address = table[column][index][0];
    *size = table[column][index][1];
    return true;
}

// Used for bound failures. Clearing both results keeps the rule that a refused lookup hands out no
// address.
void tQepaEEPROMContentMap::refuse(std::uint32_t* address, std::uint32_t* size, std::uint32_t line,
                                   tStatus2& status) const {
    *address = 0;
    *size = 0;
    kSource.report(status, nStatusCode::kOutOfRange, line);
}

// Has to pass before a locator clears its results, since the clearing writes through both
// pointers.
bool tQepaEEPROMContentMap::resultsGiven(std::uint32_t* address, std::uint32_t* size, tStatus2& status) {
    if (address != nullptr && size != nullptr) return true;
    kSource.report(status, nStatusCode::kMissingObject, kNoResultLine);
    return false;
}

// True means the item is kDACWordItem, the status is clean and both pointers are usable, so the
// caller still has to fill in the results. False means nothing is left to do: the lookup was
// finished here or refused.
bool tQepaEEPROMContentMap::locatesDACWord(std::uint32_t itemType, std::uint32_t side, std::uint32_t index,
                                           const nQXVEXORLP100::tInterval* range, std::uint32_t block,
                                           std::uint32_t* address, std::uint32_t* size, tStatus2& status) {
    if (itemType != kDACWordItem) {
        // The class-qualified call runs this class's lookup even when an override exists, so an
        // override that calls this helper does not re-enter itself.
        tQepaEEPROMContentMap::locateCalibrationItem(itemType, side, index, range, block, address, size, status);
        return false;
    }
    return status.isNotFatal() && resultsGiven(address, size, status);
}

// Stores the values unchecked and leaves geometry and selection alone. The area sizes are what
// later lookups are tested against, so a size of 0 makes them refuse every item while bounded_ is
// set.
void tQepaEEPROMContentMap::initialize(std::uint32_t baseA, std::uint32_t baseB, std::uint32_t informationBase,
                                       std::uint32_t recordedItemAddress, std::uint32_t sizeA, std::uint32_t sizeB,
                                       std::uint32_t recordedItemOffset, std::uint32_t recordedItemSize,
                                       tStatus2& status) {
    if (status.isFatal()) return;
    baseA_ = baseA;
    baseB_ = baseB;
    informationBase_ = informationBase;
    recordedItemAddress_ = recordedItemAddress;
    sizeA_ = sizeA;
    sizeB_ = sizeB;
    recordedItemOffset_ = recordedItemOffset;
    recordedItemSize_ = recordedItemSize;
}

// Only the value 1 adds the area's base; with any other value calibration and item lookups return
// offsets relative to the area.
void tQepaEEPROMContentMap::setLayoutBaseApplied(std::uint32_t applied, tStatus2& status) {
    if (status.isFatal()) return;
    layoutBaseApplied_ = applied;
}

std::uint32_t tQepaEEPROMContentMap::getLayoutBaseApplied() { return layoutBaseApplied_; }

void tQepaEEPROMContentMap::setLayout(std::uint32_t layout, tStatus2& status) {
    if (status.isFatal()) return;
    selectedLayout_ = layout;
}

std::uint32_t tQepaEEPROMContentMap::getLayout() { return selectedLayout_; }

void tQepaEEPROMContentMap::locateCalibrationItem(std::uint32_t itemType, std::uint32_t side, std::uint32_t index,
                                                  const tInterval* range, std::uint32_t block, std::uint32_t* address,
                                                  std::uint32_t* size, tStatus2& status) {
    if (status.isFatal() || !resultsGiven(address, size, status)) return;
    *address = 0;
    *size = 0;
    // The results are already zero at this point, so every refusal on either side can simply
    // report and return.
    if (side == kAnalogInputSide) {
        locateSideOne(itemType, index, range, block, address, size, status);
    } else if (side == kAnalogOutputSide) {
        locateSideTwo(itemType, index, range, block, address, size, status);
    } else {
        kSource.report(status, nStatusCode::kOutOfRange, kUnknownSideLine);
    }
}

bool tQepaEEPROMContentMap::blockItemOffset(std::uint32_t itemType, std::uint32_t& offset) {
    // 19 at +0 (one byte), 18 at +1, 17 at +5, 16 at +9, 15 at +13.
    if (itemType < 15 || itemType > kByteItem) return false;
    // Counts down from 18, so type 16 gives 1 + 2 x 4 = 9. Type 19 needs its own case because 18 -
    // 19 would wrap in unsigned arithmetic.
    offset = itemType == kByteItem ? 0 : 1 + (kOffsetItem - itemType) * 4;
    return true;
}

// Block 0 selects a range entry and ignores no argument but block itself; blocks 1 to 4 select a
// block at the start of the record, and range is then not used.
void tQepaEEPROMContentMap::locateSideOne(std::uint32_t itemType, std::uint32_t index, const tInterval* range,
                                          std::uint32_t block, std::uint32_t* address, std::uint32_t* size,
                                          tStatus2& status) {
    std::uint32_t d = 0;
    if (block != 0) {
        if (block > 4) {
            kSource.report(status, nStatusCode::kOutOfRange, kSideOneBlockLine);
            return;
        }
        const std::uint32_t k = blockIndex(block, status);
        std::uint32_t inBlock = 0;
        if (!blockItemOffset(itemType, inBlock))
            kSource.report(status, nStatusCode::kOutOfRange, kSideOneItemTypeLine);
        d = k * blockSize_ + inBlock;
    } else {
        // On a miss this returns kNoIndex with an error set. The offset computed from it is
        // meaningless, and the status test below drops it before use.
        const std::uint32_t r = rangeIndex(range, status);
        if (itemType != kGainItem && itemType != kOffsetItem) {
            kSource.report(status, nStatusCode::kOutOfRange, kSideOneItemTypeLine);
        }
        // Row 1 with type 18 gives 68 + 1 x 8 + 4 = 80 in the default geometry.
        d = sideOneRangeOffset_ + r * rangeEntrySize_ + (itemType == kOffsetItem ? kOffsetInRangeEntry : 0);
    }
    if (status.isFatal()) return;
    const std::uint32_t length = itemType == kByteItem ? 1 : 4;
    // Widened to 64 bits because index is still untested, and a wrapped product could land back
    // inside the area. Index 1, block 2 and type 17 give 16 + 124 + 17 + 5 = 162.
    const std::uint64_t offset = kAreaHeader + std::uint64_t{index} * sideOneStride_ + d;
    // The channel test is needed besides the area test: with two channels, index 2 would start at
    // 16 + 248 = 264, which is inside a large enough area but belongs to the side-2 records.
    if (bounded_ != 0 && (index >= channelCount() || !insideArea(offset, length, selectedSize()))) {
        refuse(address, size, kSideOneBoundLine, status);
        return;
    }
    *address = static_cast<std::uint32_t>(offset) + (layoutBaseApplied_ == 1 ? selectedBase() : 0);
    *size = length;
}

void tQepaEEPROMContentMap::locateSideTwo(std::uint32_t itemType, std::uint32_t index, const tInterval* range,
                                          std::uint32_t block, std::uint32_t* address, std::uint32_t* size,
                                          tStatus2& status) {
    std::uint32_t d = 0;
    if (block > 1) {
        kSource.report(status, nStatusCode::kOutOfRange, kSideTwoBlockLine);
        return;
    }
    // A side-2 record has a single block at its start, so the offset within the block is already
    // the offset within the record.
    if (block == 1) {
        if (!blockItemOffset(itemType, d)) kSource.report(status, nStatusCode::kOutOfRange, kSideTwoItemTypeLine);
    } else {
        const std::uint32_t r = sideTwoRangeIndex(range, status);
        if (itemType != kGainItem && itemType != kOffsetItem) {
            kSource.report(status, nStatusCode::kOutOfRange, kSideTwoItemTypeLine);
        }
        d = sideTwoRangeOffset_ + r * rangeEntrySize_ + (itemType == kOffsetItem ? kOffsetInRangeEntry : 0);
    }
    if (status.isFatal()) return;
    const std::uint32_t length = itemType == kByteItem ? 1 : 4;
    // With two channels, index 1, block 1 and type 16 give 16 + 248 + 49 + 9 = 322.
    const std::uint64_t offset =
        kAreaHeader + std::uint64_t{sideTwoAreaOffset_} + std::uint64_t{index} * sideTwoStride_ + d;
    if (!insideArea(offset, length, selectedSize())) {
        refuse(address, size, kSideTwoBoundLine, status);
        return;
    }
    *address = static_cast<std::uint32_t>(offset) + (layoutBaseApplied_ == 1 ? selectedBase() : 0);
    *size = length;
}

std::uint32_t tQepaEEPROMContentMap::sideTwoRangeIndex(const tInterval* range, tStatus2& status) {
    for (std::uint32_t r = 0; r < kSideTwoRanges && status.isNotFatal(); ++r) {
        if (tInterval::equal(range, &kRanges[r], status)) return r;
    }
    // Reached when no row matches, and also when the status was or became fatal during the
    // comparison, which ends the loop early.
    kSource.report(status, nStatusCode::kOutOfRange, kSideTwoRangeLine);
    return kNoIndex;
}

void tQepaEEPROMContentMap::locateItem(std::uint32_t itemId, std::uint32_t* address, std::uint32_t* size,
                                       tStatus2& status) {
    if (status.isFatal() || !resultsGiven(address, size, status)) return;
    *address = 0;
    *size = 0;
    std::uint32_t offset = 0;
    std::uint64_t length = 0;
    switch (itemId) {
    case kItemHeader: offset = 0, length = 8; break;
    case kItemWord8: offset = 8, length = 4; break;
    case kItemWord12: offset = 12, length = 4; break;
    // Shares its bytes with the first side-2 records.
    case kItemChannelWords:
        // With two channels this is offset 16 + 248 = 264 and length 8. The length is widened so
        // that a large channel count cannot wrap it.
        offset = kAreaHeader + sideTwoAreaOffset_, length = std::uint64_t{channelCount()} * 4;
        break;
    default: kSource.report(status, nStatusCode::kOutOfRange, kUnknownItemLine); return;
    }
    if (!insideArea(offset, length, selectedSize())) {
        refuse(address, size, kItemBoundLine, status);
        return;
    }
    *address = offset + (layoutBaseApplied_ == 1 ? selectedBase() : 0);
    *size = static_cast<std::uint32_t>(length);
}

void tQepaEEPROMContentMap::locateInfoItem(std::uint32_t informationId, std::uint32_t* address, std::uint32_t* size,
                                           tStatus2& status) {
    if (status.isFatal() || !resultsGiven(address, size, status)) return;
    *address = 0;
    *size = 0;
    // These addresses come straight from initialize(): no layout base is added and no area bound
    // applies.
    switch (informationId) {
    case kInfoItemRecorded: *address = recordedItemAddress_, *size = recordedItemSize_; break;
    // The two fixed-size items lie back to back: with informationBase_ at 1000 the first is at
    // 1000 and the second at 1010.
    case kInfoItemSecond: *address = informationBase_ + kInfoItemSize, *size = kInfoItemSize; break;
    case kInfoItemFirst: *address = informationBase_, *size = kInfoItemSize; break;
    default: kSource.report(status, nStatusCode::kOutOfRange, kUnknownInfoItemLine); break;
    }
}

void tQepaEEPROMContentMap::locateTableItem(std::uint32_t kind, std::uint32_t index, std::uint32_t* address,
                                            std::uint32_t* size, tStatus2& status) {
    if (status.isFatal() || !resultsGiven(address, size, status)) return;
    *address = 0;
    *size = 0;
    for (std::uint32_t column = 0; column < 4; ++column) {
        if (kTableKinds[column] != kind) continue;
        // Leaving the loop here reaches the same report as an unknown kind, so the status does not
        // tell which of the two was wrong.
        if (index >= kTableRows) break;
        *address = kTable[column][index][0] + kTableArea;
        *size = kTable[column][index][1];
        return;
    }
    kSource.report(status, nStatusCode::kOutOfRange, kUnknownTableItemLine);
}

// Answers for the layout passed in, not the selected one, so both areas can be queried without
// switching.
std::uint32_t tQepaEEPROMContentMap::layoutBase(std::uint32_t layout, tStatus2& status) {
    if (status.isFatal()) return 0;
    return layout == kLayoutA ? baseA_ : baseB_;
}

std::uint32_t tQepaEEPROMContentMap::layoutSize(std::uint32_t layout, tStatus2& status) {
    if (status.isFatal()) return 0;
    return layout == kLayoutA ? sizeA_ : sizeB_;
}

// Returns kUnset on every path, with an error set if there was none, so the result is not to be
// used as an address. sectionSize() behaves the same.
std::uint32_t tQepaEEPROMContentMap::sectionAddress(std::uint32_t, tStatus2& status) {
    if (status.isNotFatal()) kSource.report(status, nStatusCode::kActionNotSupported, kNoSectionLine);
    return kUnset;
}

std::uint32_t tQepaEEPROMContentMap::sectionSize(std::uint32_t, tStatus2& status) {
    if (status.isNotFatal()) kSource.report(status, nStatusCode::kActionNotSupported, kNoSectionLine);
    return kUnset;
}

std::uint32_t tQepaEEPROMContentMap::byteOrderType() { return kByteOrderType; }

void tQepaEEPROMContentMap::getValue(std::uint32_t*, tStatus2&) {}

void tQepaEEPROMContentMap::notify() {}

// Numbering starts at 1 because locateSideOne uses 0 to mean a range entry. The 0 returned on
// refusal equals block 1's index, so only the status tells them apart.
std::uint32_t tQepaEEPROMContentMap::blockIndex(std::uint32_t block, tStatus2& status) {
    if (block >= 1 && block <= 4) return block - 1;
    kSource.report(status, nStatusCode::kOutOfRange, kUnknownBlockLine);
    return 0;
}

// The position in kRanges is also the entry's position in the stored record, so reordering the
// rows would change which bytes a range maps to. Row 4 starts at 68 + 4 x 8 = 100 within a default
// record.
std::uint32_t tQepaEEPROMContentMap::rangeIndex(const tInterval* range, tStatus2& status) {
    for (std::uint32_t r = 0; r < sizeof kRanges / sizeof kRanges[0] && status.isNotFatal(); ++r) {
        if (tInterval::equal(range, &kRanges[r], status)) return r;
    }
    kSource.report(status, nStatusCode::kOutOfRange, kUnknownRangeLine);
    return kNoIndex;
}

}  // namespace nQXVEXOP100
