// Content map of the Tarvel boards: the same layout, sections and tables as the Quenta map, under
// its own class and source path.
#pragma once

#include "source/qxkavp/kdx3/eeprom/tQuentaEEPROMContentMap.h"

namespace nQXVEXOP100 {

class tTarvelEEPROMContentMap : public tQuentaEEPROMContentMap {
public:
    tTarvelEEPROMContentMap(tSST25SeriesFlashEEPROM* memory, std::uint32_t simulated,
                            const nQXVEXORLP100::tDeviceCaps* catalogRecord, nQXHLOG100::tStatus2& status);
    ~tTarvelEEPROMContentMap() override;
};

}  // namespace nQXVEXOP100
