/*
 * Builds the calibration parts of a board one on top of the other: the flash first, then the
 * content map, the facade, the calibration PWM and last the temperature sensor. The steps share
 * one status, and the constructor returns at the first fatal error, so the pointers of later parts
 * stay null and users of the getters must expect that. The flash holds a pointer to the caching
 * strategy, so the strategy has to be declared before it.
 */
#include "source/qxkavp/kdx3/eeprom/tSolvanderCalSubsystem.h"

#include "source/qxkavp/kdx3/allocateOrReport.h"
#include "source/qxkavp/kdx3/eeprom/calSubsystemSteps.h"
#include "source/qxkavp/kdx3/eeprom/tQuentaEEPROMContentMap.h"
#include "source/qxkavp/kdx3/tDrevokSolvanderBus.h"
#include "source/qxkavp/kdx3/tSolvanderTemperatureSensorPrimitive.h"
#include "source/qxkavr/kdx3/cal/nCustomUserInformation.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/eeprom/tSolvanderCalSubsystem");
constexpr std::uint32_t kObjectMemoryLine = 42;
constexpr std::uint32_t kNoBusLine = 73;
constexpr std::uint32_t kMapKindLine = 88;
constexpr std::uint32_t kPWMMemoryLine = 100;
constexpr std::uint32_t kSensorMemoryLine = 110;
constexpr std::uint32_t kSensorKindLine = 106;

// flash_ is built before the constructor body tests the bus, so a null bus has to be bearable
// here.
nQXKDX3100::tConfigPortHelper* configPortOf(tDrevokSolvanderBus* bus) {
    return bus != nullptr ? bus->bus.getConfigPortHelper() : nullptr;
}

}  // namespace

void* tSolvanderCalSubsystem::operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept {
    return allocateOrReport(size, 0, status, kSource, kObjectMemoryLine);
}

void tSolvanderCalSubsystem::operator delete(void* memory) noexcept { _memDelete(memory); }

tSolvanderCalSubsystem::tSolvanderCalSubsystem(const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                               tDrevokSolvanderBus* bus, std::uint32_t simulated,
                                               nQXHLOG100::tStatus2& status)
    : cachingStrategy_(), temperatureSensor_(),
      flash_(configPortOf(bus), catalogRecord, simulated, &cachingStrategy_, status), contentMap_(nullptr),
      facade_(nullptr), calibrationPWM_(nullptr) {
    if (!nCalSubsystemSteps::recordKeepsCalibration(catalogRecord, status)) return;
    if (bus == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoBusLine);
        return;
    }
    // The defaults go in before initialize, which copies flash contents into the image. No test is
    // needed in between, as initialize returns at once on a fatal status.
    nCustomUserInformation::writeDefaults(flash_, catalogRecord, simulated, status);
    flash_.initialize(status);
    if (status.isFatal()) return;

    contentMap_ = nCalSubsystemSteps::buildContentMap(
        catalogRecord->eeprom, nQXVEXORLP100::tEEPROMCaps::kQuentaMap, kSource, kMapKindLine,
        [&] { return new (status) tQuentaEEPROMContentMap(&flash_, simulated, catalogRecord, status); }, status);
    if (status.isFatal()) return;

    facade_ = nCalSubsystemSteps::buildFacade(contentMap_, &flash_, status);
    if (status.isFatal()) return;

    nQXKDX3100::tBrdServices* brdServices = bus->bus.getBrdServices(0, status);
    calibrationPWM_ = nCalSubsystemSteps::buildCalibrationPWM(brdServices, kSource, kPWMMemoryLine, status);
    if (status.isFatal()) return;

    // Without the FPGA (it did not become ready) the board has no sensor, and that is no error.
    if (bus->fpgaMap == nullptr) return;
    // Another sensor kind is an error, yet the content map, facade and PWM built so far are kept.
    if (catalogRecord->calibration->temperatureSensorKind != kSensorKind) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kSensorKindLine);
        return;
    }
    temperatureSensor_.reset(new (status, kSource, kSensorMemoryLine)
                                 tSolvanderTemperatureSensorPrimitive(bus->fpgaMap, simulated, status));
    // A sensor whose construction failed is deleted here, so getTemperatureSensor answers null
    // rather than a half-built object.
    if (status.isFatal()) temperatureSensor_.reset(nullptr);
}

tSolvanderCalSubsystem::~tSolvanderCalSubsystem() {
    // Reverse order of building: the facade was given the content map, and both were given the
    // flash, which as a member is destroyed only after this body.
    nCalSubsystemSteps::destroy(calibrationPWM_);
    nCalSubsystemSteps::destroy(facade_);
    nCalSubsystemSteps::destroy(contentMap_);
}

}  // namespace nQXVEXOP100
