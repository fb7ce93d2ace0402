/*
 * Supplies the sensor-building step that the shared subsystem template leaves to this board.
 */
#include "source/qxkavp/kdx3/eeprom/tQuentaCalSubsystem.h"

#include "source/qxkavp/kdx3/tQuentaAD7814TemperatureSensorPrimitive.h"

namespace nQXVEXOP100 {

iTemperatureSensorPrimitive* tQuentaCalTraits::newSensor(tBus* bus, std::uint32_t simulated,
                                                         const nQXQuarl000::tReportSource& source, std::uint32_t line,
                                                         nQXHLOG100::tStatus2& status) {
    return new (status, source, line) tQuentaAD7814TemperatureSensorPrimitive(bus->quenta, simulated, status);
}

// The header's extern template declaration keeps other files from instantiating the class
// implicitly, so linking relies on this definition.
template class tQuentaFamilyCalSubsystem<tQuentaCalTraits>;

}  // namespace nQXVEXOP100
