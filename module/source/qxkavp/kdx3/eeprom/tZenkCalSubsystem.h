// Everything a Zenk board keeps and uses its calibration constants with: the 2048-byte serial EEPROM
// on configuration port 0, the Zenk content map over its regions and node keys, the facade and the
// calibration PWM on the given board-services map. The family has no temperature sensor, whatever
// sensor kind the catalog names.
//
// Construction stops at its first error and keeps what it built up to there; the destructor frees
// exactly that.
#pragma once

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

class tDrevokKDX3EEPROM;

class tZenkCalSubsystem : public tCalSubsystemObjects {
public:
    static constexpr std::uint32_t kMemorySize = 2048;

    // Nothing given is owned; the device-info block says whether the device is simulated (the
    // serial EEPROM then loads nothing). Ends silently when the record lacks its EEPROM or
    // calibration record; a content-map kind other than 3 reports -50150.
    tZenkCalSubsystem(const nQXVEXORLP100::tDeviceCaps* catalogRecord, nQXKDX3100::tConfigPortHelper* configPort,
                      nQXKDX3100::tBrdServices* brdServices, const nQXVEXOR100::tDeviceInfoBlock* deviceInfo,
                      nQXHLOG100::tStatus2& status);
    // PWM, facade, content map, then the memory.
    virtual ~tZenkCalSubsystem();
    tZenkCalSubsystem(const tZenkCalSubsystem&) = delete;
    tZenkCalSubsystem& operator=(const tZenkCalSubsystem&) = delete;

    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    tDrevokKDX3EEPROM* getMemory() const { return eeprom_; }

private:
    tDrevokKDX3EEPROM* eeprom_;
};

}  // namespace nQXVEXOP100
