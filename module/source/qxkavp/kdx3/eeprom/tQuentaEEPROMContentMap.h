// Content map of the flash boards of the Quenta, Malvora and Solvander families: the layout's areas
// are sections of the flash memory's cached image (bit 31 set names an image byte; + 2 skips each
// section's stored length word): area A section 1, area B section 0, the information items section
// 2, the table area (DAC words, power-up table) section 3. The DAC word of channel i lies at
// table base + i * 4 + 14 and must end inside the table area.
#pragma once

#include "source/qxkavp/kdx3/eeprom/tFamilyEEPROMContentMap.h"

#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tSST25SeriesFlashEEPROM;

class tQuentaEEPROMContentMap : public tFamilyEEPROMContentMap {
public:
    // Where the DAC words start in the table area.
    static constexpr std::uint32_t kDACWordOffset = 14;

    // The memory is not owned. A simulated map is never set up and keeps its construction values.
    tQuentaEEPROMContentMap(tSST25SeriesFlashEEPROM* memory, std::uint32_t simulated,
                            const nQXVEXORLP100::tDeviceCaps* catalogRecord, nQXHLOG100::tStatus2& status);
    // Forgets the memory; releases nothing.
    ~tQuentaEEPROMContentMap() override;

    // Kinds 2 and 0, ports 0 to 2, from the table base.
    void locateTableItem(std::uint32_t kind, std::uint32_t index, std::uint32_t* address, std::uint32_t* size,
                         nQXHLOG100::tStatus2& status) override;
    // Kind 0: the flash area under keys 80 and 81; kind 1: the custom-user-information section
    // (-50256 where the caching strategy has none); others as the plain map. 0 when simulated.
    std::uint32_t sectionAddress(std::uint32_t sectionKind, nQXHLOG100::tStatus2& status) override;
    std::uint32_t sectionSize(std::uint32_t sectionKind, nQXHLOG100::tStatus2& status) override;

protected:
    // For a class that behaves alike and reports under its own source path.
    tQuentaEEPROMContentMap(tSST25SeriesFlashEEPROM* memory, std::uint32_t simulated,
                            const nQXVEXORLP100::tDeviceCaps* catalogRecord, const nQXQuarl000::tReportSource& source,
                            nQXHLOG100::tStatus2& status);

private:
    // The areas from the memory's section table (-50004 without memory). Nothing when simulated.
    void readAreas(nQXHLOG100::tStatus2& status) override;
    // The DAC word of channel index in the table area.
    void locateDACWord(std::uint32_t index, std::uint32_t* address, std::uint32_t* size,
                       nQXHLOG100::tStatus2& status) override;
    // The memory's section of that kind (image offset and size); false when the memory is simulated
    // or has no such section.
    bool section(std::uint32_t kind, std::uint32_t& imageOffset, std::uint32_t& length, nQXHLOG100::tStatus2& status);
    // Whether the memory answers as a simulated one.
    bool memorySimulated() const;
    // Section kinds 0 and 1 of the two section queries, which differ only in the part they give.
    enum class tSectionPart { kAddress, kSize };
    std::uint32_t familySection(std::uint32_t sectionKind, tSectionPart part, nQXHLOG100::tStatus2& status);

    const nQXQuarl000::tReportSource* source_;
    tSST25SeriesFlashEEPROM* memory_;
    std::uint32_t simulated_;
    std::uint32_t tableBase_;
    // Bytes of the table area, which bound the DAC words.
    std::uint32_t tableSize_;
};

}  // namespace nQXVEXOP100
