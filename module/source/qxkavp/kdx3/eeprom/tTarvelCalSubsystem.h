// Everything a Tarvel board keeps and uses its calibration constants with: the SPI flash (on the
// heap) with the firmware-updatable caching strategy and the default custom-user information, the
// Tarvel content map over the flash, the facade and the calibration PWM on the given board-services
// map. The family has no temperature sensor.
//
// Construction stops at its first error and keeps what it built up to there; the destructor frees
// exactly that.
#pragma once

#include "source/qxkavp/kdx3/eeprom/tFWUpdatableFlashCachingStrategy.h"
#include "source/qxkavp/kdx3/eeprom/tCalSubsystemObjects.h"
#include "source/qxkavp/kdx3/tDeviceInfoBlock.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include "qxkdx3/tBrdServices.gen.h"
#include "qxquarl/status/tStatus2.h"

#include <cstddef>
#include <cstdint>

namespace nQXKDX3100 {
class tConfigPortHelper;
}

namespace nQXVEXOP100 {

class tSST25SeriesFlashEEPROM;

class tTarvelCalSubsystem : public tCalSubsystemObjects {
public:
    // Nothing given is owned. The simulated flag is the device-info block's (-50004 without one).
    // Ends silently when the record lacks its EEPROM or calibration record; a content-map kind
    // other than 10 reports -50150.
    tTarvelCalSubsystem(const nQXVEXORLP100::tDeviceCaps* catalogRecord, nQXKDX3100::tConfigPortHelper* configPort,
                        nQXKDX3100::tBrdServices* brdServices, const nQXVEXOR100::tDeviceInfoBlock* deviceInfo,
                        nQXHLOG100::tStatus2& status);
    // PWM, facade, content map, then the memory.
    virtual ~tTarvelCalSubsystem();
    tTarvelCalSubsystem(const tTarvelCalSubsystem&) = delete;
    tTarvelCalSubsystem& operator=(const tTarvelCalSubsystem&) = delete;

    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    tSST25SeriesFlashEEPROM* getMemory() const { return flash_; }

private:
    tFWUpdatableFlashCachingStrategy cachingStrategy_;
    tSST25SeriesFlashEEPROM* flash_;
};

}  // namespace nQXVEXOP100
