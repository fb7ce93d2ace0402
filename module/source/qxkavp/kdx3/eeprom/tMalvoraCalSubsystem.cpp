#include "source/qxkavp/kdx3/eeprom/tMalvoraCalSubsystem.h"

#include "source/qxkavp/kdx3/tMalvoraADT75TemperatureSensorPrimitive.h"

namespace nQXVEXOP100 {

// The sensor has no simulated branch: on a simulated device its reads time out.
iTemperatureSensorPrimitive* tMalvoraCalTraits::newSensor(tBus* bus, std::uint32_t /*simulated*/,
                                                          const nQXQuarl000::tReportSource& source,
                                                          std::uint32_t line, nQXHLOG100::tStatus2& status) {
    return new (status, source, line) tMalvoraADT75TemperatureSensorPrimitive(bus->malvora);
}

template class tQuentaFamilyCalSubsystem<tMalvoraCalTraits>;

}  // namespace nQXVEXOP100
