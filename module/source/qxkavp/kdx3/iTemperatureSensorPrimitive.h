// A board temperature sensor as the calibration software reads it: one raw sensor word per read, no
// conversion to degrees. The family's calibration subsystem creates it, the family driver pools it.
#pragma once

#include "qxquarl/status/tStatus2.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class iTemperatureSensorPrimitive : public tReportingAllocation<4> {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    virtual ~iTemperatureSensorPrimitive() = default;
    iTemperatureSensorPrimitive(const iTemperatureSensorPrimitive&) = delete;
    iTemperatureSensorPrimitive& operator=(const iTemperatureSensorPrimitive&) = delete;

    // Stores one reading into *value and returns true; false, with *value untouched, at once on an
    // incoming error and whenever the read ends with an error in the status.
    virtual bool read(std::int32_t* value, std::uint32_t channel, tStatus2& status) = 0;

    // Sensors live in memory from the platform allocator (flags 4) and are destroyed through this
    // interface: new (status, source, line) gives null without building on an error status, and null
    // with -50352 reported at the creator's source and line when the allocator has no memory.

protected:
    iTemperatureSensorPrimitive() = default;
};

}  // namespace nQXVEXOP100
