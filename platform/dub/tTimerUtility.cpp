/*
 * Converts times by the whole ratio between two units, rounding down towards a coarser unit and
 * stopping at the largest 64-bit value towards a finer one.
 */
#include "statusCode.h"
#include "timerSettings.h"

#include <qx/dub/timer.h>

#include <limits>

std::uint64_t tTimerUtility::convert(std::uint64_t value, tTimerTimeUnit from, tTimerTimeUnit to,
                                     std::int32_t* status) {
    if (qxdub::holdsError(status)) return 0;
    const std::uint64_t fromNs = qxdub::unitNanoseconds(from);
    const std::uint64_t toNs = qxdub::unitNanoseconds(to);
    if (fromNs == 0 || toNs == 0) {
        qxdub::report(status, qxdub::kInvalidArgument);
        return 0;
    }
    // Equal units divide by 1; 1999 microseconds become 1 millisecond.
    if (fromNs <= toNs) return value / (toNs / fromNs);
    const std::uint64_t factor = fromNs / toNs;
    if (value > std::numeric_limits<std::uint64_t>::max() / factor) return std::numeric_limits<std::uint64_t>::max();
    return value * factor;
}
