// The reads the nodes of a board's EEPROM layout make of its memory: through the memory's cache or
// straight from the chip, and the little-endian words they read at an address. Each does nothing on
// an error status, and without memory the caller's source reports a missing object at its line.
#pragma once

#include "source/qxkavp/kdx3/eeprom/iBaseEEPROM.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100::nNodeMemoryReads {

inline void read(iBaseEEPROM* memory, bool cached, std::uint32_t address, std::uint32_t length, std::uint8_t* buffer,
                 std::uint32_t byteOrder, const nQXQuarl000::tReportSource& source, std::uint32_t nullMemoryLine,
                 nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (memory == nullptr) {
        source.report(status, nQXQuarl000::nStatusCode::kMissingObject, nullMemoryLine);
        return;
    }
    if (cached) {
        memory->readCached(address, length, buffer, status, byteOrder);
    } else {
        memory->readDirect(address, length, buffer, status, byteOrder);
    }
}

// 0 when the read reported an error.
inline std::uint32_t readU32(iBaseEEPROM* memory, bool cached, std::uint32_t address,
                             const nQXQuarl000::tReportSource& source, std::uint32_t nullMemoryLine,
                             nQXHLOG100::tStatus2& status) {
    std::uint8_t bytes[4] = {};
    read(memory, cached, address, 4, bytes, iBaseEEPROM::kHostByteOrder, source, nullMemoryLine, status);
    if (status.isFatal()) return 0;
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

// 0 when the read reported an error.
inline std::uint16_t readU16(iBaseEEPROM* memory, bool cached, std::uint32_t address,
                             const nQXQuarl000::tReportSource& source, std::uint32_t nullMemoryLine,
                             nQXHLOG100::tStatus2& status) {
    std::uint8_t bytes[2] = {};
    read(memory, cached, address, 2, bytes, iBaseEEPROM::kHostByteOrder, source, nullMemoryLine, status);
    if (status.isFatal()) return 0;
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

}  // namespace nQXVEXOP100::nNodeMemoryReads
