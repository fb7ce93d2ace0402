// Everything a board of the Quenta design keeps and uses its calibration constants with: the SPI
// flash with the Quenta caching strategy, the Quenta content map over the flash, the facade the rest
// of the system reads and writes through, the calibration PWM on the KDX3's board services and the
// temperature sensor behind the board FPGA. The board creates it after its bus and hands the facade
// on; the family driver takes the facade, the PWM and the sensor for its pools.
//
// The families differ only in their bus, the sensor they build and the sensor kind they require, and
// each reports under its own source path; the traits name those:
//     using tBus;                          the family bus
//     static constexpr std::uint32_t kSensorKind;
//     static constexpr tReportSource kSource;
//     static iTemperatureSensorPrimitive* newSensor(tBus*, std::uint32_t simulated,
//                                                   const tReportSource&, std::uint32_t line, tStatus2&);
// Each family instantiates the template once, in its own source file.
//
// Construction stops at its first error and keeps what it built up to there; the board then deletes
// the subsystem, whose destructor frees exactly that.
#pragma once

#include "source/qxkavp/kdx3/allocateOrReport.h"
#include "source/qxkavp/kdx3/eeprom/calSubsystemSteps.h"
#include "source/qxkavp/kdx3/eeprom/tQuentaEEPROMContentMap.h"
#include "source/qxkavp/kdx3/eeprom/tQuentaFlashCachingStrategy.h"
#include "source/qxkavp/kdx3/eeprom/tSST25SeriesFlashEEPROM.h"
#include "source/qxkavp/kdx3/iTemperatureSensorPrimitive.h"
#include "source/qxkavp/kdx3/tDrevokQuentaBus.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <qx/dub/memory.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class iEEPROMContentMap;
class iReferenceVoltagePrimitive;
class tEEPROM;

template <class tTraits> class tQuentaFamilyCalSubsystem {
public:
    using tBus = typename tTraits::tBus;

    // The temperature-sensor kind of the catalog's calibration record that this family builds.
    static constexpr std::uint32_t kSensorKind = tTraits::kSensorKind;

    // The catalog record and the bus are not owned. Ends silently, with only the memory built, when
    // the record lacks its EEPROM or calibration record. A content-map kind other than 4 or a sensor
    // kind other than the family's reports -50150; a bus without board-services map 0 reports -50150
    // from the bus and leaves no PWM or sensor. A null bus reports -50004 after the memory.
    tQuentaFamilyCalSubsystem(const nQXVEXORLP100::tDeviceCaps* catalogRecord, tBus* bus, std::uint32_t simulated,
                              nQXHLOG100::tStatus2& status)
        : cachingStrategy_(), temperatureSensor_(nullptr),
          flash_(bus != nullptr ? bus->bus.getConfigPortHelper() : nullptr, catalogRecord, simulated,
                 &cachingStrategy_, status),
          contentMap_(nullptr), facade_(nullptr), calibrationPWM_(nullptr) {
        if (!nCalSubsystemSteps::recordKeepsCalibration(catalogRecord, status)) return;
        if (bus == nullptr) {
            tTraits::kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoBusLine);
            return;
        }
        flash_.initialize(status);
        if (status.isFatal()) return;

        contentMap_ = nCalSubsystemSteps::buildContentMap(
            catalogRecord->eeprom, nQXVEXORLP100::tEEPROMCaps::kQuentaMap, tTraits::kSource, kMapKindLine,
            [&] { return new (status) tQuentaEEPROMContentMap(&flash_, simulated, catalogRecord, status); }, status);
        if (status.isFatal()) return;

        facade_ = nCalSubsystemSteps::buildFacade(contentMap_, &flash_, status);
        if (status.isFatal()) return;

        nQXKDX3100::tBrdServices* brdServices = bus->bus.getBrdServices(0, status);
        calibrationPWM_ =
            nCalSubsystemSteps::buildCalibrationPWM(brdServices, tTraits::kSource, kPWMMemoryLine, status);
        if (status.isFatal()) return;

        if (catalogRecord->calibration->temperatureSensorKind != kSensorKind) {
            tTraits::kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kSensorKindLine);
            return;
        }
        temperatureSensor_ = tTraits::newSensor(bus, simulated, tTraits::kSource, kSensorMemoryLine, status);
        if (status.isFatal()) nCalSubsystemSteps::destroy(temperatureSensor_);
    }

    // Sensor, PWM, facade and content map, then the memory and the strategy.
    virtual ~tQuentaFamilyCalSubsystem() {
        nCalSubsystemSteps::destroy(temperatureSensor_);
        nCalSubsystemSteps::destroy(calibrationPWM_);
        nCalSubsystemSteps::destroy(facade_);
        nCalSubsystemSteps::destroy(contentMap_);
    }
    tQuentaFamilyCalSubsystem(const tQuentaFamilyCalSubsystem&) = delete;
    tQuentaFamilyCalSubsystem& operator=(const tQuentaFamilyCalSubsystem&) = delete;

    // From the platform allocator: null at once on an error status, -50352 when memory is short.
    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept {
        return allocateOrReport(size, 0, status, tTraits::kSource, kObjectMemoryLine);
    }
    static void operator delete(void* memory) noexcept { _memDelete(memory); }

    // Null where construction stopped before them.
    tEEPROM* getEEPROM() const { return facade_; }
    iReferenceVoltagePrimitive* getCalibrationPWM() const { return calibrationPWM_; }
    iTemperatureSensorPrimitive* getTemperatureSensor() const { return temperatureSensor_; }
    iEEPROMContentMap* getContentMap() const { return contentMap_; }
    tSST25SeriesFlashEEPROM* getMemory() { return &flash_; }

private:
    // The report lines, alike for every family of the design.
    static constexpr std::uint32_t kObjectMemoryLine = 40;
    static constexpr std::uint32_t kNoBusLine = 71;
    static constexpr std::uint32_t kMapKindLine = 84;
    static constexpr std::uint32_t kPWMMemoryLine = 96;
    static constexpr std::uint32_t kSensorMemoryLine = 103;
    static constexpr std::uint32_t kSensorKindLine = 109;

    tQuentaFlashCachingStrategy cachingStrategy_;
    iTemperatureSensorPrimitive* temperatureSensor_;
    tSST25SeriesFlashEEPROM flash_;
    iEEPROMContentMap* contentMap_;
    tEEPROM* facade_;
    iReferenceVoltagePrimitive* calibrationPWM_;
};

}  // namespace nQXVEXOP100
