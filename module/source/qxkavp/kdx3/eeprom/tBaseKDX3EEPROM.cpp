/*
 * Keeps a calibration EEPROM's content in a RAM image and looks after three checksummed regions
 * inside it. readHeader has to run before any checksum work: it locates the device-specific node,
 * asks it where the region length words lie and stores each region's start and length, on which
 * the checksum methods depend. Cached transfers touch cache_ alone, while readValue picks the
 * image or the device by cachedMode_. Checksums are computed from the image, so they speak only
 * for the bytes it holds. Errors travel in the status, which callers must test because a failed
 * read just gives 0.
 */
#include "source/qxkavp/kdx3/eeprom/tBaseKDX3EEPROM.h"

#include "source/qxkavp/kdx3/eeprom/tDrevokRootNode.h"
#include "source/qxkavp/kdx3/eeprom/tKDX3EEPROMDeviceSpecificNode.h"
#include "source/qxkavp/tCRC.h"

#include "qxkdx3/platformObject.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <algorithm>
#include <cstring>

namespace nQXVEXOP100 {
namespace {

using nQXHLOG100::tStatus2;
namespace nStatusCode = nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/eeprom/tBaseKDX3EEPROM");
// computeRegionChecksum reports a region that runs past the memory under this source instead of
// kSource.
constexpr nQXQuarl000::tReportSource kCRCSource("source/qxkavp/tCRC");

// Each number goes into a report beside the status code, so that checks sharing a code stay
// distinguishable: kOutOfRange comes with 270, 305 or 357 depending on the method that refused the
// region.
constexpr std::uint32_t kRefusedSizeLine = 59;
constexpr std::uint32_t kChecksumAddressRegionLine = 270;
constexpr std::uint32_t kComputeRegionLine = 305;
constexpr std::uint32_t kRegion1ChecksumLine = 348;
constexpr std::uint32_t kRegion0ChecksumLine = 351;
constexpr std::uint32_t kRegion2ChecksumLine = 354;
constexpr std::uint32_t kVerifyRegionLine = 357;
constexpr std::uint32_t kNodeMemoryLine = 462;
constexpr std::uint32_t kRegionBeyondMemoryLine = 54;  // of the CRC's source

constexpr std::uint32_t kRefusedSize = 0xFFFFFFFF;
constexpr std::uint32_t kErasedLength = 0xFFFF;
constexpr std::uint32_t kFixedNodeBusKind = 4;
constexpr std::uint32_t kFixedNodeAddress = 4;
constexpr std::uint32_t kDeviceSpecificNodeId = 1;

// Regions in address order, with the key that gives the address of each one's length word; the
// first one's address is the lowest of the checksummed area.
struct tRegionKey {
    std::uint32_t region;
    std::uint16_t key;
};
// The order matters: readHeader takes the start of the checksummed area from the first entry, and
// touchedRegions walks the regions in this same order.
constexpr tRegionKey kRegionKeys[] = {{1, 64}, {0, 66}, {2, 68}};

// The image of a size refused at construction is not built.
std::uint32_t imageSize(std::uint32_t size, tStatus2& status) {
    // Giving 0 for the refused size keeps cache_ from being asked for an image of almost 4 GiB;
    // the error in the status is what tells the caller.
    if (size != kRefusedSize) return size;
    kSource.report(status, nStatusCode::kInvalidArgument, kRefusedSizeLine);
    return 0;
}

void closeMerged(iBaseEEPROM& memory, tStatus2& status) {
    // close returns at once on a status that holds an error, so it gets a fresh one here;
    // otherwise a failed parse would leave the memory open.
    tStatus2 local;
    memory.close(local);
    status.assign(local);
}

}  // namespace

// size_ is declared before cache_ and so is initialised first; the image is built with the checked
// size, and swapping the two members would hand it an unset value.
tBaseKDX3EEPROM::tBaseKDX3EEPROM(const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                 const nQXVEXOR100::tDeviceInfoBlock* deviceInfo, std::uint32_t size,
                                 std::uint8_t fill, tStatus2& status, bool cachedMode)
    : catalogRecord_(catalogRecord), deviceInfo_(deviceInfo), size_(imageSize(size, status)),
      cache_(size_, fill, status), regionArea_(0), regionStart_{}, regionLength_{}, checksumsVerified_(0),
      regionsFound_(false), state_(kClosed), cachedMode_(cachedMode), deviceSpecificNode_(nullptr) {}

tBaseKDX3EEPROM::~tBaseKDX3EEPROM() { nQXKDX3100::destroyPlatformObject(deviceSpecificNode_); }

// ---- Transfers of the image -----------------------------------------------------------------------

// A range whose end would pass 32 bits wraps to an end below its start, which the cache refuses, as
// it refuses the empty range of a length 0.
void tBaseKDX3EEPROM::readCached(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer, tStatus2& status,
                                 std::uint32_t byteOrder) {
    if (status.isFatal()) return;
    // The cache takes an inclusive end: address 0x10 with length 4 reads 0x10 to 0x13.
    cache_.read(address, address + length - 1, buffer, status);
    if (status.isNotFatal()) reverseBytes(buffer, length, byteOrder);
}

void tBaseKDX3EEPROM::writeCached(std::uint32_t address, std::uint32_t length, const std::uint8_t* data,
                                  tStatus2& status, std::uint32_t byteOrder) {
    if (status.isFatal()) return;
    writeIntoCache(address, length, data, byteOrder, status);
}

void tBaseKDX3EEPROM::reverseBytes(std::uint8_t* buffer, std::uint32_t length, std::uint32_t byteOrder) {
    if (byteOrder == 1 || byteOrder == 2 || buffer == nullptr) return;
    std::reverse(buffer, buffer + length);
}

void tBaseKDX3EEPROM::writeIntoCache(std::uint32_t address, std::uint32_t length, const std::uint8_t* data,
                                     std::uint32_t byteOrder, tStatus2& status) {
    const std::uint32_t end = address + length - 1;
    // Unreversed data goes to the cache in one piece; a null pointer takes this path too, so the
    // loop below never indexes it.
    if (byteOrder == 1 || byteOrder == 2 || data == nullptr) {
        cache_.write(address, end, data, status);
        return;
    }
    // The whole range is checked before the first byte goes in, so a refused range leaves the
    // image unchanged instead of half written.
    if (cache_.checkRange(address, end, status)) return;
    // The last source byte goes to the lowest address: with length 4 at 0x20, data[3] lands at
    // 0x20 and data[0] at 0x23.
    for (std::uint32_t i = 0; i < length && status.isNotFatal(); ++i)
        cache_.write(address + i, address + i, &data[length - 1 - i], status);
}

void tBaseKDX3EEPROM::readValue(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer, tStatus2& status,
                                std::uint32_t byteOrder) {
    if (cachedMode_) readCached(address, length, buffer, status, byteOrder);
    else readDirect(address, length, buffer, status, byteOrder);
}

template <typename tWord> tWord tBaseKDX3EEPROM::readWord(std::uint32_t address, tStatus2& status) {
    std::uint8_t bytes[sizeof(tWord)] = {};
    readValue(address, sizeof bytes, bytes, status, iBaseEEPROM::kHostByteOrder);
    // A stored word can be 0 as well, so only the status tells a failed read from a real zero.
    if (status.isFatal()) return 0;
    tWord value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

std::uint32_t tBaseKDX3EEPROM::readU32(std::uint32_t address, tStatus2& status) {
    return readWord<std::uint32_t>(address, status);
}

std::uint16_t tBaseKDX3EEPROM::readU16(std::uint32_t address, tStatus2& status) {
    return readWord<std::uint16_t>(address, status);
}

// ---- Header ---------------------------------------------------------------------------------------

void tBaseKDX3EEPROM::readHeader(tStatus2& status) {
    if (status.isFatal() || isSimulated()) return;
    // In cached mode the parse reads the image, which needs no access state; otherwise the device
    // has to be opened before the first read.
    if (!cachedMode_) {
        open(status);
        if (status.isFatal()) return;
    }

    std::uint32_t nodeAddress = kFixedNodeAddress;
    // Without a catalog record the bus kind is unknown, so the node is then searched through the
    // tree as well.
    if (catalogRecord_ == nullptr || catalogRecord_->busKind() != kFixedNodeBusKind) {
        tDrevokRootNode root(this, catalogRecord_, status, cachedMode_);
        nodeAddress = root.findNode(kDeviceSpecificNodeId, status);
    }

    if (status.isNotFatal()) {
        // A repeated parse replaces the node, so pointers taken earlier from getDeviceSpecificNode
        // are no longer valid after it.
        nQXKDX3100::destroyPlatformObject(deviceSpecificNode_);
        deviceSpecificNode_ = nQXKDX3100::makePlatformObject<tKDX3EEPROMDeviceSpecificNode>(
            status, kSource, kNodeMemoryLine, nodeAddress, this, catalogRecord_, status, cachedMode_);
        // A node whose constructor reported an error is dropped at once, so that no later caller
        // works with a partly read one.
        if (status.isFatal()) nQXKDX3100::destroyPlatformObject(deviceSpecificNode_);
    }

    if (status.isNotFatal() && hasCalibrationRecord()) {
        // The flag falls before the reads and rises only when all three regions are stored; a read
        // that fails midway therefore switches the checksum work off.
        regionsFound_ = false;
        std::uint32_t area = 0;
        std::uint32_t start[kRegionCount] = {};
        std::uint32_t length[kRegionCount] = {};
        for (const tRegionKey& entry : kRegionKeys) {
            // The key's value is the address of a 16-bit length word, and the data follows it. If
            // key 64 gives 0x100 and the word there is 0x20, region 1 starts at 0x102 and its
            // checksum lies at 0x122.
            const std::uint32_t lengthWord = deviceSpecificNode_->getValue(entry.key, status);
            const std::uint16_t regionLength = readU16(lengthWord, status);
            if (status.isFatal()) break;
            if (entry.key == kRegionKeys[0].key) area = lengthWord;
            // The length word was read, so it lies below the memory's end: no wrap.
            start[entry.region] = lengthWord + 2;
            length[entry.region] = regionLength;
        }
        // A region that cannot be read leaves no region at all.
        if (status.isNotFatal()) {
            regionArea_ = area;
            std::memcpy(regionStart_, start, sizeof start);
            std::memcpy(regionLength_, length, sizeof length);
            regionsFound_ = true;
        }
    }

    // Every path leaves the memory as the parse found it: closed.
    if (!cachedMode_) closeMerged(*this, status);
}

// Before the regions were parsed these getters give the initial 0 with a good status, so a 0 alone
// does not prove an error.
std::uint32_t tBaseKDX3EEPROM::getRegion0Start(tStatus2& status) { return status.isFatal() ? 0 : regionStart_[0]; }
std::uint32_t tBaseKDX3EEPROM::getRegion1Start(tStatus2& status) { return status.isFatal() ? 0 : regionStart_[1]; }
std::uint32_t tBaseKDX3EEPROM::getRegion2Start(tStatus2& status) { return status.isFatal() ? 0 : regionStart_[2]; }
std::uint32_t tBaseKDX3EEPROM::getRegion0Length(tStatus2& status) { return status.isFatal() ? 0 : regionLength_[0]; }
std::uint32_t tBaseKDX3EEPROM::getRegion1Length(tStatus2& status) { return status.isFatal() ? 0 : regionLength_[1]; }
std::uint32_t tBaseKDX3EEPROM::getRegion2Length(tStatus2& status) { return status.isFatal() ? 0 : regionLength_[2]; }
tKDX3EEPROMDeviceSpecificNode* tBaseKDX3EEPROM::getDeviceSpecificNode(tStatus2& status) {
    return status.isFatal() ? nullptr : deviceSpecificNode_;
}

// ---- Regions --------------------------------------------------------------------------------------

bool tBaseKDX3EEPROM::checksumsInUse() const {
    // Region 1's length is kept exactly as read, so an erased word still shows as 0xFFFF here; it
    // turns off the verification of all three regions, not just its own.
    return regionsFound_ && hasCalibrationRecord() && !isSimulated() && regionLength_[1] != kErasedLength;
}

std::uint32_t tBaseKDX3EEPROM::regionChecksumAddress(std::uint32_t region, tStatus2& status) {
    if (status.isFatal() || !hasCalibrationRecord()) return 0;
    if (region >= kRegionCount) {
        kSource.report(status, nStatusCode::kOutOfRange, kChecksumAddressRegionLine);
        return 0;
    }
    // The two checksum bytes sit directly behind the data and are not counted in the region's
    // length.
    return regionStart_[region] + regionLength_[region];
}

std::uint16_t tBaseKDX3EEPROM::computeRegionChecksum(std::uint32_t region, tStatus2& status) {
    if (status.isFatal()) return 0;
    if (region >= kRegionCount) {
        kSource.report(status, nStatusCode::kOutOfRange, kComputeRegionLine);
        return 0;
    }
    // The end is exclusive and held in 64 bits, so a large start and length cannot wrap round to
    // an end that seems to fit the memory.
    const std::uint64_t end = std::uint64_t{regionStart_[region]} + regionLength_[region];
    if (end > cache_.size(status)) {
        kCRCSource.report(status, nStatusCode::kRegionOutOfBounds, kRegionBeyondMemoryLine);
        return 0;
    }
    // An empty region skips the loop and has this initial value as its checksum.
    std::uint16_t crc = kCRC16Initial;
    for (std::uint32_t address = regionStart_[region]; address < end; ++address) {
        const std::uint8_t byte = cache_.readByte(address, status);
        // The value returned after a failed read covers only part of the region, so callers must
        // test the status before they use it.
        if (status.isFatal()) break;
        crc = crc16Update(crc, byte);
    }
    return crc;
}

void tBaseKDX3EEPROM::verifyRegionChecksum(std::uint32_t region, tStatus2& status) {
    // Both tables are indexed by region number, not by the address order of kRegionKeys.
    static constexpr std::uint32_t kLines[kRegionCount] = {kRegion0ChecksumLine, kRegion1ChecksumLine,
                                                           kRegion2ChecksumLine};
    static constexpr std::int32_t kCodes[kRegionCount] = {
        nStatusCode::kRegion0ChecksumWrong, nStatusCode::kRegion1ChecksumWrong, nStatusCode::kRegion2ChecksumWrong};
    if (status.isFatal() || !checksumsInUse()) return;
    if (region >= kRegionCount) {
        kSource.report(status, nStatusCode::kOutOfRange, kVerifyRegionLine);
        return;
    }
    // The region's own bound first: a region past the memory is reported as such.
    const std::uint16_t computed = computeRegionChecksum(region, status);
    const std::uint32_t at = regionChecksumAddress(region, status);
    // The checksum is stored low byte first: the bytes 34 12 (hex) make 0x1234.
    const std::uint32_t stored = cache_.readByte(at, status) | std::uint32_t{cache_.readByte(at + 1, status)} << 8;
    if (status.isFatal()) return;
    if (stored != computed) kSource.report(status, kCodes[region], kLines[region]);
}

// The walk starts at the later of the address and the checksummed area, so that a transfer from
// below the area into it still keeps the checksums it touched. Computed in 64 bits.
std::uint32_t tBaseKDX3EEPROM::touchedRegions(std::uint32_t address, std::uint32_t length,
                                              std::uint32_t (&regions)[kRegionCount]) const {
    if (!regionsFound_ || !hasCalibrationRecord() || checksumsVerified_ == 0 || length == 0) return 0;
    const std::uint64_t end = std::uint64_t{address} + length;
    // The end is exclusive, so a transfer that stops right at the area's first byte touches
    // nothing.
    if (end <= regionArea_) return 0;
    const std::uint64_t first = std::max<std::uint64_t>(address, regionArea_);
    if (first >= std::uint64_t{regionStart_[2]} + regionLength_[2]) return 0;
    std::uint32_t count = 0;
    // Example with the area at 0x100, region 0 at 0x200 and region 2 at 0x300 with length 0x40:
    // bytes 0x1F0 to 0x30F start before region 0 and reach past 0x300, giving 1, 0, 2. Bytes 0xF0
    // to 0x10F start the walk at 0x100 and give region 1 alone.
    if (first < regionStart_[0]) {
        regions[count++] = 1;
        if (end < regionStart_[0]) return count;
    }
    if (std::max<std::uint64_t>(first, regionStart_[0]) < regionStart_[2]) {
        regions[count++] = 0;
        if (end < regionStart_[2]) return count;
    }
    // Reaching this line means that the walk starts before the end of region 2's data and that the
    // transfer was not finished in an earlier region.
    regions[count++] = 2;
    return count;
}

void tBaseKDX3EEPROM::verifyTouchedRegions(std::uint32_t address, std::uint32_t length, tStatus2& status) {
    std::uint32_t regions[kRegionCount];
    const std::uint32_t count = touchedRegions(address, length, regions);
    // After a wrong checksum the remaining calls return at once, so the error reported is that of
    // the first bad region in visiting order.
    for (std::uint32_t i = 0; i < count; ++i) verifyRegionChecksum(regions[i], status);
}

}  // namespace nQXVEXOP100
