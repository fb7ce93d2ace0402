// The ADT75 temperature sensor behind the Malvora board FPGA: a 12-bit reading,
// ((DataHi << 8) & 0xFFF) | DataLo, on channel 1 only. It has no simulated branch: on a simulated
// device the FPGA accessor is disabled, the done bit is never seen and the read times out.
#pragma once

#include "qxkavrlp/vexory/tMalvora.gen.h"
#include "source/qxkavp/kdx3/iTemperatureSensorPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tMalvoraADT75TemperatureSensorPrimitive final : public iTemperatureSensorPrimitive {
public:
    static constexpr std::uint32_t kChannel = 1;

    // Only stores the map (not owned); reads nothing.
    explicit tMalvoraADT75TemperatureSensorPrimitive(nQXVEXORLP100::tMalvora* map);
    ~tMalvoraADT75TemperatureSensorPrimitive() override;

    // Null value or a channel other than 1: -50150, value untouched; otherwise one conversion (-50152
    // when it does not end within 10 ms). A null map is -50004.
    bool read(std::int32_t* value, std::uint32_t channel, tStatus2& status) override;

private:
    nQXVEXORLP100::tMalvora* map_;  // not owned
};

}  // namespace nQXVEXOP100
