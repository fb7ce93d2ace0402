// The Malvora board's calibration subsystem: the Quenta design's subsystem over the Malvora bus, with
// the ADT75 temperature sensor behind the Malvora map of the board FPGA (sensor kind 4).
#pragma once

#include "source/qxkavp/kdx3/eeprom/tQuentaFamilyCalSubsystem.h"
#include "source/qxkavp/kdx3/tDrevokMalvoraBus.h"

#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100 {

struct tMalvoraCalTraits {
    using tBus = tDrevokMalvoraBus;
    static constexpr std::uint32_t kSensorKind = 4;
    static constexpr nQXQuarl000::tReportSource kSource{"source/qxkavp/kdx3/eeprom/tMalvoraCalSubsystem"};
    static iTemperatureSensorPrimitive* newSensor(tBus* bus, std::uint32_t simulated,
                                                  const nQXQuarl000::tReportSource& source, std::uint32_t line,
                                                  nQXHLOG100::tStatus2& status);
};

using tMalvoraCalSubsystem = tQuentaFamilyCalSubsystem<tMalvoraCalTraits>;
extern template class tQuentaFamilyCalSubsystem<tMalvoraCalTraits>;

}  // namespace nQXVEXOP100
