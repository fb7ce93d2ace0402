// The temperature-sensor interface inside the Solvander board FPGA: the low ten bits of its first
// status word (window offset 0x210 of the FPGA, in the composite map's temperature-sensor part).
#pragma once

#include "qxkavrlp/vexory/tSolvanderFpgaRegMap.gen.h"
#include "source/qxkavp/kdx3/iTemperatureSensorPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tSolvanderTemperatureSensorPrimitive final : public iTemperatureSensorPrimitive {
public:
    // Stores both (the map is not owned). On a real device it reads once, value discarded, so that a
    // failing sensor fails the board's construction through the status; a simulated one reads nothing.
    tSolvanderTemperatureSensorPrimitive(nQXVEXORLP100::tSolvanderFpgaRegMap* map, std::uint32_t simulated,
                                         tStatus2& status);
    ~tSolvanderTemperatureSensorPrimitive() override;

    // The channel is ignored. Null value: -50150; simulated: 0 without any register access; otherwise
    // the status word is refreshed and its bits 0-9 stored. A null map is -50004.
    bool read(std::int32_t* value, std::uint32_t channel, tStatus2& status) override;

private:
    nQXVEXORLP100::tSolvanderFpgaRegMap* map_;  // not owned
    std::uint32_t simulated_;
};

}  // namespace nQXVEXOP100
