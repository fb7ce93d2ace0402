/*
 * Turns calibration lookups into addresses within the flash memory's cached image. readAreas looks
 * up four sections in the memory's section table and stores their bases and sizes; locateDACWord
 * and locateTableItem then only add offsets to the stored table base. So the section table must be
 * built before readAreas runs, and readAreas must run before those lookups. sectionAddress and
 * sectionSize store nothing and ask the memory anew on each call.
 */
#include "source/qxkavp/kdx3/eeprom/tQuentaEEPROMContentMap.h"

#include "source/qxkavp/kdx3/eeprom/flashSectionLayout.h"
#include "source/qxkavp/kdx3/eeprom/tSST25SeriesFlashEEPROM.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {

using nQXHLOG100::tStatus2;
namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace {
constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/eeprom/tQuentaEEPROMContentMap");
constexpr std::uint32_t kNoMemoryLine = 88;
constexpr std::uint32_t kDACWordBoundLine = 131;
constexpr std::uint32_t kUnknownTableItemLine = 160;
constexpr std::uint32_t kNoSectionLine = 190;

// The section kind of the custom-user information in the caching strategies.
constexpr std::uint32_t kCustomUserSection = nFlashSectionLayout::kCustomUserInformation;

// (offset, size) per port: kind 2, then kind 0.
constexpr std::uint32_t kTable[2][3][2] = {
    {{2, 4}, {10, 1}, {11, 1}},
    {{6, 4}, {12, 1}, {13, 1}},
};

// The image address of a section's data: after its length word, with bit 31 set.
constexpr std::uint32_t imageAddress(std::uint32_t imageOffset) {
    // Offset 0x100 becomes 0x80000102. An absent section, with offset 0, still gives 0x80000002,
    // so its size and not its address shows that it is empty.
    return (imageOffset + 2) | tBaseKDX3FlashEEPROM::kImageAddress;
}
}  // namespace

tQuentaEEPROMContentMap::tQuentaEEPROMContentMap(tSST25SeriesFlashEEPROM* memory, std::uint32_t simulated,
                                                 const nQXVEXORLP100::tDeviceCaps* catalogRecord, tStatus2& status)
    : tQuentaEEPROMContentMap(memory, simulated, catalogRecord, kSource, status) {}

// Only the address of source is kept, so it must outlive the map, as a namespace-scope constant
// does.
tQuentaEEPROMContentMap::tQuentaEEPROMContentMap(tSST25SeriesFlashEEPROM* memory, std::uint32_t simulated,
                                                 const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                                 const nQXQuarl000::tReportSource& source, tStatus2& status)
    : tFamilyEEPROMContentMap(catalogRecord, kQepaGeometry, status), source_(&source), memory_(memory),
      simulated_(simulated), tableBase_(kUnset), tableSize_(0) {
    // A simulated device's map keeps what construction gave it and answers as computed.
    if (simulated_ != 0) bounded_ = 0;
}

tQuentaEEPROMContentMap::~tQuentaEEPROMContentMap() { memory_ = nullptr; }

// Dereferences the memory unless the map itself is simulated, so callers check for null first.
bool tQuentaEEPROMContentMap::memorySimulated() const { return simulated_ != 0 || memory_->isSimulated(); }

// The strategy turns the kind into an index into the section table; an index past the table's end
// counts as absent. Both results are zeroed first, so every false return leaves 0 in them. The
// memory must not be null.
bool tQuentaEEPROMContentMap::section(std::uint32_t kind, std::uint32_t& imageOffset, std::uint32_t& length,
                                      tStatus2& status) {
    imageOffset = 0;
    length = 0;
    iFlashCachingStrategy* strategy = memory_->getCachingStrategy();
    if (memorySimulated() || strategy == nullptr) return false;
    const std::uint32_t index = strategy->sectionIndex(kind, status);
    const tCachedSectionTable& sections = memory_->getSections();
    if (status.isFatal() || index >= sections.size()) return false;
    imageOffset = sections.data()[index].imageOffset;
    length = sections.data()[index].length;
    return true;
}

