/*
 * Builds the calibration objects from the bottom up: the flash with its caching strategy first,
 * then, through the inherited buildObjects, the content map and what stands on it. A catalog
 * record that keeps no calibration ends construction before anything is made, and a fatal status
 * stops it between stages. Teardown runs in the opposite order.
 */
#include "source/qxkavp/kdx3/eeprom/tTarvelCalSubsystem.h"

#include "source/qxkavp/kdx3/allocateOrReport.h"
#include "source/qxkavp/kdx3/eeprom/calSubsystemSteps.h"
#include "source/qxkavp/kdx3/eeprom/tSST25SeriesFlashEEPROM.h"
#include "source/qxkavp/kdx3/eeprom/tTarvelEEPROMContentMap.h"
#include "source/qxkavr/kdx3/cal/nCustomUserInformation.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/eeprom/tTarvelCalSubsystem");
constexpr std::uint32_t kObjectMemoryLine = 38;
constexpr std::uint32_t kNoDeviceInfoLine = 62;
constexpr std::uint32_t kMapKindLine = 79;
constexpr std::uint32_t kPWMMemoryLine = 89;

}  // namespace

// Being noexcept, a null return here makes the new expression give null without running the
// constructor.
void* tTarvelCalSubsystem::operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept {
    return allocateOrReport(size, 0, status, kSource, kObjectMemoryLine);
}

void tTarvelCalSubsystem::operator delete(void* memory) noexcept { _memDelete(memory); }

tTarvelCalSubsystem::tTarvelCalSubsystem(const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                         nQXKDX3100::tConfigPortHelper* configPort,
                                         nQXKDX3100::tBrdServices* brdServices,
                                         const nQXVEXOR100::tDeviceInfoBlock* deviceInfo,
                                         nQXHLOG100::tStatus2& status)
    : cachingStrategy_(), flash_(nullptr) {
    if (!nCalSubsystemSteps::recordKeepsCalibration(catalogRecord, status)) return;
    if (deviceInfo == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoDeviceInfoLine);
        return;
    }
    const std::uint32_t simulated = deviceInfo->simulated;
    // The strategy is passed by address and is a member of this object, so it outlives the flash,
    // which the destructor body destroys before members go.
    flash_ = new (status) tSST25SeriesFlashEEPROM(configPort, catalogRecord, simulated, &cachingStrategy_, status);
    if (status.isFatal()) {
        nCalSubsystemSteps::destroy(flash_);
        return;
    }
    // Relies on the fatal check above, as flash_ is dereferenced here. An error from this call
    // travels on into initialize and is tested only after it.
    nCustomUserInformation::writeDefaults(*flash_, catalogRecord, simulated, status);
    flash_->initialize(status);
    if (status.isFatal()) return;

    buildObjects(
        catalogRecord->eeprom, nQXVEXORLP100::tEEPROMCaps::kTarvelMap, kSource, kMapKindLine,
        [&] { return new (status) tTarvelEEPROMContentMap(flash_, simulated, catalogRecord, status); }, flash_,
        brdServices, kPWMMemoryLine, status);
}

tTarvelCalSubsystem::~tTarvelCalSubsystem() {
    // Has to come before the flash goes, because the content map was given flash_; the base
    // destructor would run too late for that.
    destroyObjects();
    nCalSubsystemSteps::destroy(flash_);
}

}  // namespace nQXVEXOP100
