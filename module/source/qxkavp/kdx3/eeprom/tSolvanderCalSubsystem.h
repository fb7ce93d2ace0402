// Everything a Solvander board keeps and uses its calibration constants with: the SPI flash with the
// firmware-updatable caching strategy (and the default custom-user information it must hold), the
// Quenta content map over the flash, the facade, the calibration PWM on the KDX3's board services
// and, when the bus has the board FPGA's map, the temperature sensor of the FPGA's sensor interface.
//
// The board builds it right after its bus, also when the FPGA did not become ready: then there is no
// FPGA map and no sensor, which is not an error. Construction stops at its first error and keeps
// what it built up to there; the destructor frees exactly that.
#pragma once

#include "source/qxkavp/kdx3/eeprom/tFWUpdatableFlashCachingStrategy.h"
#include "source/qxkavp/kdx3/eeprom/tSST25SeriesFlashEEPROM.h"
#include "source/qxkavp/kdx3/iTemperatureSensorPrimitive.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include "qxquarl/status/tStatus2.h"

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class iEEPROMContentMap;
class iReferenceVoltagePrimitive;
class tDrevokSolvanderBus;
class tEEPROM;

class tSolvanderCalSubsystem {
public:
    static constexpr std::uint32_t kSensorKind = 2;

    // As the Quenta subsystem, with the custom-user defaults written (unless simulated) before the
    // flash is initialised; the sensor only when the bus has its FPGA map.
    tSolvanderCalSubsystem(const nQXVEXORLP100::tDeviceCaps* catalogRecord, tDrevokSolvanderBus* bus,
                           std::uint32_t simulated, nQXHLOG100::tStatus2& status);
    // PWM, facade and content map, then the memory, then the sensor, then the strategy.
    virtual ~tSolvanderCalSubsystem();
    tSolvanderCalSubsystem(const tSolvanderCalSubsystem&) = delete;
    tSolvanderCalSubsystem& operator=(const tSolvanderCalSubsystem&) = delete;

    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    tEEPROM* getEEPROM() const { return facade_; }
    iReferenceVoltagePrimitive* getCalibrationPWM() const { return calibrationPWM_; }
    iTemperatureSensorPrimitive* getTemperatureSensor() const { return temperatureSensor_.get(); }
    iEEPROMContentMap* getContentMap() const { return contentMap_; }
    tSST25SeriesFlashEEPROM* getMemory() { return &flash_; }

private:
    // Owns one sensor: resetting it, or its end, deletes the sensor it held.
    class tSensorPointer {
    public:
        tSensorPointer() = default;
        ~tSensorPointer() { reset(nullptr); }
        tSensorPointer(const tSensorPointer&) = delete;
        tSensorPointer& operator=(const tSensorPointer&) = delete;
        void reset(iTemperatureSensorPrimitive* sensor) {
            iTemperatureSensorPrimitive* held = sensor_;
            sensor_ = sensor;
            delete held;
        }
        iTemperatureSensorPrimitive* get() const { return sensor_; }

    private:
        iTemperatureSensorPrimitive* sensor_ = nullptr;
    };

    tFWUpdatableFlashCachingStrategy cachingStrategy_;
    tSensorPointer temperatureSensor_;
    tSST25SeriesFlashEEPROM flash_;
    iEEPROMContentMap* contentMap_;
    tEEPROM* facade_;
    iReferenceVoltagePrimitive* calibrationPWM_;
};

}  // namespace nQXVEXOP100
