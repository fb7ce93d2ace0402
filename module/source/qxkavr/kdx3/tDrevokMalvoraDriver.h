// The Malvora family driver: the Quenta design over the Malvora board device.
#pragma once

#include "source/qxkavr/kdx3/tDrevokFamilyDriver.h"

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/tDrevokMalvoraDevice.h"

namespace nQXVEXOR100 {

class tDrevokMalvoraDriver;

struct tMalvoraDriverTraits {
    using tDevice = nQXVEXOP100::tDrevokMalvoraDevice;
    static constexpr nQXQuarl000::tReportSource kSource{"qxkavr/kdx3/tDrevokMalvoraDriver"};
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
    static constexpr bool kTarvel = false;
    static constexpr bool kTemperatureSensor = true;
    static constexpr bool kInputHWTSP = true;
    static constexpr bool kChecksFpgaTimeout = false;
    static constexpr bool kFpgaSelfTest = true;
    static constexpr bool kEEPROMHook = false;
    static constexpr std::uint32_t kTarvelAOWindowBase = 0;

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

class tDrevokMalvoraDriver final : public tDrevokFamilyDriver<tMalvoraDriverTraits> {
    QX_BROKER_CLASS(tDrevokMalvoraDriver, tVexorDriver)

public:
    tDrevokMalvoraDriver();
    ~tDrevokMalvoraDriver() override;
};

}  // namespace nQXVEXOR100
