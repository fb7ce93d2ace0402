// Flash layout of the Quenta and Malvora boards: the two calibration areas, the information items
// (each in two copies) and the single-copy table area.
#pragma once

#include "source/qxkavp/kdx3/eeprom/iFlashCachingStrategy.h"

namespace nQXVEXOP100 {

class tQuentaFlashCachingStrategy : public iFlashCachingStrategy {
public:
    tQuentaFlashCachingStrategy() = default;
    ~tQuentaFlashCachingStrategy() override = default;

    // X12 + n * 248 + 2 * X8 + 86: the end of the table area's record.
    std::uint32_t imageSize(const nQXVEXORLP100::tDeviceCaps* catalogRecord, nQXHLOG100::tStatus2& status) override;
    // Keeps appending after an error: a key read under an error answers 0, so later entries then
    // carry address 0.
    void buildSectionTable(tCachedSectionTable& sections, tKDX3EEPROMDeviceSpecificNode& node, iBaseEEPROM* memory,
                           const nQXVEXORLP100::tDeviceCaps* catalogRecord, nQXHLOG100::tStatus2& status) override;
    void clearSectionTable(tCachedSectionTable& sections, nQXHLOG100::tStatus2& status) override;
    // Kinds 0 to 3.
    std::uint32_t sectionIndex(std::uint32_t kind, nQXHLOG100::tStatus2& status) override;
};

}  // namespace nQXVEXOP100
