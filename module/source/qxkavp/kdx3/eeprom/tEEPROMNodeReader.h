// The reads the nodes of a board's EEPROM layout make of its memory: through the memory's cache or
// straight from the chip, and the little-endian words they read at an address. Each does nothing on
// an error status, and without memory the node's own source reports a missing object at its line.
#pragma once

#include "source/qxkavp/kdx3/eeprom/iBaseEEPROM.h"

#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tEEPROMNodeReader {
public:
    void read(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer, nQXHLOG100::tStatus2& status,
              std::uint32_t byteOrder);
    // Little-endian words (byte-order type 1), 0 on failure.
    std::uint32_t readU32(std::uint32_t address, nQXHLOG100::tStatus2& status);
    std::uint16_t readU16(std::uint32_t address, nQXHLOG100::tStatus2& status);

protected:
    // Cached: reads use the memory's RAM image, else the device. Neither memory nor source is owned.
    tEEPROMNodeReader(iBaseEEPROM* memory, bool cached, const nQXQuarl000::tReportSource& source,
                      std::uint32_t nullMemoryLine)
        : memory_(memory), source_(&source), nullMemoryLine_(nullMemoryLine), cached_(cached) {}
    ~tEEPROMNodeReader() = default;

    iBaseEEPROM* memory() const { return memory_; }

private:
    iBaseEEPROM* memory_;
    const nQXQuarl000::tReportSource* source_;
    std::uint32_t nullMemoryLine_;
    bool cached_;
};

}  // namespace nQXVEXOP100
