// The AD7814 temperature sensor behind the Quenta board FPGA: a 16-bit reading, DataHi << 8 | DataLo.
#pragma once

#include "qxkavrlp/vexory/tQuenta.gen.h"
#include "source/qxkavp/kdx3/tSimulatableTemperatureSensorPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tQuentaAD7814TemperatureSensorPrimitive final : public tSimulatableTemperatureSensorPrimitive {
public:
    // Stores both (the map is not owned). On a real device it reads once, value discarded, so that a
    // failing sensor fails the board's construction through the status; a simulated one reads nothing.
    tQuentaAD7814TemperatureSensorPrimitive(nQXVEXORLP100::tQuenta* map, std::uint32_t simulated, tStatus2& status);
    ~tQuentaAD7814TemperatureSensorPrimitive() override;

    // The reading past the base's checks: one conversion (-50152 when it does not end within 10 ms),
    // then DataHi << 8 | DataLo.
    bool readSensor(std::int32_t* value, tStatus2& status) override;
    bool reachesMap() const override;

private:
    nQXVEXORLP100::tQuenta* map_;  // not owned
};

}  // namespace nQXVEXOP100
