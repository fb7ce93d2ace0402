/*
 * Checks a key/value node in the EEPROM once, at construction, and then answers lookups by
 * scanning its table in the memory. The checks run from size to bound, CRC and format, each
 * relying on the ones before it. The table fields are set only after the last check, so a node
 * that failed has entry width 0 and getValue finds no key in it.
 */
#include "source/qxkavp/kdx3/eeprom/tKDX3EEPROMDeviceSpecificNode.h"

#include "source/qxkavp/tCRC.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/eeprom/tKDX3EEPROMDeviceSpecificNode");
using nQXQuarl000::nStatusCode::kCalibrationDataInvalid;
using nQXQuarl000::nStatusCode::kCalibrationFormatUnsupported;
using nQXQuarl000::nStatusCode::kHardwareTimeout;
using nQXQuarl000::nStatusCode::kMissingObject;
using nQXQuarl000::nStatusCode::kOutOfMemory;

// Four different checks report kCalibrationDataInvalid; the line passed with the code is what
// tells them apart.
constexpr std::uint32_t kNullMemoryLine = 52;
constexpr std::uint32_t kSizeTooSmallLine = 67;
constexpr std::uint32_t kBeyondMemoryLine = 75;
constexpr std::uint32_t kNoTableLine = 90;
constexpr std::uint32_t kCrcBufferLine = 98;
constexpr std::uint32_t kCrcMismatchLine = 107;
constexpr std::uint32_t kFormat1Line = 131;
constexpr std::uint32_t kFormat2Line = 135;
constexpr std::uint32_t kOtherFormatLine = 139;

// Offsets within the node.
constexpr std::uint32_t kSizeOffset = 4;
constexpr std::uint32_t kFormatOffset = 8;
constexpr std::uint32_t kTableOffset = 12;
// S counts the bytes from offset 4 up to the CRC: itself, the format word and the table.
constexpr std::uint32_t kSizeAndFormatBytes = 8;

// A missing record gives size 0, which no node fits, so validate then fails at its bound check.
std::uint32_t memorySize(const nQXVEXORLP100::tDeviceCaps* catalogRecord) {
    if (catalogRecord == nullptr || catalogRecord->eeprom == nullptr) return 0;
    return catalogRecord->eeprom->storageSize;
}

}  // namespace

tKDX3EEPROMDeviceSpecificNode::tKDX3EEPROMDeviceSpecificNode(std::uint32_t nodeAddress, iBaseEEPROM* memory,
                                                             const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                                             nQXHLOG100::tStatus2& status, bool cached)
    : tEEPROMNodeReader(memory, cached, kSource, kNullMemoryLine), nodeAddress_(nodeAddress), tableLength_(0),
      tableStart_(0), entryWidth_(0) {
    validate(catalogRecord, status);
}

tKDX3EEPROMDeviceSpecificNode::~tKDX3EEPROMDeviceSpecificNode() = default;

