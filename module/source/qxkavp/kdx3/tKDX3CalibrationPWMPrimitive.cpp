/*
 * Sets a reference voltage by storing a 32-bit value in the board services' calibration PWM
 * register and flushing that register alone.
 */
#include "source/qxkavp/kdx3/tKDX3CalibrationPWMPrimitive.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tKDX3CalibrationPWMPrimitive");
constexpr std::uint32_t kNoMapLine = 24;

}  // namespace

tKDX3CalibrationPWMPrimitive::tKDX3CalibrationPWMPrimitive(nQXKDX3100::tBrdServices* map, tStatus2&) : map_(map) {}

tKDX3CalibrationPWMPrimitive::~tKDX3CalibrationPWMPrimitive() { map_ = nullptr; }

void tKDX3CalibrationPWMPrimitive::setValue(std::uint32_t value, tStatus2& status) {
    if (status.isFatal()) return;
    // A map without an accessor is refused like a null map.
    if (map_ == nullptr || map_->accessor == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoMapLine);
        return;
    }
    nQXKDX3100::tBrdServices::tCal_Pwm_Register& pwm = map_->Cal_Pwm_Register;
    // Compared before setRegister, which overwrites the shadow: with 5 held and 7 asked for,
    // changed is true and the flush is forced.
    const bool changed = pwm.getField(pwm.kWholeField, &status) != value;
    pwm.setRegister(value, &status);
    pwm.flush(&status, changed);
}

}  // namespace nQXVEXOP100
