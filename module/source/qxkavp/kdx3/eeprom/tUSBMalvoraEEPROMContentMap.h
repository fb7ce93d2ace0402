// Content map of the USB-attached Malvora models (kind 11, which no board of this system binds): the
// Zenk map over a smaller record, one block and four ranges per side, so every block resolves to
// the first and the millivolt ranges share the ±10 V entry.
#pragma once

#include "source/qxkavp/kdx3/eeprom/tZenkEEPROMContentMap.h"

namespace nQXVEXOP100 {

class tUSBMalvoraEEPROMContentMap : public tZenkEEPROMContentMap {
public:
    tUSBMalvoraEEPROMContentMap(iBaseKDX3EEPROM* memory, const nQXVEXOR100::tDeviceInfoBlock* deviceInfo,
                                const nQXVEXORLP100::tDeviceCaps* catalogRecord, nQXHLOG100::tStatus2& status,
                                std::uint8_t simulated = 0);
    ~tUSBMalvoraEEPROMContentMap() override;

    // Always 0.
    std::uint32_t blockIndex(std::uint32_t block, nQXHLOG100::tStatus2& status) override;
    // ±10, ±5, ±2, ±1 V give 0 to 3, ±500, ±200, ±100 mV give 0; others -50003 and 0xFFFFFFFF.
    std::uint32_t rangeIndex(const nQXVEXORLP100::tInterval* range, nQXHLOG100::tStatus2& status) override;
};

}  // namespace nQXVEXOP100
