// Flash layout of the Tarvel and Solvander boards: the four sections of the Quenta layout and the
// custom-user-information record (two copies, at 0xE000 and 0xF000 unless the node says otherwise).
#pragma once

#include "source/qxkavp/kdx3/eeprom/iFlashCachingStrategy.h"

namespace nQXVEXOP100 {

class tFWUpdatableFlashCachingStrategy : public iFlashCachingStrategy {
public:
    tFWUpdatableFlashCachingStrategy() = default;
    ~tFWUpdatableFlashCachingStrategy() override = default;

    // X12 + 2 * s0 + 74 with s0 as the last table build stored it (X12 + 74 before any build).
    std::uint32_t imageSize(const nQXVEXORLP100::tDeviceCaps* catalogRecord, nQXHLOG100::tStatus2& status) override;
    // Stops at the first error between its appends.
    void buildSectionTable(tCachedSectionTable& sections, tKDX3EEPROMDeviceSpecificNode& node, iBaseEEPROM* memory,
                           const nQXVEXORLP100::tDeviceCaps* catalogRecord, nQXHLOG100::tStatus2& status) override;
    void clearSectionTable(tCachedSectionTable& sections, nQXHLOG100::tStatus2& status) override;
    // Kinds 0 to 4.
    std::uint32_t sectionIndex(std::uint32_t kind, nQXHLOG100::tStatus2& status) override;

    // Where the custom-user-information copies lie when the node has no key for them.
    static constexpr std::uint32_t kDefaultCopyA = 0xE000;
    static constexpr std::uint32_t kDefaultCopyB = 0xF000;

private:
    std::uint32_t mainSectionSize_ = 0;
};

}  // namespace nQXVEXOP100
