// The Solvander family driver: a KDX3 board with its board FPGA in the same BAR. When that FPGA does
// not become ready the board, analog-input, counter, DI and trigger and digital groups build and
// register nothing, and the base registers the load-failure pool with -201166.
#pragma once

#include "source/qxkavr/kdx3/tDrevokFamilyDriver.h"

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/tDrevokSolvanderDevice.h"

namespace nQXVEXOR100 {

class tDrevokSolvanderDriver;

struct tSolvanderDriverTraits : tFamilyDriverTraitsBase<nQXVEXOP100::tDrevokSolvanderDevice> {
    static constexpr nQXQuarl000::tReportSource kSource{"qxkavr/kdx3/tDrevokSolvanderDriver"};
    static constexpr const tRoutableBuilderSource* kRoutableSource = &kSolvanderRoutableSource;
    static constexpr tFamilyReportLines kLines{.noRow = 151,
                                               .busKind = 158,
                                               .deviceMemory = 181,
                                               .noBus = 211,
                                               .selfTest = 1985,
                                               .aiLayout = 272,
                                               .aoLayout = 329,
                                               .counterLayout = 409,
                                               .noCounters = 417,
                                               .digitalLayout = 550};
    static constexpr bool kTemperatureSensor = true;
    static constexpr bool kInputHWTSP = false;
    static constexpr bool kChecksFpgaTimeout = true;
    static constexpr bool kFpgaSelfTest = true;
    static constexpr bool kEEPROMHook = true;

    static tDevice* construct(void* memory, tVexorDriver& driver, nQXHLOG100::tStatus2& status) {
        return ::new (memory) tDevice(static_cast<std::uint32_t>(driver.getDeviceNumber()), driver.getIdentity(),
                                      driver.getDeviceInfo(), driver.getFPGATimeoutFlag(), status);
    }
    // The analog input streams through the FPGA's own stream circuit, whose window lies at 0x40000.
    static void* aiStreamCircuit(tDevice& device) {
        return device.bus != nullptr ? device.bus->streamCircuitMap : nullptr;
    }
    static std::uint32_t aiWindowOffset(const nQXKDX3100::tKDX3LayoutDescriptor&) { return kSolvanderAIWindowOffset; }
    static constexpr std::uint32_t kSolvanderAIWindowOffset = 0x40000;
    static std::uint32_t revisionWord(tDevice* device, bool oldest, nQXHLOG100::tStatus2& status) {
        if (device == nullptr || device->bus == nullptr || device->bus->fpgaMap == nullptr) return 0;
        return commonRevisionWord(device->bus->fpgaMap->QxCommonRegMap, oldest, status);
    }
};

class tDrevokSolvanderDriver final : public tDrevokFamilyDriver<tSolvanderDriverTraits> {
    QX_BROKER_CLASS(tDrevokSolvanderDriver, tVexorDriver)

public:
    tDrevokSolvanderDriver();
    ~tDrevokSolvanderDriver() override;
};

}  // namespace nQXVEXOR100
