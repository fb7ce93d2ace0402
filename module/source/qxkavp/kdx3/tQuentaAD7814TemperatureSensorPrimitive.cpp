/*
 * Supplies the sensor-specific half of a simulatable temperature sensor: whether the FPGA map can
 * be reached, and one conversion through it. The base class does the checks around them.
 */
#include "source/qxkavp/kdx3/tQuentaAD7814TemperatureSensorPrimitive.h"

#include "source/qxkavp/kdx3/fpgaTemperatureConversion.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tQuentaAD7814TemperatureSensorPrimitive");
constexpr tSimulatableTemperatureSensorPrimitive::tReports kReports{&kSource, 38, 46};
constexpr std::uint32_t kTimeoutLine = 52;

}  // namespace

tQuentaAD7814TemperatureSensorPrimitive::tQuentaAD7814TemperatureSensorPrimitive(nQXVEXORLP100::tQuenta* map,
                                                                                 std::uint32_t simulated,
                                                                                 tStatus2& status)
    : tSimulatableTemperatureSensorPrimitive(kReports, simulated), map_(map) {
    // Called from this constructor's body, not the base's: only here is map_ set and do virtual
    // calls reach this class's overrides.
    readAtConstruction(status);
}

tQuentaAD7814TemperatureSensorPrimitive::~tQuentaAD7814TemperatureSensorPrimitive() { map_ = nullptr; }

bool tQuentaAD7814TemperatureSensorPrimitive::reachesMap() const {
    return map_ != nullptr && map_->accessor != nullptr;
}

bool tQuentaAD7814TemperatureSensorPrimitive::readSensor(std::int32_t* value, tStatus2& status) {
    std::uint32_t word = 0;
    // Dereferences map_ unchecked, so reachesMap must hold before the call.
    if (!nFpgaTemperature::read(*map_, kSource, kTimeoutLine, word, status)) return false;
    *value = static_cast<std::int32_t>(word);
    // The word goes out without sign extension: 0xFF00 reads as 65280, not as a negative number.
    return true;
}

}  // namespace nQXVEXOP100
