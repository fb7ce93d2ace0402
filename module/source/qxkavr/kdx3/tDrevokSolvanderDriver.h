// The Solvander family driver: a KDX3 board with its board FPGA in the same BAR. When that FPGA does
// not become ready the board, analog-input, counter, DI and trigger and digital groups build and
// register nothing, and the base registers the load-failure pool with -201166.
#pragma once

#include "source/qxkavr/kdx3/tDrevokFamilyDriver.h"

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/tDrevokSolvanderDevice.h"

namespace nQXVEXOR100 {

class tDrevokSolvanderDriver;

struct tSolvanderDriverTraits {
    using tDevice = nQXVEXOP100::tDrevokSolvanderDevice;
    static constexpr nQXQuarl000::tReportSource kSource{"qxkavr/kdx3/tDrevokSolvanderDriver"};
    static constexpr const tRoutableBuilderSource* kRoutableSource = &kSolvanderRoutableSource;
    static constexpr std::uint32_t kLineNoRow = 151;
    static constexpr std::uint32_t kLineBusKind = 158;
    static constexpr std::uint32_t kLineDeviceMemory = 181;
    static constexpr std::uint32_t kLineNoBus = 211;
    static constexpr std::uint32_t kLineSelfTest = 1985;
    static constexpr std::uint32_t kLineAILayout = 272;
    static constexpr std::uint32_t kLineAOLayout = 329;
    static constexpr std::uint32_t kLineCounterLayout = 409;
    static constexpr std::uint32_t kLineNoCounters = 417;
    static constexpr std::uint32_t kLineDigitalLayout = 550;
    static constexpr bool kBringUpWaitsForBoardFpga = false;
    static constexpr bool kAOInBoardFpga = false;
    static constexpr std::int32_t kKindOnePowerupStates = 0;
    static constexpr bool kTemperatureSensor = true;
    static constexpr bool kInputHWTSP = false;
    static constexpr bool kChecksFpgaTimeout = true;
    static constexpr bool kFpgaSelfTest = true;
    static constexpr bool kEEPROMHook = true;
    static constexpr std::uint32_t kBoardFpgaAOWindowBase = 0;

    static tDevice* construct(void* memory, tVexorDriver& driver, nQXHLOG100::tStatus2& status) {
        return ::new (memory) tDevice(static_cast<std::uint32_t>(driver.getDeviceNumber()), driver.getIdentity(),
                                      driver.getDeviceInfo(), driver.getFPGATimeoutFlag(), status);
    }
    static void initializeDevice(tDevice& device, tVexorDriver& driver, nQXHLOG100::tStatus2& status) {
        (void)driver;
        device.initialize(status);
    }
    // The analog input streams through the FPGA's own stream circuit, whose window lies at 0x40000.
    static void* aiStreamCircuit(tDevice& device) {
        return device.bus != nullptr ? device.bus->streamCircuitMap : nullptr;
    }
    static std::uint32_t aiWindowOffset(const nQXKDX3100::tKDX3LayoutDescriptor&) { return kSolvanderAIWindowOffset; }
    static constexpr std::uint32_t kSolvanderAIWindowOffset = 0x40000;
    static void* aoStreamCircuit(tDevice&) { return nullptr; }
    static std::uint32_t revisionWord(tDevice* device, bool oldest, nQXHLOG100::tStatus2& status) {
        if (device == nullptr || device->bus == nullptr || device->bus->fpgaMap == nullptr) return 0;
        auto& common = device->bus->fpgaMap->QxCommonRegMap;
        if (oldest) {
            common.OldestCompatibleRevisionReg.refresh(&status);
            return common.OldestCompatibleRevisionReg.shadow;
        }
        common.RevisionReg.refresh(&status);
        return common.RevisionReg.shadow;
    }
};

class tDrevokSolvanderDriver final : public tDrevokFamilyDriver<tSolvanderDriverTraits> {
    QX_BROKER_CLASS(tDrevokSolvanderDriver, tVexorDriver)

public:
    tDrevokSolvanderDriver();
    ~tDrevokSolvanderDriver() override;
};

}  // namespace nQXVEXOR100
