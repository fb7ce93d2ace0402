// The layout of a flash calibration memory: which sections exist, where their copies lie in the
// flash and where their records sit in the RAM image. The flash memory asks it at its
// initialisation; the content maps ask which table entry serves a section kind.
#pragma once

#include "source/qxkavp/kdx3/eeprom/tCachedSection.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100 {

class iBaseEEPROM;
class tKDX3EEPROMDeviceSpecificNode;

class iFlashCachingStrategy {
public:
    iFlashCachingStrategy() = default;
    iFlashCachingStrategy(const iFlashCachingStrategy&) = delete;
    iFlashCachingStrategy& operator=(const iFlashCachingStrategy&) = delete;
    virtual ~iFlashCachingStrategy() = default;

    // Bytes of the RAM image; 0 when the status holds an error.
    virtual std::uint32_t imageSize(const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                    nQXHLOG100::tStatus2& status) = 0;
    // Appends the board's sections, their copy addresses read from the device-specific node.
    virtual void buildSectionTable(tCachedSectionTable& sections, tKDX3EEPROMDeviceSpecificNode& node,
                                   iBaseEEPROM* memory, const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                   nQXHLOG100::tStatus2& status) = 0;
    // Empties the table (its storage stays) unless the status holds an error.
    virtual void clearSectionTable(tCachedSectionTable& sections, nQXHLOG100::tStatus2& status) = 0;
    // The table index of the section of that kind; 0xFFFFFFFF and -50256 for a kind the layout lacks.
    virtual std::uint32_t sectionIndex(std::uint32_t kind, nQXHLOG100::tStatus2& status) = 0;

    static constexpr std::uint32_t kNoSection = 0xFFFFFFFF;
};

}  // namespace nQXVEXOP100
