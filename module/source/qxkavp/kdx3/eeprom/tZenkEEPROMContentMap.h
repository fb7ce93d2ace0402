// Content map of the Zenk boards' serial EEPROM: area A is region 0, area B region 1, the
// information items region 2 (each region's data after its length word); the DAC words of channels
// 0 to 3 and the power-up table lie where the device-specific node's keys 48 to 51, 16 and 17 say.
//
// Initialisation opens the memory (unless told not to), sets up its checksums, takes the regions,
// finds the device-specific node and reads its keys, and closes the memory again on every path.
#pragma once

#include "source/qxkavp/kdx3/eeprom/tFamilyEEPROMContentMap.h"
#include "source/qxkavp/kdx3/tDeviceInfoBlock.h"

#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100 {

class iBaseKDX3EEPROM;

class tZenkEEPROMContentMap : public tFamilyEEPROMContentMap {
public:
    static constexpr std::uint32_t kDACChannels = 4;
    // What a key the node lacks reads as.
    static constexpr std::uint32_t kMissingKey = 0xFFFF;

    // Memory and device info are not owned. simulated set: initialisation neither opens nor closes
    // the memory (the calibration subsystem passes 0).
    tZenkEEPROMContentMap(iBaseKDX3EEPROM* memory, const nQXVEXOR100::tDeviceInfoBlock* deviceInfo,
                          const nQXVEXORLP100::tDeviceCaps* catalogRecord, nQXHLOG100::tStatus2& status,
                          std::uint8_t simulated = 0);
    ~tZenkEEPROMContentMap() override;

    // Kinds 2 and 0; port 0 from the key-16 base, ports 1 and 2 from the key-17 base.
    void locateTableItem(std::uint32_t kind, std::uint32_t index, std::uint32_t* address, std::uint32_t* size,
                         nQXHLOG100::tStatus2& status) override;

protected:
    // For a derived layout that reports under its own source path.
    tZenkEEPROMContentMap(iBaseKDX3EEPROM* memory, const nQXVEXOR100::tDeviceInfoBlock* deviceInfo,
                          const nQXVEXORLP100::tDeviceCaps* catalogRecord, const tGeometry& geometry,
                          const nQXQuarl000::tReportSource& source, nQXHLOG100::tStatus2& status,
                          std::uint8_t simulated);

private:
    // Nothing when the device is simulated; -50004 without memory.
    void readAreas(nQXHLOG100::tStatus2& status) override;
    // Channel index 0 to 3, else -50256; a key the node lacks -50256 with the address stored and size 0.
    void locateDACWord(std::uint32_t index, std::uint32_t* address, std::uint32_t* size,
                       nQXHLOG100::tStatus2& status) override;
    bool deviceSimulated() const;
    // Steps of initialize between open and close.
    void readLayout(nQXHLOG100::tStatus2& status);
    // The device-specific node's address: 4 on bus kind 4, else node 1 of the node tree.
    std::uint32_t findNode(nQXHLOG100::tStatus2& status);

    const nQXQuarl000::tReportSource* source_;
    iBaseKDX3EEPROM* memory_;
    const nQXVEXOR100::tDeviceInfoBlock* deviceInfo_;
    std::uint32_t dacWordAddress_[kDACChannels];
    std::uint32_t tableBase0_;
    std::uint32_t tableBase1_;
    std::uint32_t tableBase2_;
    std::uint8_t simulated_;
};

}  // namespace nQXVEXOP100
