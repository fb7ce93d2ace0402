// Reader of the device-specific node (id 1): {link, id, u32 size S, u32 format, key/value table,
// u16 CRC over format and table}. The constructor validates the node; the table then answers key
// lookups. Its users allocate it through the platform allocator and own it.
#pragma once

#include "source/qxkavp/kdx3/eeprom/tEEPROMNodeReader.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3EEPROMDeviceSpecificNode final : public tEEPROMNodeReader {
public:
    // What getValue gives for a key the table lacks.
    static constexpr std::uint32_t kMissingKey = 0xFFFF;

    // Validates the node at nodeAddress; a null memory reports -50004, a bad size, a node beyond
    // the memory or a wrong CRC -200152, format 1 or 2 -224600, any other format but 3 and 4 -50152.
    // The table fields stay 0 unless the node is valid.
    tKDX3EEPROMDeviceSpecificNode(std::uint32_t nodeAddress, iBaseEEPROM* memory,
                                  const nQXVEXORLP100::tDeviceCaps* catalogRecord, nQXHLOG100::tStatus2& status,
                                  bool cached);
    tKDX3EEPROMDeviceSpecificNode(const tKDX3EEPROMDeviceSpecificNode&) = delete;
    tKDX3EEPROMDeviceSpecificNode& operator=(const tKDX3EEPROMDeviceSpecificNode&) = delete;
    virtual ~tKDX3EEPROMDeviceSpecificNode();

    // One table entry (2 or 4 bytes by format), zero-extended.
    std::uint32_t readEntry(std::uint32_t address, nQXHLOG100::tStatus2& status);

    // The value of the first pair whose key equals the key (both widened to 32 bits); kMissingKey
    // when there is none, 0 when the status holds an error.
    std::uint32_t getValue(std::uint16_t key, nQXHLOG100::tStatus2& status);

    std::uint32_t getNodeAddress() const { return nodeAddress_; }
    std::uint32_t getTableStart() const { return tableStart_; }
    std::uint32_t getTableLength() const { return tableLength_; }
    std::uint32_t getEntryWidth() const { return entryWidth_; }

private:
    void validate(const nQXVEXORLP100::tDeviceCaps* catalogRecord, nQXHLOG100::tStatus2& status);

    std::uint32_t nodeAddress_;
    std::uint32_t tableLength_;
    std::uint32_t tableStart_;
    std::uint32_t entryWidth_;
};

}  // namespace nQXVEXOP100
