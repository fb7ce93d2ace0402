// The Zenk family driver: a KDX3 board without board FPGA; no temperature-sensor pool and only the
// board scratch test.
#pragma once

#include "source/qxkavr/kdx3/tDrevokFamilyDriver.h"

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/tDrevokZenkDevice.h"

namespace nQXVEXOR100 {

class tDrevokZenkDriver;

struct tZenkDriverTraits {
    using tDevice = nQXVEXOP100::tDrevokZenkDevice;
    static constexpr nQXQuarl000::tReportSource kSource{"qxkavr/kdx3/tDrevokZenkDriver"};
    static constexpr const tRoutableBuilderSource* kRoutableSource = &kZenkRoutableSource;
    static constexpr std::uint32_t kLineNoRow = 149;
    static constexpr std::uint32_t kLineBusKind = 156;
    static constexpr std::uint32_t kLineDeviceMemory = 178;
    static constexpr std::uint32_t kLineNoBus = 211;
    static constexpr std::uint32_t kLineSelfTest = 1950;
    static constexpr std::uint32_t kLineAILayout = 262;
    static constexpr std::uint32_t kLineAOLayout = 320;
    static constexpr std::uint32_t kLineCounterLayout = 400;
    static constexpr std::uint32_t kLineNoCounters = 408;
    static constexpr std::uint32_t kLineDigitalLayout = 541;
    static constexpr bool kBringUpWaitsForBoardFpga = false;
    static constexpr bool kAOInBoardFpga = false;
    static constexpr std::int32_t kKindOnePowerupStates = 0;
    static constexpr bool kTemperatureSensor = false;
    static constexpr bool kInputHWTSP = true;
    static constexpr bool kChecksFpgaTimeout = false;
    static constexpr bool kFpgaSelfTest = false;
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

class tDrevokZenkDriver final : public tDrevokFamilyDriver<tZenkDriverTraits> {
    QX_BROKER_CLASS(tDrevokZenkDriver, tVexorDriver)

public:
    tDrevokZenkDriver();
    ~tDrevokZenkDriver() override;
};

}  // namespace nQXVEXOR100
