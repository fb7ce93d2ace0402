// The Tarvel family driver: the analog-output board with its AO banks. Its device waits for the
// board FPGA; its AO block lies in that FPGA (the AO stream runs through the FPGA's own stream
// circuit), and the revision words come from the FPGA's common map.
#pragma once

#include "source/qxkavr/kdx3/tDrevokFamilyDriver.h"

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/tDrevokTarvelDevice.h"

namespace nQXVEXOR100 {

class tDrevokTarvelDriver;

struct tTarvelDriverTraits {
    using tDevice = nQXVEXOP100::tDrevokTarvelDevice;
    static constexpr nQXQuarl000::tReportSource kSource{"qxkavr/kdx3/tDrevokTarvelDriver"};
    static constexpr const tRoutableBuilderSource* kRoutableSource = &kTarvelRoutableSource;
    static constexpr std::uint32_t kLineNoRow = 155;
    static constexpr std::uint32_t kLineBusKind = 162;
    static constexpr std::uint32_t kLineDeviceMemory = 186;
    static constexpr std::uint32_t kLineNoBus = 211;
    static constexpr std::uint32_t kLineSelfTest = 1998;
    static constexpr std::uint32_t kLineAILayout = 276;
    static constexpr std::uint32_t kLineAOLayout = 334;
    static constexpr std::uint32_t kLineCounterLayout = 436;
    static constexpr std::uint32_t kLineNoCounters = 444;
    static constexpr std::uint32_t kLineDigitalLayout = 578;
    static constexpr bool kBringUpWaitsForBoardFpga = true;
    static constexpr bool kAOInBoardFpga = true;
    static constexpr std::int32_t kKindOnePowerupStates = 2;
    static constexpr bool kTemperatureSensor = false;
    static constexpr bool kInputHWTSP = true;
    static constexpr bool kChecksFpgaTimeout = false;
    static constexpr bool kFpgaSelfTest = false;
    static constexpr bool kEEPROMHook = true;
    // The AO window: FPGA window + stream-circuit window + 0x1000.
    static constexpr std::uint32_t kBoardFpgaAOWindowBase = nQXVEXOP100::tDrevokTarvelDevice::kFpgaWindowOffset +
                                                            nQXVEXOP100::tDrevokTarvelDevice::kStreamCircuitOffset +
                                                            0x1000;

    static tDevice* construct(void* memory, tVexorDriver& driver, nQXHLOG100::tStatus2& status) {
        return ::new (memory) tDevice(static_cast<std::uint32_t>(driver.getDeviceNumber()), driver.getIdentity(),
                                      driver.getDeviceInfo(), status);
    }
    static void initializeDevice(tDevice& device, tVexorDriver& driver, nQXHLOG100::tStatus2& status) {
        (void)driver;
        device.initialize(driver.getFPGATimeoutFlag(), status);
    }
    static void* aiStreamCircuit(tDevice&) { return nullptr; }
    static std::uint32_t aiWindowOffset(const nQXKDX3100::tKDX3LayoutDescriptor& layout) { return layout.kdx3Offset; }
    static void* aoStreamCircuit(tDevice& device) { return device.streamCircuitMap; }
    static std::uint32_t revisionWord(tDevice* device, bool oldest, nQXHLOG100::tStatus2& status) {
        if (device == nullptr || device->aoTyped == nullptr || device->tarvelMap == nullptr) return 0;
        auto& common = device->tarvelMap->QxCommonRegs;
        if (oldest) {
            common.OldestCompatibleRevisionReg.refresh(&status);
            return common.OldestCompatibleRevisionReg.shadow;
        }
        common.RevisionReg.refresh(&status);
        return common.RevisionReg.shadow;
    }
};

class tDrevokTarvelDriver final : public tDrevokFamilyDriver<tTarvelDriverTraits> {
    QX_BROKER_CLASS(tDrevokTarvelDriver, tVexorDriver)

public:
    tDrevokTarvelDriver();
    ~tDrevokTarvelDriver() override;
};

}  // namespace nQXVEXOR100
