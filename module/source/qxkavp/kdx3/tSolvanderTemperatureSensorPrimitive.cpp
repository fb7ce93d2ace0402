#include "source/qxkavp/kdx3/tSolvanderTemperatureSensorPrimitive.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tSolvanderTemperatureSensorPrimitive");
constexpr std::uint32_t kNullValueLine = 36;
constexpr std::uint32_t kNoMapLine = 44;
constexpr std::uint32_t kConstructionChannel = 1;
constexpr std::uint32_t kTemperatureBits = 0x3FF;
// The interface has three sensors; the board's temperature is the first.
constexpr std::uint32_t kSensor = 0;

}  // namespace

tSolvanderTemperatureSensorPrimitive::tSolvanderTemperatureSensorPrimitive(nQXVEXORLP100::tSolvanderFpgaRegMap* map,
                                                                           std::uint32_t simulated, tStatus2& status)
    : map_(map), simulated_(simulated) {
    if (simulated_ != 0) return;
    std::int32_t discarded = 0;
    read(&discarded, kConstructionChannel, status);
}

tSolvanderTemperatureSensorPrimitive::~tSolvanderTemperatureSensorPrimitive() { map_ = nullptr; }

bool tSolvanderTemperatureSensorPrimitive::read(std::int32_t* value, std::uint32_t, tStatus2& status) {
    if (status.isFatal()) return false;
    if (value == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kNullValueLine);
        return false;
    }
    if (simulated_ != 0) {
        *value = 0;
        return true;
    }
    if (map_ == nullptr || map_->TempSensorInterfaceRegMap.accessor == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoMapLine);
        return false;
    }
    auto& word = map_->TempSensorInterfaceRegMap.TempSensorStatus_i_t[kSensor];
    word.refresh(&status);
    const std::uint32_t raw = word.getField(word.kWholeField, &status);
    if (status.isFatal()) return false;
    *value = static_cast<std::int32_t>(raw & kTemperatureBits);
    return true;
}

}  // namespace nQXVEXOP100
