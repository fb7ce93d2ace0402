// The AD7814 temperature sensor behind the Quenta board FPGA: a 16-bit reading, DataHi << 8 | DataLo.
#pragma once

#include "qxkavrlp/vexory/tQuenta.gen.h"
#include "source/qxkavp/kdx3/iTemperatureSensorPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tQuentaAD7814TemperatureSensorPrimitive final : public iTemperatureSensorPrimitive {
public:
    // Stores both (the map is not owned). On a real device it reads once, value discarded, so that a
    // failing sensor fails the board's construction through the status; a simulated one reads nothing.
    tQuentaAD7814TemperatureSensorPrimitive(nQXVEXORLP100::tQuenta* map, std::uint32_t simulated, tStatus2& status);
    ~tQuentaAD7814TemperatureSensorPrimitive() override;

    // The channel is ignored. Null value: -50150; simulated: 0 without any register access; otherwise
    // one conversion (-50152 when it does not end within 10 ms). A null map is -50004.
    bool read(std::int32_t* value, std::uint32_t channel, tStatus2& status) override;

private:
    nQXVEXORLP100::tQuenta* map_;  // not owned
    std::uint32_t simulated_;
};

}  // namespace nQXVEXOP100
