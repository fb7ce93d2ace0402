/*
 * Reads the board temperature from one status word of the FPGA, as the family half of the
 * simulatable sensor base. The base's read asks reachesMap first and calls readSensor only if that
 * holds, which is why readSensor uses the map unchecked.
 */
#include "source/qxkavp/kdx3/tSolvanderTemperatureSensorPrimitive.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tSolvanderTemperatureSensorPrimitive");
// Holds the address of kSource, which has static storage, so the copy kept by the base stays
// valid.
constexpr tSimulatableTemperatureSensorPrimitive::tReports kReports{&kSource, 36, 44};
constexpr std::uint32_t kTemperatureBits = 0x3FF;
// The interface has three sensors; the board's temperature is the first.
constexpr std::uint32_t kSensor = 0;

}  // namespace

tSolvanderTemperatureSensorPrimitive::tSolvanderTemperatureSensorPrimitive(nQXVEXORLP100::tSolvanderFpgaRegMap* map,
                                                                           std::uint32_t simulated, tStatus2& status)
    : tSimulatableTemperatureSensorPrimitive(kReports, simulated), map_(map) {
    // Must follow the initialisation of map_, since the read reaches this class's overrides, which
    // use it.
    readAtConstruction(status);
}

tSolvanderTemperatureSensorPrimitive::~tSolvanderTemperatureSensorPrimitive() { map_ = nullptr; }

bool tSolvanderTemperatureSensorPrimitive::reachesMap() const {
    return map_ != nullptr && map_->TempSensorInterfaceRegMap.accessor != nullptr;
}

bool tSolvanderTemperatureSensorPrimitive::readSensor(std::int32_t* value, tStatus2& status) {
    auto& word = map_->TempSensorInterfaceRegMap.TempSensorStatus_i_t[kSensor];
    word.refresh(&status);
    // Taken after the refresh, so it is the word just read. The mask keeps 0 to 1023: a raw 0x1405
    // gives 5. On an error value is not written.
    const std::uint32_t raw = word.getField(word.kWholeField, &status);
    if (status.isFatal()) return false;
    *value = static_cast<std::int32_t>(raw & kTemperatureBits);
    return true;
}

}  // namespace nQXVEXOP100
