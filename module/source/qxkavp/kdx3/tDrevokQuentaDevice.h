// The Quenta board device: a KDX3 board whose analog-input FPGA is reached through configuration
// port 1 (its bus is tDrevokQuentaBus). Builds as the Quenta family does.
#pragma once

#include "source/qxkavp/kdx3/ai/tQuentaAISubsystem.h"
#include "source/qxkavp/kdx3/eeprom/tQuentaCalSubsystem.h"
#include "source/qxkavp/kdx3/tDrevokQuentaBus.h"
#include "source/qxkavp/kdx3/tDrevokQuentaFamilyDevice.h"
#include "source/qxkavp/kdx3/tQuentaAnalogTriggerPrimitive.h"

namespace nQXVEXOP100 {

struct tQuentaDeviceTraits {
    using tBus = tDrevokQuentaBus;
    using tAISubsystem = tQuentaAISubsystem;
    using tCalSubsystem = tQuentaCalSubsystem;
    using tAOSubsystem = tKDX3AOSubsystem;
    using tAnalogTrigger = tQuentaAnalogTriggerPrimitive;
    static constexpr nQXQuarl000::tReportSource kSource{"source/qxkavp/kdx3/tDrevokQuentaDevice"};
    static const nQXKDX3100::tKDX3LayoutDescriptor& layout() { return nQXKDX3100::kKDX3Layout; }
    static nQXKDX3100::tDrevokKDX3Bus* kdx3Bus(tBus* bus) { return &bus->bus; }
};

class tDrevokQuentaDevice final : public tDrevokQuentaFamilyDevice<tQuentaDeviceTraits> {
public:
    tDrevokQuentaDevice(std::uint32_t deviceNumber, const nQXVUX100::tGUID& identity,
                        nQXVEXOR100::tDeviceInfoBlock* deviceInfo, tStatus2& status);
    ~tDrevokQuentaDevice() override;
};

}  // namespace nQXVEXOP100
