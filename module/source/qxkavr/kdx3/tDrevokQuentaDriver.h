// The Quenta family driver: binds a Quenta board (KDX3 with its analog-input FPGA behind a
// configuration port). Its pools, order and tear-down are the family design's.
#pragma once

#include "source/qxkavr/kdx3/tDrevokFamilyDriver.h"

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/tDrevokQuentaDevice.h"

namespace nQXVEXOR100 {

class tDrevokQuentaDriver;

// The Quenta design's traits over either board device of the design (Quenta or Malvora); each
// family adds its own report source.
template <typename tDesignDevice> struct tQuentaDesignDriverTraits {
    using tDevice = tDesignDevice;
    static constexpr const tRoutableBuilderSource* kRoutableSource = &kQuentaRoutableSource;
    static constexpr std::uint32_t kLineNoRow = 152;
    static constexpr std::uint32_t kLineBusKind = 159;
    static constexpr std::uint32_t kLineDeviceMemory = 181;
    static constexpr std::uint32_t kLineNoBus = 211;
    static constexpr std::uint32_t kLineSelfTest = 1962;
    static constexpr std::uint32_t kLineAILayout = 272;
    static constexpr std::uint32_t kLineAOLayout = 330;
    static constexpr std::uint32_t kLineCounterLayout = 410;
    static constexpr std::uint32_t kLineNoCounters = 418;
    static constexpr std::uint32_t kLineDigitalLayout = 551;
    static constexpr bool kBringUpWaitsForBoardFpga = false;
    static constexpr bool kAOInBoardFpga = false;
    static constexpr std::int32_t kKindOnePowerupStates = 0;
    static constexpr bool kTemperatureSensor = true;
    static constexpr bool kInputHWTSP = true;
    static constexpr bool kChecksFpgaTimeout = false;
    static constexpr bool kFpgaSelfTest = true;
    static constexpr bool kEEPROMHook = false;
    static constexpr std::uint32_t kBoardFpgaAOWindowBase = 0;

    static tDevice* construct(void* memory, tVexorDriver& driver, nQXHLOG100::tStatus2& status) {
        return ::new (memory) tDevice(static_cast<std::uint32_t>(driver.getDeviceNumber()), driver.getIdentity(),
                                      driver.getDeviceInfo(), status);
    }
    static void initializeDevice(tDevice& device, tVexorDriver& driver, nQXHLOG100::tStatus2& status) {
        (void)driver;
        device.initialize(status);
    }
    static void* aiStreamCircuit(tDevice&) { return nullptr; }
    static std::uint32_t aiWindowOffset(const nQXKDX3100::tKDX3LayoutDescriptor& layout) { return layout.kdx3Offset; }
    static void* aoStreamCircuit(tDevice&) { return nullptr; }
    static std::uint32_t revisionWord(tDevice*, bool, nQXHLOG100::tStatus2&) { return 0; }
};

struct tQuentaDriverTraits : tQuentaDesignDriverTraits<nQXVEXOP100::tDrevokQuentaDevice> {
    static constexpr nQXQuarl000::tReportSource kSource{"qxkavr/kdx3/tDrevokQuentaDriver"};
};

class tDrevokQuentaDriver final : public tDrevokFamilyDriver<tQuentaDriverTraits> {
    QX_BROKER_CLASS(tDrevokQuentaDriver, tVexorDriver)

public:
    tDrevokQuentaDriver();
    ~tDrevokQuentaDriver() override;
};

}  // namespace nQXVEXOR100
