// The Tarvel family driver: the analog-output board with its AO banks. Its device waits for the
// board FPGA; its AO block lies in that FPGA (the AO stream runs through the FPGA's own stream
// circuit), and the revision words come from the FPGA's common map.
#pragma once

#include "source/qxkavr/kdx3/tDrevokFamilyDriver.h"

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/tDrevokTarvelDevice.h"

namespace nQXVEXOR100 {

class tDrevokTarvelDriver;

struct tTarvelDriverTraits : tFamilyDriverTraitsBase<nQXVEXOP100::tDrevokTarvelDevice> {
    static constexpr nQXQuarl000::tReportSource kSource{"qxkavr/kdx3/tDrevokTarvelDriver"};
    static constexpr const tRoutableBuilderSource* kRoutableSource = &kTarvelRoutableSource;
    static constexpr tFamilyReportLines kLines{.noRow = 155,
                                               .busKind = 162,
                                               .deviceMemory = 186,
                                               .noBus = 211,
                                               .selfTest = 1998,
                                               .aiLayout = 276,
                                               .aoLayout = 334,
                                               .counterLayout = 436,
                                               .noCounters = 444,
                                               .digitalLayout = 578};
    static constexpr bool kBringUpWaitsForBoardFpga = true;
    static constexpr bool kAOInBoardFpga = true;
    static constexpr std::int32_t kKindOnePowerupStates = 2;
    static constexpr bool kTemperatureSensor = false;
    static constexpr bool kFpgaSelfTest = false;
    static constexpr bool kEEPROMHook = true;
    // The AO window: FPGA window + stream-circuit window + 0x1000.
    static constexpr std::uint32_t kBoardFpgaAOWindowBase = nQXVEXOP100::tDrevokTarvelDevice::kFpgaWindowOffset +
                                                            nQXVEXOP100::tDrevokTarvelDevice::kStreamCircuitOffset +
                                                            0x1000;

    static void initializeDevice(tDevice& device, tVexorDriver& driver, nQXHLOG100::tStatus2& status) {
        device.initialize(driver.getFPGATimeoutFlag(), status);
    }
    static void* aoStreamCircuit(tDevice& device) { return device.streamCircuitMap; }
    static std::uint32_t revisionWord(tDevice* device, bool oldest, nQXHLOG100::tStatus2& status) {
        if (device == nullptr || device->aoTyped == nullptr || device->tarvelMap == nullptr) return 0;
        return commonRevisionWord(device->tarvelMap->QxCommonRegs, oldest, status);
    }
};

class tDrevokTarvelDriver final : public tDrevokFamilyDriver<tTarvelDriverTraits> {
    QX_BROKER_CLASS(tDrevokTarvelDriver, tVexorDriver)

public:
    tDrevokTarvelDriver();
    ~tDrevokTarvelDriver() override;
};

}  // namespace nQXVEXOR100
