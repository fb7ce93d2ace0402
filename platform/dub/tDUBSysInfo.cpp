/*
 * Splits the bench clock's nanoseconds into whole seconds and a 64-bit binary fraction of a
 * second.
 */
#include "statusCode.h"

#include <qx/bench/clock.h>
#include <qx/dub/sysInfo.h>

tDUBTime128 tDUBSysInfo::getTime(std::int32_t* status) {
    if (qxdub::holdsError(status)) return {0, 0};
    constexpr std::uint64_t kNanosecondsPerSecond = 1000000000;
    const std::uint64_t now = qxbench::clockNanoseconds();
    // The shift by 64 needs 128 bits; half a second, 500000000, becomes 2^63.
    const unsigned __int128 rest = now % kNanosecondsPerSecond;
    // The fraction rounded down: whole nanoseconds scaled to 2^-64 s.
    const auto fraction = static_cast<std::uint64_t>((rest << 64) / kNanosecondsPerSecond);
    return {fraction, now / kNanosecondsPerSecond};
}
