// The raw calibration memory as every calibration class reads and writes it: transfers to the device
// and to its RAM image, and the access states. The serial EEPROM and the flash memories implement it.
#pragma once

#include "qxquarl/status/tStatus2.h"
#include "qxtexhun/classIdentity.h"

#include <cstdint>

namespace nQXVEXOP100 {

class iBaseEEPROM {
    // Every memory between this interface and the concrete classes answers this identity only.
    QX_CLASS_IDENTITY(iBaseEEPROM)

public:
    // Byte-order types of the transfers: 1 and 2 leave the bytes as they are (host order, which
    // every reader passes); the serial EEPROM reverses the buffer for any other type.
    static constexpr std::uint32_t kHostByteOrder = 1;

    iBaseEEPROM() = default;
    iBaseEEPROM(const iBaseEEPROM&) = delete;
    iBaseEEPROM& operator=(const iBaseEEPROM&) = delete;
    virtual ~iBaseEEPROM() = default;

    // Each returns at once when the status holds an error.
    // The bytes as they are on the device.
    virtual void readDirect(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer,
                            nQXHLOG100::tStatus2& status, std::uint32_t byteOrder) = 0;
    // Onto the device at once.
    virtual void writeDirect(std::uint32_t address, std::uint32_t length, const std::uint8_t* data,
                             nQXHLOG100::tStatus2& status, std::uint32_t byteOrder) = 0;
    // From the RAM image.
    virtual void readCached(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer,
                            nQXHLOG100::tStatus2& status, std::uint32_t byteOrder) = 0;
    // Into the RAM image only.
    virtual void writeCached(std::uint32_t address, std::uint32_t length, const std::uint8_t* data,
                             nQXHLOG100::tStatus2& status, std::uint32_t byteOrder) = 0;
    // Refreshes the RAM image from the device.
    virtual void load(nQXHLOG100::tStatus2& status) = 0;
    // Makes the RAM image's changes durable.
    virtual void commit(nQXHLOG100::tStatus2& status) = 0;
    // Allows reads.
    virtual void open(nQXHLOG100::tStatus2& status) = 0;
    // Allows writes.
    virtual void enableWrites(nQXHLOG100::tStatus2& status) = 0;
    // Ends access.
    virtual void close(nQXHLOG100::tStatus2& status) = 0;
    // Bytes of memory behind the plain addresses: what the memory learnt of itself, else what its
    // catalog row gives. No transfer past them succeeds.
    virtual std::uint32_t getMemorySize() const = 0;
};

}  // namespace nQXVEXOP100