// On a simulated device this returns with the status untouched, and tableBase_ stays kUnset.
void tQuentaEEPROMContentMap::readAreas(tStatus2& status) {
    if (status.isFatal() || simulated_ != 0) return;
    if (memory_ == nullptr) {
        source_->report(status, nStatusCode::kMissingObject, kNoMemoryLine);
        return;
    }
    std::uint32_t offsetB = 0;
    std::uint32_t offsetA = 0;
    std::uint32_t offsetInformation = 0;
    std::uint32_t offsetTable = 0;
    std::uint32_t unused = 0;
    // A section the memory lacks (simulated, or a step failed) gives offset and size 0: its area then
    // holds nothing the bounded locators would hand out.
    section(nFlashSectionLayout::kFirstCalibrationArea, offsetB, sizeB_, status);
    // The letters run against the section order: the first calibration area fills B, the second A.
    // The return values can be ignored because a failed lookup leaves zeros, and once the status
    // is fatal the remaining lookups fail too.
    section(nFlashSectionLayout::kSecondCalibrationArea, offsetA, sizeA_, status);
    section(nFlashSectionLayout::kInformationItems, offsetInformation, unused, status);
    section(nFlashSectionLayout::kTableArea, offsetTable, tableSize_, status);
    baseA_ = imageAddress(offsetA);
    baseB_ = imageAddress(offsetB);
    informationBase_ = imageAddress(offsetInformation);
    // Must follow the assignment of informationBase_, or the recorded item would be placed from
    // the old base.
    placeRecordedItem();
    tableBase_ = imageAddress(offsetTable);
}

void tQuentaEEPROMContentMap::locateDACWord(std::uint32_t index, std::uint32_t* address, std::uint32_t* size,
                                            tStatus2& status) {
    // Channel 3 gives 3 * 4 + 14 = 26, so its word takes bytes 26 to 29 of the table area. In 32
    // bits an index of 0x40000000 would wrap to offset 14 and pass for channel 0.
    const std::uint64_t offset = std::uint64_t{index} * kDACWordSize + kDACWordOffset;
    if (!insideArea(offset, kDACWordSize, tableSize_)) {
        *address = 0;
        *size = 0;
        source_->report(status, nStatusCode::kOutOfRange, kDACWordBoundLine);
        return;
    }
    *address = tableBase_ + static_cast<std::uint32_t>(offset);
    *size = kDACWordSize;
}

void tQuentaEEPROMContentMap::locateTableItem(std::uint32_t kind, std::uint32_t index, std::uint32_t* address,
                                              std::uint32_t* size, tStatus2& status) {
    // The helper yields an offset within the table area, and the base is added only when it
    // returns true. Kind 0, port 2 gives offset 13 and size 1. The cells take up bytes 2 to 13,
    // directly before the DAC words.
    if (powerUpTableCell(kTable, kind, index, *source_, kUnknownTableItemLine, address, size, status))
        *address += tableBase_;
}

std::uint32_t tQuentaEEPROMContentMap::familySection(std::uint32_t sectionKind, tSectionPart part, tStatus2& status) {
    if (status.isFatal()) return 0;
    // Comes before memorySimulated, which would dereference the pointer. A simulated map without
    // memory therefore reports the missing object too, instead of answering 0.
    if (memory_ == nullptr) {
        source_->report(status, nStatusCode::kMissingObject, kNoMemoryLine);
        return 0;
    }
    if (memorySimulated()) return 0;
    // Kind 0 does not go through the section table; the memory itself knows this area.
    if (sectionKind == 0)
        return part == tSectionPart::kAddress ? memory_->getAreaAddress(status) : memory_->getAreaSize(status);
    std::uint32_t imageOffset = 0;
    std::uint32_t length = 0;
    // A memory without a caching strategy ends here as well.
    if (!section(kCustomUserSection, imageOffset, length, status)) {
        source_->report(status, nStatusCode::kActionNotSupported, kNoSectionLine);
        return 0;
    }
    return part == tSectionPart::kAddress ? imageAddress(imageOffset) : length;
}

std::uint32_t tQuentaEEPROMContentMap::sectionAddress(std::uint32_t sectionKind, tStatus2& status) {
    if (sectionKind > 1) return tQepaEEPROMContentMap::sectionAddress(sectionKind, status);
    return familySection(sectionKind, tSectionPart::kAddress, status);
}

// Splits the kinds just as sectionAddress does, so that the address and size of one kind come from
// the same source.
std::uint32_t tQuentaEEPROMContentMap::sectionSize(std::uint32_t sectionKind, tStatus2& status) {
    if (sectionKind > 1) return tQepaEEPROMContentMap::sectionSize(sectionKind, status);
    return familySection(sectionKind, tSectionPart::kSize, status);
}

}  // namespace nQXVEXOP100
