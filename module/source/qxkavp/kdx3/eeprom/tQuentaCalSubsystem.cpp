#include "source/qxkavp/kdx3/eeprom/tQuentaCalSubsystem.h"

#include "source/qxkavp/kdx3/eeprom/calSubsystemSteps.h"
#include "source/qxkavp/kdx3/eeprom/tQuentaEEPROMContentMap.h"
#include "source/qxkavp/kdx3/tDrevokQuentaBus.h"
#include "source/qxkavp/kdx3/tQuentaAD7814TemperatureSensorPrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/eeprom/tQuentaCalSubsystem");
constexpr std::uint32_t kObjectMemoryLine = 40;
constexpr std::uint32_t kNoBusLine = 71;
constexpr std::uint32_t kMapKindLine = 84;
constexpr std::uint32_t kPWMMemoryLine = 96;
constexpr std::uint32_t kSensorMemoryLine = 103;
constexpr std::uint32_t kSensorKindLine = 109;

nQXKDX3100::tConfigPortHelper* configPortOf(tDrevokQuentaBus* bus) {
    return bus != nullptr ? bus->bus.getConfigPortHelper() : nullptr;
}

}  // namespace

void* tQuentaCalSubsystem::operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept {
    if (status.isFatal()) return nullptr;
    void* memory = _memNewUsingCRT(size, 0, nullptr);
    if (memory == nullptr) kSource.report(status, nQXQuarl000::nStatusCode::kOutOfMemory, kObjectMemoryLine);
    return memory;
}

void tQuentaCalSubsystem::operator delete(void* memory) noexcept { _memDelete(memory); }

tQuentaCalSubsystem::tQuentaCalSubsystem(const nQXVEXORLP100::tDeviceCaps* catalogRecord, tDrevokQuentaBus* bus,
                                         std::uint32_t simulated, nQXHLOG100::tStatus2& status)
    : cachingStrategy_(), temperatureSensor_(nullptr),
      flash_(configPortOf(bus), catalogRecord, simulated, &cachingStrategy_, status), contentMap_(nullptr),
      facade_(nullptr), calibrationPWM_(nullptr) {
    if (status.isFatal() || catalogRecord == nullptr || catalogRecord->eeprom == nullptr ||
        catalogRecord->calibration == nullptr)
        return;
    if (bus == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoBusLine);
        return;
    }
    flash_.initialize(status);
    if (status.isFatal()) return;

    if (catalogRecord->eeprom->contentMapKind != nQXVEXORLP100::tEEPROMCaps::kQuentaMap) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kMapKindLine);
        return;
    }
    contentMap_ = new (status) tQuentaEEPROMContentMap(&flash_, simulated, catalogRecord, status);
    if (status.isFatal()) {
        nCalSubsystemSteps::destroy(contentMap_);
        return;
    }

    facade_ = nCalSubsystemSteps::buildFacade(contentMap_, &flash_, status);
    if (status.isFatal()) return;

    nQXKDX3100::tBrdServices* brdServices = bus->bus.getBrdServices(0, status);
    calibrationPWM_ = nCalSubsystemSteps::buildCalibrationPWM(brdServices, kSource, kPWMMemoryLine, status);
    if (status.isFatal()) return;

    if (catalogRecord->calibration->temperatureSensorKind != kSensorKind) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kSensorKindLine);
        return;
    }
    temperatureSensor_ = new (status, kSource, kSensorMemoryLine)
        tQuentaAD7814TemperatureSensorPrimitive(bus->quenta, simulated, status);
    if (status.isFatal()) nCalSubsystemSteps::destroy(temperatureSensor_);
}

tQuentaCalSubsystem::~tQuentaCalSubsystem() {
    nCalSubsystemSteps::destroy(temperatureSensor_);
    nCalSubsystemSteps::destroy(calibrationPWM_);
    nCalSubsystemSteps::destroy(facade_);
    nCalSubsystemSteps::destroy(contentMap_);
}

}  // namespace nQXVEXOP100
