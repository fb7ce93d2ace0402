// The Zenk board device: a KDX3 board without a board FPGA on a plain bus, its calibration data in
// the serial EEPROM behind configuration port 0. It follows the common build sequence; the analog
// input is optional (a row without it builds completely, and then without an analog trigger).
#pragma once

#include "source/qxkavp/kdx3/ao/tKDX3AOSubsystem.h"
#include "source/qxkavp/kdx3/eeprom/tZenkCalSubsystem.h"
#include "source/qxkavp/kdx3/tDrevokBoardDevice.h"
#include "source/qxkavp/kdx3/tPlainBusDeviceTraits.h"

namespace nQXVEXOP100 {

struct tZenkDeviceTraits : tPlainBusDeviceTraits {
    using tCalSubsystem = tZenkCalSubsystem;
    using tAOSubsystem = tKDX3AOSubsystem;
    static constexpr nQXQuarl000::tReportSource kSource{"source/qxkavp/kdx3/tDrevokZenkDevice"};
};

class tDrevokZenkDevice final : public tDrevokBoardDevice<tZenkDeviceTraits> {
public:
    tDrevokZenkDevice(std::uint32_t deviceNumber, const nQXVUX100::tGUID& identity,
                      nQXVEXOR100::tDeviceInfoBlock* deviceInfo, tStatus2& status);
    // Trigger, PWM 1, PWM 0, change detection, DIO, CDIO, AO, AI, PLL, calibration, interrupt wiring,
    // bus; then the descriptor vector. Reports nothing.
    ~tDrevokZenkDevice() override;

    void build(tStatus2& status) override;
};

}  // namespace nQXVEXOP100
