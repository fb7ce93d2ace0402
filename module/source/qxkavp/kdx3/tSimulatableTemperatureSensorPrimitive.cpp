/*
 * Puts the common checks in front of a family's sensor read: read settles the error and simulated
 * cases itself and hands over to readSensor only when reachesMap agrees.
 */
#include "source/qxkavp/kdx3/tSimulatableTemperatureSensorPrimitive.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {

namespace {

constexpr std::uint32_t kConstructionChannel = 1;

}  // namespace

tSimulatableTemperatureSensorPrimitive::tSimulatableTemperatureSensorPrimitive(const tReports& reports,
                                                                               std::uint32_t simulated)
    : reports_(reports), simulated_(simulated) {}

// Meant for the body of a derived constructor: read calls the pure virtual hooks, which this
// base's own constructor could not dispatch to the family.
void tSimulatableTemperatureSensorPrimitive::readAtConstruction(tStatus2& status) {
    if (simulated_ != 0) return;
    std::int32_t discarded = 0;
    read(&discarded, kConstructionChannel, status);
}

bool tSimulatableTemperatureSensorPrimitive::read(std::int32_t* value, std::uint32_t, tStatus2& status) {
    if (status.isFatal()) return false;
    // Stands before the simulated case because that one also writes through value.
    if (value == nullptr) {
        reports_.source->report(status, nQXQuarl000::nStatusCode::kInvalidArgument, reports_.nullValueLine);
        return false;
    }
    if (simulated_ != 0) {
        *value = 0;
        return true;
    }
    // Comes after the simulated case, so a simulated board needs no map.
    if (!reachesMap()) {
        reports_.source->report(status, nQXQuarl000::nStatusCode::kMissingObject, reports_.noMapLine);
        return false;
    }
    return readSensor(value, status);
}

}  // namespace nQXVEXOP100
