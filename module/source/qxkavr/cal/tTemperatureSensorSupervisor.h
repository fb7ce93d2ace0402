// Reads the board temperature: reserves the temperature sensor from the "TemperatureSensor" pool
// and, on command 256, reads it with the count n of the input block and writes the read's result
// (1 or 0) and then the readings (one word for n = 1, else as many as the result says) into the
// output block. n = 0, or an n whose readings the output block cannot hold after the result word,
// is refused with -50150 before anything is read or allocated. Every other code is refused with
// -50256; no code moves the state.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/iTemperatureSensorPrimitive.h"
#include "source/qxkavr/cal/tCalibrationAidSupervisor.h"
#include "source/qxkavr/settings/tTemperatureSensorSettings.h"

#include <cstdint>

namespace nQXVEXOR100 {

class tTemperatureSensorSupervisor
    : public tCalibrationAidSupervisor<tTemperatureSensorSettings, nQXVEXOP100::iTemperatureSensorPrimitive> {
    QX_BROKER_CLASS(tTemperatureSensorSupervisor, ::nQXVEN100::iPrimitiveSupervisor)

public:
    static constexpr std::uint32_t kReadCommand = 256;

    // Report lines of the source "qxkavr/cal/tTemperatureSensorSupervisor" besides the shared ones.
    static constexpr std::uint32_t kNoBlockOrPrimitiveLine = 243;
    static constexpr std::uint32_t kBadCountLine = 250;  // n = 0, or more readings than the block holds
    static constexpr std::uint32_t kBufferOutOfMemoryLine = 262;
    static constexpr std::uint32_t kUnsupportedLine = 283;

    tTemperatureSensorSupervisor();
    ~tTemperatureSensorSupervisor() override = default;

    void control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 nQXHLOG100::tStatus2& status) override;
};

}  // namespace nQXVEXOR100
