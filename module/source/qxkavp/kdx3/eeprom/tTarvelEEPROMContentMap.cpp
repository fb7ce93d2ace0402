/*
 * Forwards the memory, simulated flag and catalog record unchanged to the Quenta map's constructor
 * and adds only its own report source, so that what the base reports through it carries this
 * class's path.
 */
#include "source/qxkavp/kdx3/eeprom/tTarvelEEPROMContentMap.h"

namespace nQXVEXOP100 {

namespace {
constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/eeprom/tTarvelEEPROMContentMap");
}  // namespace

tTarvelEEPROMContentMap::tTarvelEEPROMContentMap(tSST25SeriesFlashEEPROM* memory, std::uint32_t simulated,
                                                 const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                                 nQXHLOG100::tStatus2& status)
    : tQuentaEEPROMContentMap(memory, simulated, catalogRecord, kSource, status) {}

tTarvelEEPROMContentMap::~tTarvelEEPROMContentMap() = default;

}  // namespace nQXVEXOP100
