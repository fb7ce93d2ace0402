// The Quenta board's calibration subsystem: the Quenta design's subsystem over the Quenta bus, with
// the AD7814 temperature sensor behind the board FPGA (sensor kind 2).
#pragma once

#include "source/qxkavp/kdx3/eeprom/tQuentaFamilyCalSubsystem.h"
#include "source/qxkavp/kdx3/tDrevokQuentaBus.h"

#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100 {

struct tQuentaCalTraits {
    using tBus = tDrevokQuentaBus;
    static constexpr std::uint32_t kSensorKind = 2;
    static constexpr nQXQuarl000::tReportSource kSource{"source/qxkavp/kdx3/eeprom/tQuentaCalSubsystem"};
    static iTemperatureSensorPrimitive* newSensor(tBus* bus, std::uint32_t simulated,
                                                  const nQXQuarl000::tReportSource& source, std::uint32_t line,
                                                  nQXHLOG100::tStatus2& status);
};

using tQuentaCalSubsystem = tQuentaFamilyCalSubsystem<tQuentaCalTraits>;
extern template class tQuentaFamilyCalSubsystem<tQuentaCalTraits>;

}  // namespace nQXVEXOP100
