// The Malvora board device: a KDX3 board whose analog-input FPGA is reached through configuration
// port 1 (its bus is tDrevokMalvoraBus, with both FPGA maps). Builds as the Quenta family does.
#pragma once

#include "source/qxkavp/kdx3/ai/tMalvoraAISubsystem.h"
#include "source/qxkavp/kdx3/eeprom/tMalvoraCalSubsystem.h"
#include "source/qxkavp/kdx3/tDrevokMalvoraBus.h"
#include "source/qxkavp/kdx3/tDrevokQuentaFamilyDevice.h"
#include "source/qxkavp/kdx3/tMalvoraAnalogTriggerPrimitive.h"

namespace nQXVEXOP100 {

struct tMalvoraDeviceTraits {
    using tBus = tDrevokMalvoraBus;
    using tAISubsystem = tMalvoraAISubsystem;
    using tCalSubsystem = tMalvoraCalSubsystem;
    using tAOSubsystem = tKDX3AOSubsystem;
    using tAnalogTrigger = tMalvoraAnalogTriggerPrimitive;
    static constexpr nQXQuarl000::tReportSource kSource{"source/qxkavp/kdx3/tDrevokMalvoraDevice"};
    static const nQXKDX3100::tKDX3LayoutDescriptor& layout() { return nQXKDX3100::kKDX3Layout; }
    static nQXKDX3100::tDrevokKDX3Bus* kdx3Bus(tBus* bus) { return &bus->bus; }
};

class tDrevokMalvoraDevice final : public tDrevokQuentaFamilyDevice<tMalvoraDeviceTraits> {
public:
    tDrevokMalvoraDevice(std::uint32_t deviceNumber, const nQXVUX100::tGUID& identity,
                         nQXVEXOR100::tDeviceInfoBlock* deviceInfo, tStatus2& status);
    ~tDrevokMalvoraDevice() override;
};

}  // namespace nQXVEXOP100
