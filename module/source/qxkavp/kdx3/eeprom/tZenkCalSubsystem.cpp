/*
 * Sets up a board's calibration storage in dependency order: the serial EEPROM object, its loaded
 * header, then the content map and the objects above it through the inherited buildObjects.
 * Nothing is made when the catalog record keeps no calibration, and a fatal status ends
 * construction between stages. The destructor releases the upper objects before the memory they
 * use.
 */
#include "source/qxkavp/kdx3/eeprom/tZenkCalSubsystem.h"

#include "source/qxkavp/kdx3/allocateOrReport.h"
#include "source/qxkavp/kdx3/eeprom/calSubsystemSteps.h"
#include "source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM.h"
#include "source/qxkavp/kdx3/eeprom/tZenkEEPROMContentMap.h"

#include "qxkdx3/platformObject.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/eeprom/tZenkCalSubsystem");
constexpr std::uint32_t kObjectMemoryLine = 36;
constexpr std::uint32_t kEEPROMMemoryLine = 58;
constexpr std::uint32_t kMapKindLine = 69;
constexpr std::uint32_t kPWMMemoryLine = 80;

}  // namespace

void* tZenkCalSubsystem::operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept {
    return allocateOrReport(size, 0, status, kSource, kObjectMemoryLine);
}

void tZenkCalSubsystem::operator delete(void* memory) noexcept { _memDelete(memory); }

tZenkCalSubsystem::tZenkCalSubsystem(const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                     nQXKDX3100::tConfigPortHelper* configPort, nQXKDX3100::tBrdServices* brdServices,
                                     const nQXVEXOR100::tDeviceInfoBlock* deviceInfo, nQXHLOG100::tStatus2& status)
    : eeprom_(nullptr) {
    if (!nCalSubsystemSteps::recordKeepsCalibration(catalogRecord, status)) return;
    // The leading status, source and line serve the allocation; the arguments from configPort on
    // are those of the EEPROM's constructor, which reports into the same status.
    eeprom_ = nQXKDX3100::makePlatformObject<tDrevokKDX3EEPROM>(status, kSource, kEEPROMMemoryLine, configPort,
                                                                catalogRecord, deviceInfo, kMemorySize, 0u, status);
    if (status.isFatal()) {
        nQXKDX3100::destroyPlatformObject(eeprom_);
        return;
    }
    // Loads the chip into the image and parses its layout, unless the device is simulated.
    eeprom_->readHeader(status);
    // Unlike the failure above, this one leaves the EEPROM object in place for the destructor to
    // release.
    if (status.isFatal()) return;

    // The map is created inside the callback, so buildObjects can check the catalog's map kind
    // against kZenkMap first. The callback captures by reference and is valid only during this
    // call.
    buildObjects(
        catalogRecord->eeprom, nQXVEXORLP100::tEEPROMCaps::kZenkMap, kSource, kMapKindLine,
        [&] { return new (status) tZenkEEPROMContentMap(eeprom_, deviceInfo, catalogRecord, status, 0); }, eeprom_,
        brdServices, kPWMMemoryLine, status);
}

tZenkCalSubsystem::~tZenkCalSubsystem() {
    // The content map holds eeprom_, so it has to be gone before the EEPROM is destroyed.
    destroyObjects();
    nQXKDX3100::destroyPlatformObject(eeprom_);
}

}  // namespace nQXVEXOP100
