// Time stamps of input samples: a start time of the system clock advanced by a number of sample
// periods. Periods and times are both signed 128-bit fixed-point values with 64 fraction bits.
#pragma once

#include "qxyq/tFixedPoint128.h"

#include <qx/dub/sysInfo.h>

#include <cstdint>

namespace nQXVEXOP100 {

using tSamplePeriod = nQXYQ100::tFixedPoint128<64, true>;

inline tDUBTime128 asTime(const tSamplePeriod& period) { return {period.fraction, period.integer}; }

// start + period × count: the product in fixed point, then a 128-bit add whose fraction carries into
// the integer part.
inline tDUBTime128 timeAfter(const tDUBTime128& start, const tSamplePeriod& period, std::uint64_t count) {
    tSamplePeriod elapsed = period;
    elapsed *= tSamplePeriod(static_cast<std::int64_t>(count), 0);
    const std::uint64_t fraction = start.fraction + elapsed.fraction;
    const std::uint64_t carry = fraction < start.fraction ? 1 : 0;
    return {fraction, start.integer + elapsed.integer + carry};
}

}  // namespace nQXVEXOP100
