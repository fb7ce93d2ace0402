// An adjustable reference voltage: a pulse-width-modulated output of the KDX3's board services whose
// filtered level the calibration software and the analog trigger set. The value is the raw register
// value; nothing converts volts here. Implementations inherit this interface as a virtual base.
#pragma once

#include "qxquarl/status/tStatus2.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class iReferenceVoltagePrimitive : public tReportingAllocation<4> {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    virtual ~iReferenceVoltagePrimitive() = default;
    iReferenceVoltagePrimitive(const iReferenceVoltagePrimitive&) = delete;
    iReferenceVoltagePrimitive& operator=(const iReferenceVoltagePrimitive&) = delete;

    // Returns at once on an incoming error.
    virtual void setValue(std::uint32_t value, tStatus2& status) = 0;

    // PWMs live in memory from the platform allocator (flags 4) and are destroyed through this
    // interface: new (status, source, line) gives null without building on an error status, and null
    // with -50352 reported at the creator's source and line when the allocator has no memory.

protected:
    iReferenceVoltagePrimitive() = default;
};

}  // namespace nQXVEXOP100
