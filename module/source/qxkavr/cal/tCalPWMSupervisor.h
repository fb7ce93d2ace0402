// Sets the board's calibration reference voltage: reserves the calibration PWM primitive from the
// "CalibrationPWM" pool and, on command 256, writes the one 32-bit value of the input block to it.
// Every other code, the control actions included, is refused with -50256; no code moves the state.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/iReferenceVoltagePrimitive.h"
#include "source/qxkavr/cal/tCalibrationAidSupervisor.h"
#include "source/qxkavr/settings/tCalPWMSettings.h"

#include <cstdint>

namespace nQXVEXOR100 {

class tCalPWMSupervisor : public tCalibrationAidSupervisor<tCalPWMSettings, nQXVEXOP100::iReferenceVoltagePrimitive> {
    QX_BROKER_CLASS(tCalPWMSupervisor, ::nQXVEN100::iPrimitiveSupervisor)

public:
    static constexpr std::uint32_t kSetValueCommand = 256;

    // Report lines of the source "qxkavr/cal/tCalPWMSupervisor" besides the shared ones.
    static constexpr std::uint32_t kNoBlockOrPrimitiveLine = 245;
    static constexpr std::uint32_t kUnsupportedLine = 261;

    tCalPWMSupervisor();
    ~tCalPWMSupervisor() override = default;

    // Command 256 without an input block or a primitive: -50004; a value the block does not hold:
    // -50150, and the PWM is not written.
    void control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 nQXHLOG100::tStatus2& status) override;
};

}  // namespace nQXVEXOR100
