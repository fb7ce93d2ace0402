// Everything a Quenta board keeps and uses its calibration constants with: the SPI flash and its
// caching strategy, the content map over the flash, the facade the rest of the system reads and
// writes through, the calibration PWM on the KDX3's board services and the AD7814 temperature sensor
// behind the board FPGA. The board creates it after its bus and hands the facade on; the family
// driver takes the facade, the PWM and the sensor for its pools.
//
// Construction stops at its first error and keeps what it built up to there; the board then deletes
// the subsystem, whose destructor frees exactly that.
#pragma once

#include "source/qxkavp/kdx3/eeprom/tQuentaFlashCachingStrategy.h"
#include "source/qxkavp/kdx3/eeprom/tSST25SeriesFlashEEPROM.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include "qxquarl/status/tStatus2.h"

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class iEEPROMContentMap;
class iReferenceVoltagePrimitive;
class iTemperatureSensorPrimitive;
class tDrevokQuentaBus;
class tEEPROM;

class tQuentaCalSubsystem {
public:
    // The temperature-sensor kind of the catalog's calibration record that this family builds.
    static constexpr std::uint32_t kSensorKind = 2;

    // The catalog record and the bus are not owned. Ends silently, with only the memory built, when
    // the record lacks its EEPROM or calibration record. A content-map kind other than 4 or a sensor
    // kind other than 2 reports -50150; a bus without board-services map 0 reports -50150 from the
    // bus and leaves no PWM or sensor. A null bus reports -50004 after the memory.
    tQuentaCalSubsystem(const nQXVEXORLP100::tDeviceCaps* catalogRecord, tDrevokQuentaBus* bus,
                        std::uint32_t simulated, nQXHLOG100::tStatus2& status);
    // Sensor, PWM, facade and content map, then the memory and the strategy.
    virtual ~tQuentaCalSubsystem();
    tQuentaCalSubsystem(const tQuentaCalSubsystem&) = delete;
    tQuentaCalSubsystem& operator=(const tQuentaCalSubsystem&) = delete;

    // From the platform allocator: null at once on an error status, -50352 when memory is short.
    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    // Null where construction stopped before them.
    tEEPROM* getEEPROM() const { return facade_; }
    iReferenceVoltagePrimitive* getCalibrationPWM() const { return calibrationPWM_; }
    iTemperatureSensorPrimitive* getTemperatureSensor() const { return temperatureSensor_; }
    iEEPROMContentMap* getContentMap() const { return contentMap_; }
    tSST25SeriesFlashEEPROM* getMemory() { return &flash_; }

private:
    tQuentaFlashCachingStrategy cachingStrategy_;
    iTemperatureSensorPrimitive* temperatureSensor_;
    tSST25SeriesFlashEEPROM flash_;
    iEEPROMContentMap* contentMap_;
    tEEPROM* facade_;
    iReferenceVoltagePrimitive* calibrationPWM_;
};

}  // namespace nQXVEXOP100
