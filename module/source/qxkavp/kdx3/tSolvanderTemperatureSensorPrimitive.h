// The temperature-sensor interface inside the Solvander board FPGA: the low ten bits of its first
// status word (window offset 0x210 of the FPGA, in the composite map's temperature-sensor part).
#pragma once

#include "qxkavrlp/vexory/tSolvanderFpgaRegMap.gen.h"
#include "source/qxkavp/kdx3/tSimulatableTemperatureSensorPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tSolvanderTemperatureSensorPrimitive final : public tSimulatableTemperatureSensorPrimitive {
public:
    // Stores both (the map is not owned). On a real device it reads once, value discarded, so that a
    // failing sensor fails the board's construction through the status; a simulated one reads nothing.
    tSolvanderTemperatureSensorPrimitive(nQXVEXORLP100::tSolvanderFpgaRegMap* map, std::uint32_t simulated,
                                         tStatus2& status);
    ~tSolvanderTemperatureSensorPrimitive() override;

    // The reading past the base's checks: the status word refreshed and its bits 0-9 stored.
    bool readSensor(std::int32_t* value, tStatus2& status) override;
    bool reachesMap() const override;

private:
    nQXVEXORLP100::tSolvanderFpgaRegMap* map_;  // not owned
};

}  // namespace nQXVEXOP100
