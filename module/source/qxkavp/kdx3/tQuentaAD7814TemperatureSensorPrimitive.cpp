#include "source/qxkavp/kdx3/tQuentaAD7814TemperatureSensorPrimitive.h"

#include "source/qxkavp/kdx3/fpgaTemperatureConversion.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tQuentaAD7814TemperatureSensorPrimitive");
constexpr std::uint32_t kNullValueLine = 38;
constexpr std::uint32_t kNoMapLine = 46;
constexpr std::uint32_t kTimeoutLine = 52;
constexpr std::uint32_t kConstructionChannel = 1;

}  // namespace

tQuentaAD7814TemperatureSensorPrimitive::tQuentaAD7814TemperatureSensorPrimitive(nQXVEXORLP100::tQuenta* map,
                                                                                 std::uint32_t simulated,
                                                                                 tStatus2& status)
    : map_(map), simulated_(simulated) {
    if (simulated_ != 0) return;
    std::int32_t discarded = 0;
    read(&discarded, kConstructionChannel, status);
}

tQuentaAD7814TemperatureSensorPrimitive::~tQuentaAD7814TemperatureSensorPrimitive() { map_ = nullptr; }

bool tQuentaAD7814TemperatureSensorPrimitive::read(std::int32_t* value, std::uint32_t, tStatus2& status) {
    if (status.isFatal()) return false;
    if (value == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kNullValueLine);
        return false;
    }
    if (simulated_ != 0) {
        *value = 0;
        return true;
    }
    if (map_ == nullptr || map_->accessor == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoMapLine);
        return false;
    }
    if (!nFpgaTemperature::convert(*map_, kSource, kTimeoutLine, status)) return false;
    // Both data bytes were refreshed without an error: their shadows hold the reading.
    const std::uint32_t high =
        map_->TempSensorDataHi.getField(nQXVEXORLP100::tQuenta::tTempSensorDataHi::kWholeField, &status);
    const std::uint32_t low =
        map_->TempSensorDataLo.getField(nQXVEXORLP100::tQuenta::tTempSensorDataLo::kWholeField, &status);
    *value = static_cast<std::int32_t>((high << 8) | low);
    return true;
}

}  // namespace nQXVEXOP100
