// The calibration PWM of the KDX3's board services: the 32-bit register tCal_Pwm_Register (window
// offset 0x20), written only when its value changes (or the register is still marked). No block flush
// follows the write.
#pragma once

#include "qxkdx3/tBrdServices.gen.h"
#include "source/qxkavp/kdx3/iReferenceVoltagePrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3CalibrationPWMPrimitive final : public virtual iReferenceVoltagePrimitive {
public:
    // Stores the map (not owned); touches no register.
    tKDX3CalibrationPWMPrimitive(nQXKDX3100::tBrdServices* map, tStatus2& status);
    ~tKDX3CalibrationPWMPrimitive() override;

    // Stores the value in the register's shadow and flushes it, forced when the value differed from
    // the shadow: a changed value is written once, an unchanged one on a clean register not at all.
    // A null map is -50004.
    void setValue(std::uint32_t value, tStatus2& status) override;

private:
    nQXKDX3100::tBrdServices* map_;  // not owned
};

}  // namespace nQXVEXOP100