// Example with S = 16: format word at N + 8, table of 8 bytes at N + 12, CRC at N + 20.
void tKDX3EEPROMDeviceSpecificNode::validate(const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                             nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (memory() == nullptr) {
        kSource.report(status, kMissingObject, kNullMemoryLine);
        return;
    }
    const std::uint32_t n = nodeAddress_;
    const std::uint32_t s = readU32(n + kSizeOffset, status);
    if (status.isFatal()) return;
    // S includes its own four bytes, so it cannot be below 4. Sizes 4 to 7 pass here and are
    // refused after the CRC word is read, under their own line.
    if (s <= 3) {
        kSource.report(status, kCalibrationDataInvalid, kSizeTooSmallLine);
        return;
    }
    // N + S + 8 in 64 bits: an erased size of 0xFFFFFFFF must not wrap past the bound, so the CRC
    // buffer below never exceeds the memory.
    if (std::uint64_t{n} + s + 8 > memorySize(catalogRecord)) {
        kSource.report(status, kCalibrationDataInvalid, kBeyondMemoryLine);
        return;
    }
    // The bound just checked also keeps this 32-bit sum from wrapping.
    const std::uint16_t stored = readU16(n + kSizeOffset + s, status);
    if (status.isFatal()) return;
    // Below 8 there is no room for the format word, and the table length would underflow.
    if (s < kSizeAndFormatBytes) {
        kSource.report(status, kCalibrationDataInvalid, kNoTableLine);
        return;
    }
    // The CRC leaves out the size word: S = 16 covers the 12 bytes from N + 8 to N + 19. S is at
    // least 8 here, so at least the format word is covered.
    const std::uint32_t covered = s - 4;
    auto* buffer = static_cast<std::uint8_t*>(_memNewUsingCRT(covered, 0, nullptr));
    if (buffer == nullptr) {
        kSource.report(status, kOutOfMemory, kCrcBufferLine);
        return;
    }
    // The read gets its own status so that the buffer is freed on one path, whether it fails or
    // not. The 0xFFFF that stands in for the CRC after a failed read is never compared, because
    // the function returns first.
    nQXHLOG100::tStatus2 readStatus;
    read(n + kFormatOffset, covered, buffer, readStatus, iBaseEEPROM::kHostByteOrder);
    const std::uint16_t computed = readStatus.isFatal() ? std::uint16_t{0xFFFF} : crc16(buffer, covered);
    _memDelete(buffer);
    status.assign(readStatus);
    if (status.isFatal()) return;
    // Comes before the format is looked at, so a corrupted format word is reported as bad data and
    // not as an unsupported format.
    if (computed != stored) {
        kSource.report(status, kCalibrationDataInvalid, kCrcMismatchLine);
        return;
    }
    const std::uint32_t format = readU32(n + kFormatOffset, status);
    if (status.isFatal()) return;
    std::uint32_t width = 0;
    // The width holds for keys and values alike: a pair takes 4 bytes in format 3 and 8 in format
    // 4.
    switch (format) {
    case 3: width = 2; break;
    case 4: width = 4; break;
    case 1: kSource.report(status, kCalibrationFormatUnsupported, kFormat1Line); return;
    case 2: kSource.report(status, kCalibrationFormatUnsupported, kFormat2Line); return;
    default: kSource.report(status, kHardwareTimeout, kOtherFormatLine); return;
    }
    tableStart_ = n + kTableOffset;
    tableLength_ = s - kSizeAndFormatBytes;
    entryWidth_ = width;
}

std::uint32_t tKDX3EEPROMDeviceSpecificNode::readEntry(std::uint32_t address, nQXHLOG100::tStatus2& status) {
    return entryWidth_ == 4 ? readU32(address, status) : std::uint32_t{readU16(address, status)};
}

// Scans from the start on each call, so with duplicate keys the earlier pair hides the later one.
std::uint32_t tKDX3EEPROMDeviceSpecificNode::getValue(std::uint16_t key, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return 0;
    // Whole pairs only: a trailing part-pair is not read, so no read leaves the table.
    const std::uint64_t end = std::uint64_t{tableStart_} + tableLength_;
    const std::uint32_t pair = 2 * entryWidth_;
    // Width 0 must end the loop at once: start and length are then 0 too, and a step of 0 would
    // never finish. In format 3 a table of 10 bytes gives pairs at 0 and 4, and the last two bytes
    // are skipped.
    for (std::uint64_t position = tableStart_; pair != 0 && position + pair <= end; position += pair) {
        const auto at = static_cast<std::uint32_t>(position);
        const std::uint32_t entryKey = readEntry(at, status);
        const std::uint32_t value = readEntry(at + entryWidth_, status);
        // Tested before the comparison, so that what a failed read returned cannot pass for a
        // match.
        if (status.isFatal()) return 0;
        if (entryKey == std::uint32_t{key}) return value;
    }
    // The status stays clean, so a caller cannot tell a missing key from a stored value of 0xFFFF.
    return kMissingKey;
}

}  // namespace nQXVEXOP100
