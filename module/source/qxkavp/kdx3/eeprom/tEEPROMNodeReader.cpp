/*
 * Fetches bytes for the node classes from the memory's RAM image or the device, as chosen at
 * construction, and builds readU32 and readU16 on that one read.
 */
#include "source/qxkavp/kdx3/eeprom/tEEPROMNodeReader.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {

void tEEPROMNodeReader::read(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer,
                             nQXHLOG100::tStatus2& status, std::uint32_t byteOrder) {
    if (status.isFatal()) return;
    if (memory_ == nullptr) {
        source_->report(status, nQXQuarl000::nStatusCode::kMissingObject, nullMemoryLine_);
        return;
    }
    if (cached_) {
        memory_->readCached(address, length, buffer, status, byteOrder);
    } else {
        memory_->readDirect(address, length, buffer, status, byteOrder);
    }
}

// Bytes 0x78, 0x56, 0x34, 0x12 give 0x12345678. Since 0 can also be a stored word, callers tell
// failure by status.
std::uint32_t tEEPROMNodeReader::readU32(std::uint32_t address, nQXHLOG100::tStatus2& status) {
    std::uint8_t bytes[4] = {};
    read(address, 4, bytes, status, iBaseEEPROM::kHostByteOrder);
    if (status.isFatal()) return 0;
    // Each byte is widened before its shift, as 0x80 << 24 would not fit a signed int.
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::uint16_t tEEPROMNodeReader::readU16(std::uint32_t address, nQXHLOG100::tStatus2& status) {
    std::uint8_t bytes[2] = {};
    read(address, 2, bytes, status, iBaseEEPROM::kHostByteOrder);
    if (status.isFatal()) return 0;
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

}  // namespace nQXVEXOP100
