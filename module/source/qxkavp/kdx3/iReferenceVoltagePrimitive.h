// An adjustable reference voltage: a pulse-width-modulated output of the KDX3's board services whose
// filtered level the calibration software and the analog trigger set. The value is the raw register
// value; nothing converts volts here. Implementations inherit this interface as a virtual base.
#pragma once

#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class iReferenceVoltagePrimitive {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    virtual ~iReferenceVoltagePrimitive() = default;
    iReferenceVoltagePrimitive(const iReferenceVoltagePrimitive&) = delete;
    iReferenceVoltagePrimitive& operator=(const iReferenceVoltagePrimitive&) = delete;

    // Returns at once on an incoming error.
    virtual void setValue(std::uint32_t value, tStatus2& status) = 0;

    // PWMs live in memory from the platform allocator and are destroyed through this interface:
    // new (status, source, line) gives null without building on an error status, and null with
    // -50352 reported at the creator's source and line when the allocator has no memory.
    static void* operator new(std::size_t size, tStatus2& status, const nQXQuarl000::tReportSource& source,
                              std::uint32_t line) noexcept;
    static void operator delete(void* memory) noexcept;

protected:
    iReferenceVoltagePrimitive() = default;
};

}  // namespace nQXVEXOP100
